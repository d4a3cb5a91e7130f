#!/usr/bin/env bash
# Every program refuses a bad platform option with one line on standard error and
# status 2.
set -u
prog_dir=$1
fail=0
for p in mirabel.exe template.exe zinnia; do
  err=$("$prog_dir/$p" --screen nonsense 2>&1 >/dev/null)
  status=$?
  lines=$(printf '%s\n' "$err" | wc -l)
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ]; then
    echo "$p: status $status, stderr: $err"
    fail=1
  fi
done
"$prog_dir/zinnia" >/dev/null 2>&1; [ $? -eq 2 ] || { echo "zinnia without a command must be a usage error"; fail=1; }
"$prog_dir/zinnia" frobnicate >/dev/null 2>&1; [ $? -eq 2 ] || { echo "zinnia frobnicate must be a usage error"; fail=1; }
exit $fail
