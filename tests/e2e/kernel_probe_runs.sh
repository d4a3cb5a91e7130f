#!/usr/bin/env bash
# The kernel seen from outside, through the kernel_probe test program: the T: folder
# is private and gone when a program ends (normally or on a failed assertion), the
# script event lines of the kernel, and the previous-instance lock.
set -u
build_dir=$3
probe=$build_dir/tests/kernel_probe/kernel_probe.exe
fail=0
check() { if ! eval "$1"; then echo "FAILED: $2"; fail=1; fi; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/locks" "$work/c"
export TMPDIR=$work/tmp MIRABEL_LOCK_DIR=$work/locks
unset MIRABEL_DRIVES MIRABEL_HEADLESS MIRABEL_PROFILE
opts=(--headless --profile "$work/win.ini" --drive "C=$work/c")

# A normal end: the folder existed (the probe wrote into it) and is gone.
out=$("$probe" "${opts[@]}" temp)
status=$?
check '[ $status -eq 0 ]' "temp: status $status"
check '[ -n "$out" ] && [ "${out#"$work/tmp/"}" != "$out" ]' "temp folder under TMPDIR: $out"
check '[ ! -e "$out" ]' "T: folder left behind: $out"
check '[ -z "$(ls -A "$work/tmp")" ]' "TMPDIR not empty after a normal end"

# A failed assertion: the message box line, then the end with status 3, T: removed.
out=$("$probe" "${opts[@]}" --script /dev/null assert)
status=$?
check '[ $status -eq 3 ]' "assert: status $status"
folder=$(printf '%s\n' "$out" | head -n 1)
check '[ ! -e "$folder" ]' "T: folder left behind after an assertion: $folder"
check 'printf "%s\n" "$out" | grep -qxF "messagebox caption=\"Error\" text=\"Assertion failed: nFrames > 0, file PROBE, line 42\" buttons=ok answer=ok"' \
  "assertion message box line: $out"
check 'printf "%s\n" "$out" | tail -n 1 | grep -qxF "exit code=3"' "exit line after the assertion: $out"

# Debugger output: on standard error, and as an event line in a script run.
err=$("$probe" "${opts[@]}" --script /dev/null debug 'Load atom failure, id 101' 2>&1 >"$work/debug.out")
check 'grep -qxF "debug text=\"Load atom failure, id 101\\n\"" "$work/debug.out"' "debug line: $(cat "$work/debug.out")"
check '[ "$err" = "Load atom failure, id 101" ]' "debug on stderr: $err"
"$probe" "${opts[@]}" debug quiet >"$work/quiet.out" 2>/dev/null
check '[ ! -s "$work/quiet.out" ]' "no event lines without a script"

# WinExec in a script run prints the exec line; the child reports through T: of the
# parent, which it shares.
out=$("$probe" "${opts[@]}" --script /dev/null exec "NOSUCH /e T:\\TEMPPREV.CRD")
check 'printf "%s\n" "$out" | grep -qxF "exec \"NOSUCH /e T:\\TEMPPREV.CRD\""' "exec line: $out"
check 'printf "%s\n" "$out" | grep -qxF "result=2"' "exec of a missing program: $out"

# The previous instance: a probe holding the lock makes a second one see it; another
# profile is another identity.
"$probe" "${opts[@]}" hold "C:\\HOLD.TXT" &
holder=$!
for _ in $(seq 100); do [ -s "$work/c/HOLD.TXT" ] && break; sleep 0.05; done
check 'grep -qx "prev=0" "$work/c/HOLD.TXT"' "first instance sees none"
"$probe" "${opts[@]}" report "C:\\SECOND.TXT"
check 'grep -qx "prev=1" "$work/c/SECOND.TXT"' "second instance sees the first"
"$probe" --headless --profile "$work/other.ini" --drive "C=$work/c" report "C:\\OTHER.TXT"
check 'grep -qx "prev=0" "$work/c/OTHER.TXT"' "another profile is another program"
rm -f "$work/c/HOLD.TXT"
wait $holder
"$probe" "${opts[@]}" report "C:\\AFTER.TXT"
check 'grep -qx "prev=0" "$work/c/AFTER.TXT"' "the lock goes with the first instance"

# Bad drive option: one line, status 2.
err=$("$probe" --headless --drive "D=$work/missing" temp 2>&1 >/dev/null)
status=$?
check '[ $status -eq 2 ] && [ $(printf "%s\n" "$err" | wc -l) -eq 1 ]' "bad drive: status $status, $err"

exit $fail
