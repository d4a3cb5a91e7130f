#!/usr/bin/env bash
# The kernel seen from outside, through the kernel_probe test program: the T: folder
# is private and gone when a program ends (normally or on a failed assertion), the
# script event lines of the kernel, and the previous-instance lock.
set -u
build_dir=$3
probe=$build_dir/tests/kernel_probe/kernel_probe.exe
. "$(dirname "$0")/lib/common.bash"
mkdir -p "$work/tmp" "$work/locks" "$work/c"
export TMPDIR=$work/tmp MIRABEL_LOCK_DIR=$work/locks
unset MIRABEL_DRIVES MIRABEL_HEADLESS MIRABEL_PROFILE
opts=(--headless --profile "$work/win.ini" --drive "C=$work/c")

# A normal end: the folder existed (the probe wrote into it) and is gone.
out=$("$probe" "${opts[@]}" temp)
status=$?
check_that "temp: status $status" eval '[ $status -eq 0 ]'
check_that "temp folder under TMPDIR: $out" eval '[ -n "$out" ] && [ "${out#"$work/tmp/"}" != "$out" ]'
check_that "T: folder left behind: $out" eval '[ ! -e "$out" ]'
check_that "TMPDIR not empty after a normal end" eval '[ -z "$(ls -A "$work/tmp")" ]'

# A failed assertion: the message box line, then the end with status 3, T: removed.
out=$("$probe" "${opts[@]}" --script /dev/null assert)
status=$?
check_that "assert: status $status" eval '[ $status -eq 3 ]'
folder=$(printf '%s\n' "$out" | head -n 1)
check_that "T: folder left behind after an assertion: $folder" eval '[ ! -e "$folder" ]'
check_that "assertion message box line: $out" eval 'printf "%s\n" "$out" | grep -qxF "messagebox caption=\"Error\" text=\"Assertion failed: nFrames > 0, file PROBE, line 42\" buttons=ok answer=ok"'
check_that "exit line after the assertion: $out" eval 'printf "%s\n" "$out" | tail -n 1 | grep -qxF "exit code=3"'

# Debugger output: on standard error, and as an event line in a script run.
err=$("$probe" "${opts[@]}" --script /dev/null debug 'Load atom failure, id 101' 2>&1 >"$work/debug.out")
check_that "debug line: $(cat " eval 'grep -qxF "debug text=\"Load atom failure, id 101\\n\"" "$work/debug.out"'$work/debug.out")"
check_that "debug on stderr: $err" eval '[ "$err" = "Load atom failure, id 101" ]'
"$probe" "${opts[@]}" debug quiet >"$work/quiet.out" 2>/dev/null
check_that "no event lines without a script" eval '[ ! -s "$work/quiet.out" ]'

# WinExec in a script run prints the exec line; the child reports through T: of the
# parent, which it shares.
out=$("$probe" "${opts[@]}" --script /dev/null exec "NOSUCH /e T:\\TEMPPREV.CRD")
check_that "exec line: $out" eval 'printf "%s\n" "$out" | grep -qxF "exec \"NOSUCH /e T:\\TEMPPREV.CRD\""'
check_that "exec of a missing program: $out" eval 'printf "%s\n" "$out" | grep -qxF "result=2"'

# The previous instance: a probe holding the lock makes a second one see it; another
# profile is another identity.
"$probe" "${opts[@]}" hold "C:\\HOLD.TXT" &
holder=$!
for _ in $(seq 100); do [ -s "$work/c/HOLD.TXT" ] && break; sleep 0.05; done
check_that "first instance sees none" eval 'grep -qx "prev=0" "$work/c/HOLD.TXT"'
"$probe" "${opts[@]}" report "C:\\SECOND.TXT"
check_that "second instance sees the first" eval 'grep -qx "prev=1" "$work/c/SECOND.TXT"'
"$probe" --headless --profile "$work/other.ini" --drive "C=$work/c" report "C:\\OTHER.TXT"
check_that "another profile is another program" eval 'grep -qx "prev=0" "$work/c/OTHER.TXT"'
rm -f "$work/c/HOLD.TXT"
wait $holder
"$probe" "${opts[@]}" report "C:\\AFTER.TXT"
check_that "the lock goes with the first instance" eval 'grep -qx "prev=0" "$work/c/AFTER.TXT"'

# Bad drive option: one line, status 2.
err=$("$probe" --headless --drive "D=$work/missing" temp 2>&1 >/dev/null)
status=$?
check_that "bad drive: status $status, $err" eval '[ $status -eq 2 ] && [ $(printf "%s\n" "$err" | wc -l) -eq 1 ]'

exit $fail
