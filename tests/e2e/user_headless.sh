#!/usr/bin/env bash
# The demo program run headless with scripts: what its screenshots show at chosen
# pixels, the window tree it prints, its exit, and how bad scripts and a missing
# display are refused.
set -u
build=$3
demo=$build/tests/programs/user_demo
. "$(dirname "$0")/lib/common.bash"

cat >"$work/script.txt" <<SCRIPT
# the first picture: nothing done yet
screenshot $work/s1.png
click 100 100
type abc
tick 10
screenshot $work/s2.png
windows
dblclick 100 100
screenshot $work/s3.png
command 500
screenshot $work/s4.png
SCRIPT
(cd "$work" && "$demo" --headless --screen 640x480 --script "$work/script.txt") >"$work/out.txt" 2>"$work/err.txt"
check "exit status" 3 $?
check "standard error" "" "$(cat "$work/err.txt")"
expected_out='DemoMain id=0 text="User Demo" rect=40,30,440,330 visible enabled
  DemoChild id=101 text="panel" rect=65,74,165,134 visible enabled
  DemoChild id=102 text="keys" rect=65,154,265,174 visible enabled
  DemoChild id=103 text="ticks" rect=65,194,265,214 visible enabled
exit code=3'
check "standard output" "$expected_out" "$(cat "$work/out.txt")"

check "screenshot size" "640x480 sRGB" "$(identify -format '%wx%h %[colorspace]' "$work/s1.png")"
# name file x y colour
while read -r name file x y colour; do
  check "$name" "$colour" "$(pixel "$work/$file" "$x" "$y")"
done <<'PIXELS'
desktop            s1.png 600 450 c0c0c0
active-caption     s1.png 100  40 000080
system-menu-box    s1.png  50  40 c0c0c0
frame-outer-line   s1.png  40 200 000000
client-background  s1.png 300 250 c80000
panel-at-start     s1.png 100 100 00a000
keys-empty         s1.png  70 160 ffffff
panel-clicked      s2.png 100 100 0000c8
keys-typed-3       s2.png  94 160 000000
keys-not-4th       s2.png  96 160 ffffff
ticks-5-of-5       s2.png 114 200 000000
ticks-stopped      s2.png 116 200 ffffff
panel-dblclicked   s3.png 100 100 ffff00
panel-commanded    s4.png 100 100 ff00ff
PIXELS

# No script: the program is told to quit as soon as it is idle, and prints nothing.
out=$(cd "$work" && timeout 20 "$demo" --headless 2>&1)
check "no script: status" 3 $?
check "no script: output" "" "$out"

# A script on standard input.
out=$(printf 'command 500\nwindows\nquit\n' | (cd "$work" && timeout 20 "$demo" --headless --script - 2>&1))
check "stdin script: status" 3 $?
check "stdin script: lines" 5 "$(printf '%s\n' "$out" | wc -l)"

# A bad line in a script file: refused before the program starts.
printf 'click 1 1\nclack 2 2\n' >"$work/bad.txt"
err=$(cd "$work" && timeout 20 "$demo" --headless --script "$work/bad.txt" 2>&1 >/dev/null)
check "bad script: status" 2 $?
case $err in *"line 2: unknown command 'clack'"*) ;; *) echo "FAIL: bad script message: $err"; fail=1 ;; esac
check "bad script: one line" 1 "$(printf '%s\n' "$err" | wc -l)"

# A bad line on standard input: the program is ended and the run fails.
err=$(printf 'windows\nclick 9999 1\nwindows\n' | (cd "$work" && timeout 20 "$demo" --headless --script - 2>&1 >"$work/out2.txt"))
check "bad stdin line: status" 2 $?
case $err in *"line 2:"*"outside"*) ;; *) echo "FAIL: bad stdin message: $err"; fail=1 ;; esac
check "bad stdin line: commands after it do not run" 5 "$(wc -l <"$work/out2.txt")"

# No display and no --headless: one line that says what to do.
err=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$demo" 2>&1)
check "no display: status" 2 $?
case $err in *--headless*) ;; *) echo "FAIL: no display message: $err"; fail=1 ;; esac
check "no display: one line" 1 "$(printf '%s\n' "$err" | wc -l)"

exit $fail
