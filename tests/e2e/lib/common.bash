# Shared by the end-to-end scripts: a scratch folder removed at exit, the failure flag
# the script exits with, and the checks. Source it after `set -u`.
work=$(mktemp -d)
e2e_exit_hooks=()
e2e_cleanup() {
  local hook
  for hook in "${e2e_exit_hooks[@]}"; do eval "$hook"; done
  rm -rf "$work"
}
trap e2e_cleanup EXIT
fail=0

# on_exit COMMAND: run COMMAND (a string, evaluated) at exit, before the scratch folder goes.
on_exit() { e2e_exit_hooks+=("$1"); }

check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s:\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    fail=1
  fi
}

check_that() {  # check_that WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if ! "$@"; then
    printf 'FAIL: %s\n' "$what"
    fail=1
  fi
}

status_is() {  # status_is N WHAT COMMAND...: the command must end with status N
  local want=$1 what=$2
  shift 2
  "$@" >/dev/null 2>"$work/.status_is.err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    printf 'FAIL: %s: status %s, expected %s (%s)\n' "$what" "$got" "$want" "$(cat "$work/.status_is.err")"
    fail=1
  fi
}

# check_json WHAT STATUS EXPECTED-STATUS PYTHON-ASSERTIONS JSON: the status must be the
# expected one and the assertions (about `d`, the parsed JSON) must hold.
check_json() {
  local what=$1 status=$2 want=$3 code=$4 out=$5
  if [ "$status" -ne "$want" ]; then
    printf 'FAIL: %s: exit status %s, expected %s\n' "$what" "$status" "$want"
    fail=1
    return
  fi
  if ! printf '%s' "$out" | python3 -c "import json, sys
d = json.load(sys.stdin)
$code"; then
    printf 'FAIL: %s: JSON check failed:\n%s\n' "$what" "$out"
    fail=1
  fi
}

# The colour of one pixel of a PNG as six hex digits, read by ImageMagick.
pixel() { stream -map rgb -storage-type char -extract "1x1+$2+$3" "$1" - | od -An -tx1 | tr -d ' \n'; }
