# Shared by the end-to-end scripts: a scratch folder removed at exit, the failure flag
# the script exits with, and the checks. Source it after `set -u`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s:\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    fail=1
  fi
}

# The colour of one pixel of a PNG as six hex digits, read by ImageMagick.
pixel() { stream -map rgb -storage-type char -extract "1x1+$2+$3" "$1" - | od -An -tx1 | tr -d ' \n'; }
