#!/usr/bin/env bash
# The sample cards on the rack: the Birthday category fills a page of 28 thumbnails
# and shows "&More Cards", whose second page holds the last two; a category of four
# cards shows no "&More Cards".
set -u
prog_dir=$1
source "$(dirname "$0")/lib/common.bash"

cd "$prog_dir" || exit 1
# The Birthday sign is the first on the shelf, Get Well & Good Luck the sixth.
out=$(printf '%s\n' 'click 50 645' 'tick 5' "screenshot $work/page1.png" windows \
  'click 753 54' 'tick 3' "screenshot $work/page2.png" \
  'click 550 645' 'tick 5' windows quit |
  timeout 60 ./mirabel.exe --headless --script - 2>&1)
check "the program ends normally" "exit code=0" "$(grep -o 'exit code=[0-9]*' <<<"$out")"
more=$(grep 'id=306' <<<"$out")
check "More Cards shows for Birthday" "visible" "$(sed -n 1p <<<"$more" | grep -ow 'visible')"
check "More Cards is hidden for four cards" "hidden" "$(sed -n 2p <<<"$more" | grep -ow 'hidden')"

# Cell (column, row) of the grid at 1024 x 768: its thumbnail's middle.
cell() { echo $((104 + 136 * $1)) $((165 + 106 * $2)); }
white=ffffff
check_that "both pages were taken" test -s "$work/page1.png" -a -s "$work/page2.png"
for c in "0 0" "6 0" "0 3" "6 3"; do
  read -r x y <<<"$(cell $c)"
  check_that "page 1 has a card in cell $c" test "$(pixel "$work/page1.png" "$x" "$y")" != "$white"
done
read -r x y <<<"$(cell 1 0)"
check_that "page 2 has its second card" test "$(pixel "$work/page2.png" "$x" "$y")" != "$white"
read -r x y <<<"$(cell 2 0)"
check "page 2 ends after two cards" "$white" "$(pixel "$work/page2.png" "$x" "$y")"
exit $fail
