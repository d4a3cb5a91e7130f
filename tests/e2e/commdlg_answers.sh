#!/usr/bin/env bash
# The file dialogs of the menu demo answered by scripts: the `filedialog` event lines
# (filters, indexes in and out, DOS and host paths, cancel and no answer), a refused
# missing file with its message box, the overwrite prompt, and the files the program
# was given.
set -u
build=$3
demo=$build/tests/programs/menu_demo
. "$(dirname "$0")/lib/common.bash"
mkdir -p "$work/c/pics" "$work/d"
printf 'BM' >"$work/c/pics/FACE.BMP"
printf 'mac' >"$work/d/OLD.MAC"

cat >"$work/script.txt" <<SCRIPT
answer open C:\\PICS\\NONE.BMP
answer open C:\\PICS\\FACE.BMP
command 201
answer save $work/d/new.mac 2
command 202
answer open pics\\face.bmp
command 201
answer save D:\\OLD.MAC
answer message no
answer save D:\\OLD.MAC 1
answer message yes
command 202
answer cancel
command 201
command 202
SCRIPT
(cd "$work/c" && timeout 30 "$demo" --headless --drive "C=$work/c" --drive "D=$work/d" \
  --script "$work/script.txt") >"$work/out.txt" 2>"$work/err.txt"
check "exit status" 0 $?
open='filedialog kind=open filter="Bitmap|*.bmp|All files|*.*" index=1'
save='filedialog kind=save filter="Windows EXE|*.exe|Mac executable|*.MAC" index=2'
replace='messagebox caption="Save As" text="D:\OLD.MAC already exists.\nDo you want to replace it?" buttons=yesno'
expected="debug text=\"command 201\"
messagebox caption=\"Open\" text=\"C:\\PICS\\NONE.BMP\\nFile not found.\\nPlease verify the correct filename was given.\" buttons=ok answer=ok
$open answer=\"C:\\PICS\\FACE.BMP\" index=1
debug text=\"open ok C:\\PICS\\FACE.BMP 1\"
debug text=\"command 202\"
$save answer=\"D:\\new.mac\" index=2
debug text=\"save ok D:\\new.mac 2\"
debug text=\"command 201\"
$open answer=\"C:\\pics\\face.bmp\" index=1
debug text=\"open ok C:\\pics\\face.bmp 1\"
debug text=\"command 202\"
$replace answer=no
$replace answer=yes
$save answer=\"D:\\OLD.MAC\" index=1
debug text=\"save ok D:\\OLD.MAC 1\"
debug text=\"command 201\"
$open answer=cancel
debug text=\"open cancel\"
debug text=\"command 202\"
$save answer=cancel
debug text=\"save cancel\"
exit code=0"
check "standard output" "$expected" "$(cat "$work/out.txt")"
exit $fail
