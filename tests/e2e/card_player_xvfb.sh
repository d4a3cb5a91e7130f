#!/usr/bin/env bash
# A runnable card started the way a file manager starts it: no options, no script, no
# terminal, from a folder that is not the program's, under a real X server (Xvfb). Its
# window shows the card.
set -u
prog_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/common.bash"

mkdir -p "$work/Desktop"
python3 "$(dirname "$0")/lib/runnable_card.py" "$prog_dir/template.exe" "$work/Desktop/For You.exe"
chmod +x "$work/Desktop/For You.exe"
cat >"$work/run.sh" <<RUN
#!/usr/bin/env bash
cd /
"$work/Desktop/For You.exe" </dev/null >"$work/out.txt" 2>"$work/err.txt" &
pid=\$!
sleep 4
import -window root "$work/x.png"
kill \$pid
wait \$pid
RUN
XDG_CONFIG_HOME=$work/config xvfb-run -a -s "-screen 0 800x600x24" bash "$work/run.sh"
check_that "a picture of the X screen (stderr: $(cat "$work/err.txt" 2>/dev/null))" test -s "$work/x.png"
# The window is centred on the 800 x 600 screen: its client area starts at 80, 69; the
# box (200, 100 to 300, 150 on the card) shows from 2 s.
check "the card's red at the window's middle" ff0000 "$(pixel "$work/x.png" 400 450)"
check "the card's blue box" 0000ff "$(pixel "$work/x.png" 330 194)"
exit $fail
