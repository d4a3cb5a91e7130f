#!/usr/bin/env bash
# The clipboard's text shared with the desktop under the SDL backend, in a real X
# server (Xvfb): one menu demo copies "Hello\r\nWorld" (the desktop gets LF line
# breaks) and stays up; a second one pastes it from the desktop (CR LF again).
set -u
build=$3
demo=$build/tests/programs/menu_demo
. "$(dirname "$0")/lib/common.bash"

printf 'key Ctrl+C\ntick 60\nquit\n' >"$work/copy.txt"
printf 'key Ctrl+V\nquit\n' >"$work/paste.txt"
cat >"$work/run.sh" <<RUN
#!/usr/bin/env bash
cd "$work"
"$demo" --screen 640x480 --script "$work/copy.txt" >"$work/copy.out" 2>/dev/null &
pid=\$!
for _ in \$(seq 1 100); do
  grep -q 'command 301' "$work/copy.out" 2>/dev/null && break
  sleep 0.1
done
sleep 0.3
timeout 20 "$demo" --screen 640x480 --script "$work/paste.txt" >"$work/paste.out" 2>/dev/null
kill \$pid 2>/dev/null
wait \$pid 2>/dev/null
RUN
xvfb-run -a -s "-screen 0 640x480x24" bash "$work/run.sh"
check_that "the copying program ran under X: $(cat "$work/copy.out")" grep -q 'command 301' "$work/copy.out"
check "pasted from the desktop" 'debug text="paste Hello\nWorld (12 bytes)"' "$(grep 'paste' "$work/paste.out")"
exit $fail
