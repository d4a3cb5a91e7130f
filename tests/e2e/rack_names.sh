#!/usr/bin/env bash
# Host names are UTF-8, the program's names Windows-1252: a category folder named with
# an accent is listed, shown and previewed under its own name; a folder whose name has
# no Windows-1252 form is left out. The categories are copies of the sample folder's
# first category with cards, beside its ART folder.
set -u
prog_dir=$(cd "${1:?program folder}" && pwd)
. "$(dirname "$0")/lib/common.bash"
export MIRABEL_LOCK_DIR=$work/locks
source_cat=$(cd "$prog_dir/CATEGORY" 2>/dev/null && for f in *; do
  [ -d "$f" ] && ls "$f" | grep -qi '\.zna$' && { echo "$f"; break; }; done)
[ -n "$source_cat" ] || { echo "FAIL: no category with cards in $prog_dir"; exit 1; }
folder=$work/prog
mkdir -p "$folder/CATEGORY"
ln -s "$prog_dir/mirabel.exe" "$folder/mirabel.exe"
ln -s "$prog_dir/ART" "$folder/ART"
cp -r "$prog_dir/CATEGORY/$source_cat" "$folder/CATEGORY/Fête"
cp -r "$prog_dir/CATEGORY/$source_cat" "$folder/CATEGORY/日本"
printf 'Fêtes et Noël\r\n' | iconv -f UTF-8 -t WINDOWS-1252 >"$folder/CATEGORY/Fête/catname.txt"
cat >"$work/script.txt" <<'SCRIPT'
menu
key Tab
key Alt+V
SCRIPT
out=$(cd "$folder" && timeout 60 ./mirabel.exe --headless --script "$work/script.txt" \
  --profile "$work/win.ini" --drive C="$work" 2>"$work/err.txt")
check "status" 0 "$?"
check "one category, named from its catname.txt" '  popup text="Fêtes et Noël" enabled' \
  "$(grep '^  popup text=' <<<"$out")"
check "preview names the accented folder" yes \
  "$(grep -q '^exec "template /e [A-Z]:\\.*\\CATEGORY\\Fête\\[^\\]*\.ZNA"$' <<<"$out" && echo yes || echo no)"
exit $fail
