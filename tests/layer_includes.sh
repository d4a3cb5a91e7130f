#!/usr/bin/env bash
# Lower layers never include higher ones: the files of each source folder include only
# their own headers and those of the folders below them. Prints every include that
# reaches up. The program's start-up (shell/startup, shell/entry) sits on top and may
# include anything.
set -u
src=$1/src
fail=0
# check FOLDER ALLOWED...: ALLOWED are extended regular expressions for the include
# paths the folder's files may name.
check() {
  local folder=$1
  shift
  local pattern
  pattern=$(printf '%s|' "$@")
  pattern="^(${pattern%|})"
  [ -d "$src/$folder" ] || return 0
  while IFS= read -r line; do
    local file=${line%%:*} inc
    inc=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"${line#*:}")
    [ -e "$(dirname "$file")/$inc" ] && continue  # a header beside the file
    if ! grep -Eq "$pattern" <<<"$inc"; then
      echo "FAIL: ${file#"$src"/} includes \"$inc\""
      fail=1
    fi
  done < <(grep -rHE '^#include "' "$src/$folder" --include='*.h' --include='*.cpp' |
           grep -vE "^$src/shell/(startup|entry)/")
}
shared='shell/[A-Za-z_]+\.h'  # the shell's shared windows, not its start-up
check platform 'platform/'
check movie 'movie/' 'platform/'
check media 'media/' 'movie/' 'platform/'
check common 'common/' 'platform/'
check card 'card/' 'common/' 'movie/' 'platform/'
check cardbuild 'cardbuild/' 'card/' 'common/' 'platform/'
check shell "$shared" 'card/' 'common/' 'media/' 'movie/' 'platform/'
check editor 'editor/' 'personalize/' "$shared" 'card/' 'common/' 'media/' 'movie/' 'platform/'
check personalize 'personalize/' 'editor/' "$shared" 'card/' 'common/' 'media/' 'movie/' 'platform/'
check rack 'rack/' 'editor/' 'personalize/' "$shared" 'card/' 'common/' 'media/' 'movie/' 'platform/'
exit $fail
