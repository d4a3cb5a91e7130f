#!/usr/bin/env bash
# The demo program shown by the SDL backend in a real X server (Xvfb): the picture in
# the X window is the same, pixel for pixel, as the headless screenshot after the same
# script.
set -u
build=$3
demo=$build/tests/programs/user_demo
. "$(dirname "$0")/lib/common.bash"

# The same steps both ways; in the X server time is real, and the long tick leaves
# time to take the picture once the window tree line shows the script got there.
cat >"$work/steps.txt" <<'STEPS'
click 100 100
type abc
tick 10
STEPS
{ cat "$work/steps.txt"; echo "screenshot $work/headless.png"; } >"$work/headless.txt"
{ cat "$work/steps.txt"; echo "windows"; echo "tick 40"; echo "quit"; } >"$work/sdl.txt"

(cd "$work" && "$demo" --headless --screen 640x480 --script "$work/headless.txt") >/dev/null 2>&1
check_that "a headless screenshot" test -s "$work/headless.png"
[ "$fail" -eq 0 ] || exit 1

cat >"$work/run.sh" <<RUN
#!/usr/bin/env bash
cd "$work"
"$demo" --screen 640x480 --script "$work/sdl.txt" >"$work/out.txt" 2>"$work/err.txt" &
pid=\$!
for _ in \$(seq 1 200); do
  grep -q '^DemoMain' "$work/out.txt" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
import -window root "$work/x.png"
wait \$pid
echo "status \$?" >"$work/status.txt"
RUN
# The X server's screen is the program's screen, so the centred window fills it.
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/run.sh"
check "the program under X (stderr: $(cat "$work/err.txt"))" "status 3" "$(cat "$work/status.txt" 2>/dev/null)"
check_that "the script ran under X" grep -q '^DemoMain' "$work/out.txt"
check_that "a picture of the X screen" test -s "$work/x.png"
[ "$fail" -eq 0 ] || exit 1
# The whole screen, and the main window's client area on its own.
check "pixels differing between X and headless, whole screen" 0 \
  "$(compare -metric AE "$work/x.png" "$work/headless.png" null: 2>&1)"
check "pixels differing between X and headless, client area" 0 \
  "$(compare -metric AE -extract 390x271+45+54 "$work/x.png" "$work/headless.png" null: 2>&1)"
exit $fail
