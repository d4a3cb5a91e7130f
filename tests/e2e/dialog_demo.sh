#!/usr/bin/env bash
# The dialog demo run headless with scripts: message box event lines and answers, a
# modal dialog worked from the script, clicks and keys in the modeless dialog with
# every control (read back from the window tree), and pixels of a screenshot.
set -u
build=$3
demo=$build/tests/programs/dialog_demo
. "$(dirname "$0")/lib/common.bash"
run() {  # run SCRIPT-FILE: standard output to out.txt, the exit status returned
  (cd "$work" && "$demo" --headless --screen 640x480 --script "$1") >"$work/out.txt" 2>"$work/err.txt"
}

# 1. Message boxes (a queued answer, then none: the default button) and a modal
#    dialog the script goes on working in (Tab to Cancel, Enter).
cat >"$work/boxes.txt" <<'SCRIPT'
answer message no
command 200
command 202
command 201
key Tab
key Enter
windows
SCRIPT
run "$work/boxes.txt"
check "exit status" 0 $?
check "standard error" "" "$(cat "$work/err.txt")"
check "message box lines" 'messagebox caption="Demo" text="Save the changes?" buttons=yesnocancel answer=no
messagebox caption="Error" text="Something failed." buttons=ok answer=ok' "$(grep '^messagebox' "$work/out.txt")"
check "modal result" '  STATIC id=120 text="modal=2" rect=47,246,407,259 visible enabled' \
  "$(grep 'id=120' "$work/out.txt")"
check "last line" "exit code=0" "$(tail -n 1 "$work/out.txt")"
check "the dialog and its controls" '#32770 id=0 text="Every Control" rect=31,34,429,337 visible enabled
  BUTTON id=104 text="&Actual Size" rect=56,86,161,102 visible enabled
  LISTBOX id=107 text="" rect=194,86,299,166 visible enabled
  COMBOBOX id=108 text="" rect=311,86,416,105 visible enabled
  SCROLLBAR id=109 text="" rect=47,187,299,203 visible enabled
  BUTTON id=1 text="OK" rect=155,301,230,324 visible enabled
  BUTTON id=114 text="&Help" rect=335,301,410,324 visible disabled' \
  "$(grep -E '^#32770|id=(104|107|108|109|1|114) ' "$work/out.txt")"

# 2. The controls by mouse and keyboard; after each step the status static tells
#    what the dialog heard.
cat >"$work/controls.txt" <<SCRIPT
click 100 114
windows
click 230 119
windows
click 291 195
windows
click 350 95
click 350 131
windows
key Alt+B
windows
key Escape
windows
screenshot $work/controls.png
SCRIPT
run "$work/controls.txt"
check "exit status (controls)" 0 $?
check "what the dialog heard" 'text="clicked=105"
text="list=Get Well"
text="scroll=4"
text="combo=1"
text="clicked=106"
text="clicked=2"' "$(grep 'id=120' "$work/out.txt" | grep -o 'text="[^"]*"')"

# 3. The screenshot: the Windows 3.1 look at chosen pixels.
while read -r name x y colour; do
  check "$name" "$colour" "$(pixel "$work/controls.png" "$x" "$y")"
done <<'PIXELS'
dialog-background      40 280 c0c0c0
default-button-line-2 156 312 000000
plain-button-highlight 246 312 ffffff
checked-radio-dot      62  114 000000
unchecked-radio-inside 62  94 ffffff
list-border           194 120 000000
list-selection        200 120 000080
scroll-arrow-box       47 195 000000
info-icon-blue        327 177 0000ff
PIXELS
exit $fail
