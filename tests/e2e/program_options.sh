#!/usr/bin/env bash
# Every program refuses a bad platform option with one line on standard error and
# status 2.
set -u
prog_dir=$1
. "$(dirname "$0")/lib/common.bash"
for p in mirabel.exe template.exe zinnia; do
  err=$("$prog_dir/$p" --screen nonsense 2>&1 >/dev/null)
  check "$p --screen nonsense: status" 2 "$?"
  check "$p --screen nonsense: lines on standard error ($err)" 1 "$(printf '%s\n' "$err" | wc -l)"
done
status_is 2 "zinnia without a command is a usage error" "$prog_dir/zinnia"
status_is 2 "zinnia frobnicate is a usage error" "$prog_dir/zinnia" frobnicate
exit $fail
