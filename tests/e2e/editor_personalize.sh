#!/usr/bin/env bash
# "Personali&ze Card" on the sample program folder, run headless: the editor over the
# rack (backdrop, card window, menus, the dialog with the first item's buttons and the
# item's own hint), the card window showing what zinnia render composes for the same
# item, walking the items with Alt+N, the menu and Tab, the end of card, and "&Return
# to Mirabel" bringing the rack's menus back; cards the editor refuses, opened with
# "&Open Card...".
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
card='P:\CATEGORY\1BIRTHDY\BALLNB.ZNA'

run() {  # run SCRIPT-TEXT: standard output into $work/out.txt
  printf '%s' "$1" >"$work/script.txt"
  (cd "$prog_dir" && ./mirabel.exe --headless --script "$work/script.txt" --profile "$work/empty.ini" \
    --drive W="$work" --drive P="$prog_dir") >"$work/out.txt" 2>"$work/err.txt"
}
# The first line holding $1 in the n-th ($2) window dump: a dump starts with the
# dialog (the top window) or, without one, with the rack.
line() {
  awk -v n="$2" -v key="$1" '
    /rect=/ && /^[^ ]/ { if ($0 ~ /^#32770/ || prev !~ /^#32770/) k++; prev = $0 }
    /rect=/ && k == n && index($0, key) { print; exit }' "$work/out.txt"
}
state() { line "$1" "$2" | grep -o ' visible \| hidden ' | tr -d ' '; }
enabled() { line "$1" "$2" | grep -o 'enabled$\|disabled$'; }
rect() { line "$1" "$2" | sed 's/.*rect=\([-0-9,]*\).*/\1/'; }
menus() { awk -v n="$1" '/^popup text="&File"/ { k++ } k == n && /^popup/' "$work/out.txt"; }

# Personalize the first card of the first category.
run 'command 1000
command 301
windows
menu
command 134
menu
windows
'
check "personalize: exit" 0 $?
check "personalize: the editor's dialog" visible "$(state '"Edit Item"' 1)"
check "personalize: backdrop over the client area" "0,38,1024,768" "$(rect BlankWindowClass 1)"
check "personalize: the card window centred" "192,163,832,643" "$(rect CardEditClass 1)"
check "personalize: the rack's buttons hidden" hidden "$(state 'id=301' 1)"
check "personalize: the editor's menus" 'popup text="&File" enabled
popup text="&Edit" grayed
popup text="&Cards" enabled
popup text="C&ontrol" enabled' "$(menus 1)"
check "return: the rack's menus" 1 "$(menus 2 | grep -c '^popup text="&Cards"')"
check "return: no editor menus" 0 "$(menus 2 | grep -c 'C&ontrol')"
check "return: the rack's buttons back" visible "$(state 'id=301' 2)"
check "return: no backdrop" "" "$(rect BlankWindowClass 2)"

# The same card through "&Open Card...": its items one after the other.
run "answer open $card
command 104
windows
screenshot $work/item0.png
key Alt+N
windows
screenshot $work/item1.png
command 123
windows
click 500 300
key Tab
windows
screenshot $work/item3.png
command 123
windows
command 1202
windows
command 200
menu
"
check "items: exit" 0 $?
for k in 0 1 3; do
  "$prog_dir/zinnia" render "$prog_dir/CATEGORY/1BIRTHDY/BALLNB.ZNA" --item $k -o "$work/render$k.png"
  # The card window's part above the dialog, against the composition of zinnia render.
  convert "$work/item$k.png" -crop 470x420+192+163 +repage "$work/shown$k.png"
  convert "$work/render$k.png" -crop 470x420+0+0 +repage "$work/want$k.png"
  if [ "$k" = 3 ]; then
    # On the text item the editor shows its edit control over the text box.
    for f in shown want; do
      convert "$work/$f$k.png" -fill black -draw "rectangle 33,168 328,287" "$work/$f$k.png"
    done
  fi
  check "item $k shows what zinnia render composes" 0 \
    "$(compare -metric AE "$work/shown$k.png" "$work/want$k.png" null: 2>&1)"
done
check "item 0: Change without a camera" disabled "$(enabled 'id=203' 1)"
check "item 0: Choose" visible "$(state 'id=213' 1)"
check "item 0: Previous" disabled "$(enabled 'id=201' 1)"
check "item 1 (Alt+N): Previous" enabled "$(enabled 'id=201' 2)"
check "item 1: the animation's Choose" visible "$(state 'id=213' 2)"
check "item 2 (the animation's second frame): Choose" visible "$(state 'id=213' 3)"
check "item 3 (Tab), the text: no Choose" hidden "$(state 'id=213' 4)"
for id in 211 210 214 209 200; do check "end of card: $id shown" visible "$(state "id=$id" 5)"; done
check "end of card: no Next Item" hidden "$(state 'id=202' 5)"
check "Cards menu: Message" hidden "$(state 'id=213' 6)"
check "Cards menu: Message's Previous" enabled "$(enabled 'id=201' 6)"
check "Return to Mirabel" 1 "$(menus 1 | grep -c '^popup text="&Cards"')"

# Cards the editor refuses.
mkdir -p "$work/cards"
python3 - "$work/cards" <<'PY'
import struct, sys
def card(records):
    body = b"".join(struct.pack(">ihH", 0, t, len(p)) + p + b"\0" + (b"\0" if len(p) % 2 == 0 else b"")
                    for t, p in records)
    h = bytearray(1084)
    struct.pack_into(">HHHHI", h, 0, 1, 0, 480, 640, 1084 + len(body))
    return bytes(h) + body
pic = struct.pack(">H", 1) + bytes(56) + b"\0\0\1a"
open(f"{sys.argv[1]}/END.ZNA", "wb").write(card([(0, b"")]))
open(f"{sys.argv[1]}/BAD.ZNA", "wb").write(card([(7, pic), (5, bytes(4)), (7, pic), (0, b"")]))
PY
run 'answer open W:\cards\END.ZNA
command 104
windows
screenshot '"$work"'/noeditbl.png
'
check "only the end of card: the warning picture" 1 "$(grep -c '^AboutClass id=0 text="Warning"' "$work/out.txt")"
check "only the end of card: no editor" 0 "$(grep -c 'Edit Item' "$work/out.txt")"
run 'answer open W:\cards\BAD.ZNA
command 104
menu
'
check "a failing record: the debugger line" 1 "$(grep -c '^debug text="Load atom failure, id 101, type 5 \\n"' "$work/out.txt")"
check "a failing record: the disk message" 1 "$(grep -c '^messagebox caption="Error" text="This card failed to load.\\n Your disk could be full, or you might have an error on you CD or hard disk." buttons=ok' "$work/out.txt")"
check "a failing record: the rack comes back" 1 "$(grep -c '^popup text="&Cards"' "$work/out.txt")"
exit $fail
