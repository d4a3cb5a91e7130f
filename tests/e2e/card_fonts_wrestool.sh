#!/usr/bin/env bash
# The card fonts of the program folder read by an outside tool (wrestool of icoutils):
# each file is a 16-bit Windows resource file holding a font directory and one font,
# and the font resource it extracts names its face and size.
set -u
prog_dir=$1
source "$(dirname "$0")/lib/common.bash"

while read -r file size face; do
  path=$prog_dir/fonts/$file
  listing=$(wrestool -l "$path" 2>&1)
  check "$file: resources" \
"--type=7 --name='FONTDIR' [type=fontdir]
--type=8 --name=1 [type=font]" \
    "$(sed -E 's/ offset=0x[0-9a-f]+ size=[0-9]+//' <<<"$listing")"
  wrestool -x --raw -t 8 -n 1 "$path" >"$work/font.fnt" 2>/dev/null
  # The FNT header: version 2.0 or 3.0, dfPoints at 0x44, the face name at dfFace (0x69).
  got=$(python3 - "$work/font.fnt" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
version, = struct.unpack_from("<H", b, 0)
points, = struct.unpack_from("<H", b, 0x44)
face_at, = struct.unpack_from("<I", b, 0x69)
face = b[face_at:b.index(b"\0", face_at)].decode("latin-1")
print(hex(version) in ("0x200", "0x300"), points, face)
PY
)
  check "$file: font header" "True $size $face" "$got"
done <<'TABLE'  
REJ__18C.FON 18 Regular Joe
REJ__24C.FON 24 Regular Joe
GNB__12C.FON 12 GillSans
TAST_18C.FON 18 AG Book Stencil
TAST_24C.FON 24 AG Book Stencil
HCM__14C.FON 14 Christiana Medium
HCM__18C.FON 18 Christiana Medium
CP33C18C.FON 18 Copperplate33bc
DC___18C.FON 18 Dom Casual
DC___24C.FON 24 Dom Casual
DCB__18C.FON 18 B Dom Casual Bold
DCB__24C.FON 24 B Dom Casual Bold
GDRG_14C.FON 14 AGaramond Regular
GDRG_18C.FON 18 AGaramond Regular
GDSB_18C.FON 18 AGaramond Semibold
GDSB_24C.FON 24 AGaramond Semibold
TGBC_18C.FON 18 TradeGothic BoldCondTwenty
UZBS_18C.FON 18 Mercurius MT BoldScript
TABLE
exit $fail
