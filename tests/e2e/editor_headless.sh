#!/usr/bin/env bash
# The card editor run headless over a stand-in for the rack (tests/programs/
# editor_demo), driven by scripts: where its windows stand, its menus, walking the
# items with Alt+N in the dialog, the rack's Next Item and Tab, the end of card's
# buttons, the Cards menu, hiding the balloon area and the controls, Return to
# Mirabel, and the cards it refuses. Pixels of screenshots show what each item shows.
set -u
build=$3
demo=$(cd "$build" && pwd)/tests/programs/editor_demo
. "$(dirname "$0")/lib/common.bash"
python3 "$(dirname "$0")/lib/editor_card.py" "$work/card.zna"

run() {  # run SCRIPT CARD: standard output to out.txt
  (cd "$work" && "$demo" --headless --screen 1024x768 --script "$1" "$2") >"$work/out.txt" 2>"$work/err.txt"
}
# The first line holding $1 in the n-th ($2, from 1) window dump of out.txt. A dump
# starts with the dialog (the top window) or, without one, with the main window.
line() {
  awk -v n="$2" -v key="$1" '
    /rect=/ && /^[^ ]/ { if ($0 ~ /^#32770/ || prev !~ /^#32770/) k++; prev = $0 }
    /rect=/ && k == n && index($0, key) { print; exit }' "$work/out.txt"
}
state() { line "$1" "$2" | grep -o 'visible\|hidden' ; }
enabled() { line "$1" "$2" | grep -o 'enabled$\|disabled$'; }
rect() { line "$1" "$2" | sed 's/.*rect=\([-0-9,]*\).*/\1/'; }

cat >"$work/walk.txt" <<SCRIPT
windows
menu
screenshot $work/item0.png
key Alt+N
windows
screenshot $work/item1.png
command 123
windows
menu
click 500 300
key Tab
windows
screenshot $work/end.png
command 105
windows
menu
command 105
command 143
windows
menu
command 146
command 1202
windows
click 954 748
menu
SCRIPT
run "$work/walk.txt" "$work/card.zna"
check "exit status" 0 $?

# Opening: the card window centred in the client area under the menu bar, the
# dialog at the bottom right, the first item's buttons.
check "card window" "192,163,832,643" "$(rect CardEditClass 1)"
check "backdrop" "0,38,1024,768" "$(rect BlankWindowClass 1)"
check "dialog" "671,590,1024,768" "$(rect '"Edit Item"' 1)"
check "Change shown" visible "$(state 'id=203' 1)"
check "Change without a camera" disabled "$(enabled 'id=203' 1)"
check "Choose" visible "$(state 'id=213' 1)"
check "Previous on the first item" disabled "$(enabled 'id=201' 1)"
check "Next" enabled "$(enabled 'id=202' 1)"
check "Preview hidden on a picture" hidden "$(state 'id=211' 1)"
menu1=$(awk '/^popup text="&File"/ { n++ } n == 1' "$work/out.txt")
check "menu bar" 'popup text="&File" enabled
popup text="&Edit" grayed
popup text="&Cards" enabled
popup text="C&ontrol" enabled' "$(printf '%s\n' "$menu1" | grep '^popup')"
check "Cards menu items" '  item id=1200 text="Front" enabled
  item id=1201 text="Face" enabled
  item id=1202 text="Message" enabled' "$(printf '%s\n' "$menu1" | grep 'id=120[0-9]')"
check "Previous Item grayed" '  item id=122 text="&Previous Item" grayed' "$(printf '%s\n' "$menu1" | grep 'id=122')"

# Item 0 shows the front only; the face, two seconds later, is not there yet.
check "item 0: front where the face will be" ff0000 "$(pixel "$work/item0.png" 402 273)"
check "item 0: the front's white square" ffffff "$(pixel "$work/item0.png" 512 383)"
# Alt+N in the dialog: the face item, drawn through its mask.
check "item 1: Previous enabled" enabled "$(enabled 'id=201' 2)"
check "item 1: the face" 0000ff "$(pixel "$work/item1.png" 402 273)"
check "item 1: outside the face's mask" ff0000 "$(pixel "$work/item1.png" 422 273)"
# The rack's Next Item: the text item; the Edit menu opens for it.
check "text item: Change hidden" hidden "$(state 'id=203' 3)"
menu2=$(awk '/^popup text="&File"/ { n++ } n == 2' "$work/out.txt")
check "text item: Edit enabled" 'popup text="&Edit" enabled' "$(printf '%s\n' "$menu2" | grep 'popup text="&Edit"')"
# Tab on the card: the end of card with its five buttons.
for id in 211 210 214 209 200; do check "end of card: $id" visible "$(state "id=$id" 4)"; done
for id in 201 202 203 213; do check "end of card: $id" hidden "$(state "id=$id" 4)"; done
check "end of card shows the text's time" 0000ff "$(pixel "$work/end.png" 402 273)"
# Leaving the text item renders its message again in its font: white letters in the
# box (screen 242..342, 563..583) where the stored mask had a bar from edge to edge.
check "the text re-rendered: the bar's left end gone" ff0000 "$(pixel "$work/end.png" 243 573)"
check_that "the text re-rendered: white letters in the box" test "$(convert "$work/end.png" -crop 100x20+242+563 +repage \
  -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:)" -gt 10

# Hide Tobbo: 228 pixels narrower, every button 228 further left.
check "dialog without the balloon" "671,590,796,768" "$(rect '"Edit Item"' 5)"
check "Return moved left" "659,728,776,751" "$(rect 'id=200' 5)"
menu3=$(awk '/^popup text="&File"/ { n++ } n == 3' "$work/out.txt")
check "Show Tobbo" '  item id=105 text="Show &Tobbo" enabled' "$(printf '%s\n' "$menu3" | grep 'id=105')"
# Hide Controls.
check "controls hidden" hidden "$(state '"Edit Item"' 6)"
menu4=$(awk '/^popup text="&File"/ { n++ } n == 4' "$work/out.txt")
check "Show Controls" '  item id=146 text="&Show Controls" enabled' "$(printf '%s\n' "$menu4" | grep 'id=146')"
# Shown again, the balloon back; the Cards menu's Message goes to the text item.
check "dialog restored" "671,590,1024,768" "$(rect '"Edit Item"' 7)"
check "Message: Change hidden" hidden "$(state 'id=203' 7)"
check "Message: Previous enabled" enabled "$(enabled 'id=201' 7)"
# Return to Mirabel: the editor goes, and its menus with it.
check "editor closed" 1 "$(grep -c 'debug text="editor closed' "$work/out.txt")"
menu5=$(awk '/^popup text="&File"/ { n++ } n == 5' "$work/out.txt")
check "menu bar after leaving" 'popup text="&File" enabled' "$(printf '%s\n' "$menu5" | grep '^popup')"

# Cards the editor refuses.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def card(records):
    body = b"".join(struct.pack(">ihH", 0, t, len(p)) + p + b"\0" + (b"\0" if len(p) % 2 == 0 else b"")
                    for t, p in records)
    h = bytearray(1084)
    struct.pack_into(">HHHHI", h, 0, 1, 0, 480, 640, 1084 + len(body))
    return bytes(h) + body
pic = struct.pack(">H", 1) + bytes(56) + b"\0\0\1a"
open(f"{work}/end.zna", "wb").write(card([(0, b"")]))
open(f"{work}/bad.zna", "wb").write(card([(7, pic), (5, bytes(4)), (7, pic), (0, b"")]))
# The warning picture the program folder carries.
w, h = 8, 8
bmp = b"BM" + struct.pack("<IHHI", 54 + 1024 + w * h, 0, 0, 54 + 1024)
bmp += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, w * h, 0, 0, 256, 0) + bytes(1024) + bytes(w * h)
import os
os.makedirs(f"{work}/ART", exist_ok=True)
open(f"{work}/ART/noeditbl.bmp", "wb").write(bmp)
PY
printf 'windows\n' >"$work/look.txt"
run "$work/look.txt" "$work/end.zna"
check "only the end of card: the warning" 1 "$(grep -c '^AboutClass id=0 text="Warning"' "$work/out.txt")"
check "only the end of card: refused" 1 "$(grep -c 'editor refused the card' "$work/out.txt")"
run "$work/look.txt" "$work/bad.zna"
check "failing record: debugger line" 1 "$(grep -c 'debug text="Load atom failure, id 101, type 5 \\n"' "$work/out.txt")"
check "failing record: the disk message" 1 "$(grep -c 'messagebox caption="Error" text="This card failed to load.\\n Your disk could be full, or you might have an error on you CD or hard disk." buttons=ok' "$work/out.txt")"
run "$work/look.txt" "$work/nothing.zna"
check "no card: the format error" 1 "$(grep -c 'messagebox caption="ERROR" text="This card failed to load.\\n Make sure you are trying to load a valid Zinnia File."' "$work/out.txt")"
exit $fail
