#!/usr/bin/env bash
# The menu demo run headless with a script: the `menu` dump before and after a check
# mark, choices by mouse and keyboard as debug lines, accelerators (the first of two
# Alt+P entries, Tab and Shift+Tab), the clipboard, and an open menu's pixels.
set -u
build=$3
demo=$build/tests/programs/menu_demo
. "$(dirname "$0")/lib/common.bash"

# The window is at 0,0, 640 x 480: the bar's row is y 24..41, "&File" starts at x 5;
# its pop-up's client area starts at 6,43 with items 18 pixels high, separators 8.
cat >"$work/script.txt" <<SCRIPT
menu
key Alt+F
screenshot $work/open.png
key D
key Escape
key Escape
click 25 33
click 40 96
menu
key Alt+E
key M
key Enter
key Ctrl+C
key Ctrl+V
key Alt+P
key Tab
key Shift+Tab
key Alt
key Right
key Right
key Enter
key F10
key Down
key Up
key Enter
SCRIPT
(cd "$work" && timeout 30 "$demo" --headless --screen 640x480 --script "$work/script.txt") \
  >"$work/out.txt" 2>"$work/err.txt"
check "exit status" 0 $?
bar='popup text="&File" enabled
  item id=201 text="&Open..." enabled
  item id=202 text="&Save As..." enabled
  separator
  item id=203 text="Check &Me" enabled%s
  item id=204 text="&Disabled" grayed
  separator
  item id=205 text="E&xit" enabled
popup text="&Edit" enabled
  item id=301 text="&Copy\\tCtrl+C" enabled
  item id=302 text="&Paste\\tCtrl+V" enabled
  popup text="&More" enabled
    item id=303 text="&Deep" enabled
item id=402 text="&About" enabled'
expected="$(printf "$bar" "")
debug text=\"initmenu\"
debug text=\"initmenupopup 0\"
debug text=\"initmenu\"
debug text=\"initmenupopup 0\"
debug text=\"command 203\"
$(printf "$bar" " checked")
debug text=\"initmenu\"
debug text=\"initmenupopup 1\"
debug text=\"initmenupopup 2\"
debug text=\"command 303\"
debug text=\"initmenu\"
debug text=\"command 301\"
debug text=\"initmenu\"
debug text=\"command 302\"
debug text=\"paste Hello\\nWorld (12 bytes)\"
debug text=\"command 501\"
debug text=\"command 503\"
debug text=\"command 504\"
debug text=\"initmenu\"
debug text=\"command 402\"
debug text=\"initmenu\"
debug text=\"initmenupopup 0\"
debug text=\"command 205\"
exit code=0"
check "standard output" "$expected" "$(cat "$work/out.txt")"

while read -r name x y colour; do
  check "$name" "$colour" "$(pixel "$work/open.png" "$x" "$y")"
done <<'PIXELS'
open-bar-entry       8  25 000080
other-bar-entry     60  25 ffffff
bar-line            300 42 000000
popup-frame          5  70 000000
selected-item        8  50 000080
plain-item           8  70 ffffff
separator-line      20  83 000000
grayed-item-margin   8 114 ffffff
PIXELS
exit $fail
