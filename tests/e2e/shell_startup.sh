#!/usr/bin/env bash
# mirabel.exe's start-up, run headless in program folders made here: where the program
# folder comes from (current folder or "CardPath"), the first word of the command
# line, the CD prompt, the start-up failure, the running marker, a second instance,
# and Alt+X through the accelerators.
#
# The program folder shows in the rack's "&Cards" menu, whose one category is named
# after its folder; a start-up card that exists is handed to the card editor (which
# speaks up when it cannot open it) and the rack comes back.
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
first_pid=
on_exit '[ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null'
export MIRABEL_LOCK_DIR=$work/locks

# A program folder: the program, and a CATEGORY folder with one category named NAME.
program_folder() {  # DIR NAME
  mkdir -p "$1/CATEGORY/one"
  printf '%s\r\n' "$2" >"$1/CATEGORY/one/catname.txt"
  ln -sf "$prog_dir/mirabel.exe" "$1/mirabel.exe"
}
# The category pop-ups of the menu bar in $out.
categories() { grep '^  popup text=' <<<"$out" | sed 's/^ *popup text="\([^"]*\)".*/\1/'; }
# Whether the run tried to open a start-up card: the card editor said why it could not.
opened_card() { grep -cE '^(debug text="card editor|messagebox)' <<<"$out"; }

# run NAME CWD PROFILE-TEXT SCRIPT-TEXT [PROGRAM ARGUMENTS...]: runs mirabel.exe
# headless with C: = $work/c, D: = $work/d and T: = $work/t; sets $out and $status.
run() {
  local name=$1 cwd=$2 profile=$3 script=$4
  shift 4
  printf '%s' "$profile" >"$work/$name.ini"
  printf '%s' "$script" >"$work/$name.script"
  out=$(cd "$cwd" && "$prog_dir/mirabel.exe" --headless --script "$work/$name.script" \
    --profile "$work/$name.ini" --drive C="$work/c" --drive D="$work/d" --drive T="$work/t" \
    "$@" 2>"$work/$name.err")
  status=$?
}
mkdir -p "$work/c" "$work/d" "$work/t"

failed_box='messagebox caption="ERROR" text="Vandor Zinnias failed to load.  Please reinstall your program." buttons=ok answer=ok'
cd_box='messagebox caption="ERROR" text="Please put your Zinnias CD in your CD-ROM Drive" buttons=okcancel'

# ---- The program folder and the start-up file ----------------------------------------
program_folder "$work/c" "Root"
printf 'not a card\n' >"$work/c/CARD.ZNA"
run root "$work/c" "" 'menu
' CARD.ZNA -X
check "started from C:\\: its categories" "Root" "$(categories)"
check "started from C:\\: the first word opens" 1 "$(opened_card)"
check "started from C:\\: the rack comes back" 1 "$(grep -c '^popup text="&Cards"' <<<"$out")"
check "started from C:\\: exit" "exit code=0" "$(tail -n 1 <<<"$out")"
check "started from C:\\: status" 0 "$status"

run nofile "$work/c" "" 'menu
' NOSUCH.ZNA
check "a start-up card that does not exist is ignored" 0 "$(opened_card)"

program_folder "$work/c/CARDS" "Cards folder"
run cards "$work/c/CARDS" "" 'menu
'
check "started from C:\\CARDS" "Cards folder" "$(categories)"

program_folder "$work/d/MIRABEL" "Mirabel folder"
mirabel_ini='[Vandor Mirabel]
CardPath=D:\MIRABEL
'
run cardpath "$work/c" "$mirabel_ini" 'menu
' CARD.ZNA -X
check "CardPath D:\\MIRABEL" "Mirabel folder" "$(categories)"
check "CardPath D:\\MIRABEL: the command line is not used" 0 "$(opened_card)"

rm "$work/d/MIRABEL/mirabel.exe"
run noprogram "$work/c" "$mirabel_ini" ""
check "CardPath without mirabel.exe" "$failed_box
exit code=-1" "$out"
check "CardPath without mirabel.exe: status" 255 "$status"

# ---- The start-up failure when the rack finds no category ---------------------------
mkdir -p "$work/c/EMPTY/CATEGORY"
ln -s "$prog_dir/mirabel.exe" "$work/c/EMPTY/mirabel.exe"
touch "$work/c/EMPTY/CATEGORY/afile"
run nocategory "$work/c/EMPTY" "" ""
check "no category folder" "$failed_box
exit code=-1" "$out"
check "no category folder: status" 255 "$status"
check "no category folder: standard error" "" "$(cat "$work/nocategory.err")"

# ---- The CD prompt -----------------------------------------------------------------------
cd_ini='[Vandor Mirabel]
CardPath=D:\MIRABEL
InstallationType=1
'
run cd "$work/c" "$cd_ini" 'answer message ok
answer message ok
answer message cancel
'
check "CD prompt: OK asks again, Cancel ends" "$cd_box answer=ok
$cd_box answer=ok
$cd_box answer=cancel
exit code=0" "$out"
check "CD prompt: status" 0 "$status"
# Unanswered, the prompt takes its default (OK) every time: the run is stopped, not
# hung, and ends as any run ends: its exit line, and no private temporary drive left.
mkdir -p "$work/tmp"
printf '%s' "$cd_ini" >"$work/cdloop.ini"
: >"$work/cdloop.script"
out=$(cd "$work/c" && TMPDIR="$work/tmp" "$prog_dir/mirabel.exe" --headless --script "$work/cdloop.script" \
  --profile "$work/cdloop.ini" --drive C="$work/c" --drive D="$work/d" 2>"$work/cdloop.err")
status=$?
check "CD prompt without answers: status" 1 "$status"
check "CD prompt without answers: why" 1 "$(grep -c 'keeps coming back' "$work/cdloop.err")"
check "CD prompt without answers: boxes shown" 1000 "$(grep -c '^messagebox ' <<<"$out")"
check "CD prompt without answers: the exit line" "exit code=1" "$(tail -n 1 <<<"$out")"
check "CD prompt without answers: temporary drive removed" "" "$(ls -A "$work/tmp")"

# ---- Alt+X ends the program; the commands after it are not run ----------------------
run altx "$work/c" "" 'key Alt+X
windows
'
check "Alt+X" "exit code=0" "$out"

# ---- The running marker and a second instance --------------------------------------
mkfifo "$work/fifo"
(cd "$work/c" && exec "$prog_dir/mirabel.exe" --headless --script - --profile "$work/first.ini" \
  --drive C="$work/c" --drive D="$work/d" --drive T="$work/t" <"$work/fifo" >"$work/first.out" 2>"$work/first.err") &
first_pid=$!
exec 3>"$work/fifo"
echo 'tick 1' >&3
for _ in $(seq 100); do
  [ -e "$work/t/__ACTIVE.VMR" ] && break
  sleep 0.1
done
check "running marker while the program runs" "Temp File" "$(cat "$work/t/__ACTIVE.VMR" 2>/dev/null)"
check "running marker size" 9 "$(stat -c %s "$work/t/__ACTIVE.VMR" 2>/dev/null)"

# A second start with the same settings ends at once, silently.
printf 'windows\n' >"$work/second.script"
second=$(cd "$work/c" && "$prog_dir/mirabel.exe" --headless --script "$work/second.script" \
  --profile "$work/first.ini" --drive C="$work/c" --drive D="$work/d" 2>&1)
check "second instance: status" 0 "$?"
check "second instance: nothing but its exit" "exit code=0" "$second"

echo 'quit' >&3
exec 3>&-
wait "$first_pid"
check "first instance: status" 0 "$?"
first_pid=
check "first instance: output" "exit code=0" "$(cat "$work/first.out")"
check "running marker gone after exit" "no" "$([ -e "$work/t/__ACTIVE.VMR" ] && echo yes || echo no)"

exit $fail
