#!/usr/bin/env bash
# The rack shown by the SDL backend in a real X server (Xvfb), from the sample program
# folder: the window opens maximized, and a click on a sign selects that category (its
# pattern fills the title band, as the headless run of the same script shows it).
set -u
prog_dir=$(cd "${1:?program folder}" && pwd)
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
cd "$prog_dir" || exit 1
art_pixel() { convert "$1[1x1+$2+$3]" -depth 8 rgb:- | od -An -tx1 | tr -d ' \n'; }
mapfile -t folders < <(cd CATEGORY && LC_ALL=C ls -1 | while read -r f; do [ -d "$f" ] && [ "${f:0:1}" != . ] && echo "$f"; done)
[ "${#folders[@]}" -ge 2 ] || { echo "FAIL: the sample folder has fewer than two categories"; exit 1; }

# The menu bar's bottom from a headless run: the client area starts there.
printf 'windows\n' >"$work/probe.txt"
probe=$(./mirabel.exe --headless --screen 640x480 --script "$work/probe.txt" --profile "$work/win.ini" --drive C="$work")
IFS=, read -r _ ey _ _ <<<"$(grep 'BUTTON id=103' <<<"$probe" | sed 's/.*rect=\([-0-9,]*\).*/\1/')"
oy=$((ey - 3))

cat >"$work/sdl.txt" <<STEPS
click 150 $((480 - 120))
tick 2
windows
tick 40
quit
STEPS
cat >"$work/run.sh" <<RUN
#!/usr/bin/env bash
cd "$prog_dir"
./mirabel.exe --screen 640x480 --script "$work/sdl.txt" --profile "$work/win.ini" --drive C="$work" \
  >"$work/out.txt" 2>"$work/err.txt" &
pid=\$!
for _ in \$(seq 1 300); do
  grep -q '^RackClass' "$work/out.txt" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
import -window root "$work/x.png"
wait \$pid
echo "status \$?" >"$work/status.txt"
RUN
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/run.sh"
check "under X: status" "status 0" "$(cat "$work/status.txt" 2>/dev/null)"
check "under X: the script ran" 1 "$(grep -c '^RackClass' "$work/out.txt")"
check "the rack is maximized" 'RackClass id=0 text="Vandor Zinnias" rect=-5,-5,645,485 visible enabled' \
  "$(grep '^RackClass' "$work/out.txt")"
[ -s "$work/x.png" ] || { echo "FAIL: no picture of the X screen"; exit 1; }
read -r pw ph <<<"$(identify -format '%w %h' "CATEGORY/${folders[1]}/pattern.bmp")"
check "the clicked category's pattern in the title band" \
  "$(art_pixel "CATEGORY/${folders[1]}/pattern.bmp" $((20 % pw)) $((5 % ph)))" "$(pixel "$work/x.png" 20 $((oy + 5)))"
exit $fail
