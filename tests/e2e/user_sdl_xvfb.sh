#!/usr/bin/env bash
# The demo program shown by the SDL backend in a real X server (Xvfb): the picture in
# the X window is the same, pixel for pixel, as the headless screenshot after the same
# script.
set -u
build=$3
demo=$build/tests/programs/user_demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
if [ ! -s "$work/headless.png" ]; then
  echo "FAIL: no headless screenshot"
  exit 1
fi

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
fail=0
if [ "$(cat "$work/status.txt" 2>/dev/null)" != "status 3" ]; then
  echo "FAIL: the program under X: $(cat "$work/status.txt" 2>/dev/null), stderr: $(cat "$work/err.txt")"
  fail=1
fi
if ! grep -q '^DemoMain' "$work/out.txt"; then
  echo "FAIL: the script did not run under X"
  exit 1
fi
if [ ! -s "$work/x.png" ]; then
  echo "FAIL: no picture of the X screen"
  exit 1
fi
# The whole screen, and the main window's client area on its own.
all=$(compare -metric AE "$work/x.png" "$work/headless.png" null: 2>&1)
client=$(compare -metric AE -extract 390x271+45+54 "$work/x.png" "$work/headless.png" null: 2>&1)
if [ "$all" != "0" ] || [ "$client" != "0" ]; then
  echo "FAIL: pixels differ between X and headless: screen $all, client area $client"
  fail=1
fi
exit $fail
