#!/usr/bin/env bash
# zinnia info on cards built here: every container, the header, the records, and the
# format error for a file that is no card.
set -u
prog_dir=$1
zinnia=$prog_dir/zinnia
. "$(dirname "$0")/lib/common.bash"
mkdir -p "$work/CARDS"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]

def record(ticks, type_, payload, label=""):
    r = struct.pack(">ihH", ticks, type_, len(payload)) + payload
    if label is not None:
        r += bytes([len(label)]) + label.encode("latin-1")
        if len(r) % 2:
            r += b"\0"
    return r

def card(name, records, version=b"\x00\x01", background=(0, 0)):
    body = b"".join(records)
    h = bytearray(1084)
    h[0:2] = version
    struct.pack_into(">HHHIIIII", h, 2, 3, 480, 640, 1084 + len(body),
                     background[0], background[1], 20, 24)
    h[28] = len(name)
    h[29:29 + len(name)] = name.encode("latin-1")
    return bytes(h) + body

records = [record(0, 7, b"\x11" * 70, "Front"),
           record(60, 12, b"\x22" * 5, "abc"),
           record(120, 9, b"\x33" * 5, "abcd"),
           record(-30, 0, b"\x44" * 3, None)]
plain = card("Happy Day", records, background=(9000, 5000))
open(f"{work}/happy.zna", "wb").write(plain)
prefix = b"MZ" + bytes(254)
open(f"{work}/happy.exe", "wb").write(prefix + plain + struct.pack(">I", 256))
open(f"{work}/CARDS/!DOUBLE-.CLI", "wb").write(bytes(700) + plain + struct.pack(">I", 700))
open(f"{work}/CARDS/HELLO.MAC", "wb").write(b"!*!* a card for a Macintosh\r\n")
open(f"{work}/little.zna", "wb").write(card("Little", records, version=b"\x01\x00"))
PY

out=$("$zinnia" info --json "$work/happy.zna"); st=$?
check_json plain $st 0 '
assert d["container"] == "plain", d["container"]
assert d["card_file"].endswith("\\happy.zna"), d["card_file"]
assert d["start"] == 0
h = d["header"]
assert (h["version"], h["value2"], h["height"], h["width"]) == (1, 3, 480, 640), h
assert h["index_length"] == 1084 + 84 + 18 + 18 + 11, h["index_length"]
assert h["background"] == {"size": 9000, "offset": 5000}, h["background"]
assert (h["value20"], h["value24"], h["name"]) == (20, 24, "Happy Day"), h
a = d["atoms"]
assert [x["id"] for x in a] == [100, 101, 102, 103], a
assert [x["type"] for x in a] == [7, 12, 9, 0], a
assert [x["offset"] for x in a] == [1084, 1168, 1186, 1204], a
assert [x["step"] for x in a] == [84, 18, 18, 11], a
assert [x["payload_length"] for x in a] == [70, 5, 5, 3], a
assert [x["start_ticks"] for x in a] == [0, 60, 120, -30], a
assert [x["label"] for x in a] == ["Front", "abc", "abcd", ""], a
# The text record is too short for a text element: the card would not open.
assert [e["id"] for e in d["elements"]] == [100, 103], d["elements"]
assert d["editable"] == [100, 103], d["editable"]
assert d["load"] == {"ok": False, "message": "This card failed to load.\n Your disk could be full, or you might have an error on you CD or hard disk."}, d["load"]
' "$out"

out=$("$zinnia" info --json "$work/happy.exe"); st=$?
check_json runnable $st 0 '
assert d["container"] == "runnable" and d["start"] == 256, d
assert [x["offset"] for x in d["atoms"]] == [1340, 1424, 1442, 1460], d["atoms"]
' "$out"

out=$("$zinnia" --drive "C=$work" info --json 'C:\CARDS\HELLO.MAC'); st=$?
check_json stub $st 0 '
assert d["container"] == "stub", d["container"]
assert d["card_file"] == "C:\\CARDS\\!DOUBLE-.CLI", d["card_file"]
assert d["start"] == 700 and d["atoms"][0]["offset"] == 1784, d
' "$out"

out=$("$zinnia" --drive "C=$work" info --json 'C:\CARDS\!DOUBLE-.CLI'); st=$?
check_json mac $st 0 'assert d["container"] == "mac" and d["start"] == 700, d' "$out"

out=$("$zinnia" info --json "$work/little.zna" 2>"$work/err"); st=$?
check_json little-endian $st 1 '
assert d["load"]["ok"] is False
assert d["load"]["message"] == "This card failed to load.\n Make sure you are trying to load a valid Zinnia File.", d["load"]
assert d["header"] is None and d["atoms"] == []
' "$out"
if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q 'This card failed to load' "$work/err"; then
  echo "little-endian: expected one line on standard error, got:"; cat "$work/err"; fail=1
fi

"$zinnia" info --json "$work/nothing.zna" >/dev/null 2>&1; st=$?
[ $st -eq 1 ] || { echo "missing card: exit status $st, expected 1"; fail=1; }

# The plain form: header facts and one line per record.
out=$("$zinnia" info "$work/happy.zna"); st=$?
if [ $st -ne 0 ] || ! printf '%s\n' "$out" | grep -q '^container *plain' ||
   ! printf '%s\n' "$out" | grep -Eq '^ *101 +1168 +12 \(skipped\) +60 +1000 +5 +18 +"abc"' ||
   ! printf '%s\n' "$out" | grep -Eq '^ *100 +1084 +7 picture +0 +0 +70 +84 +"Front"'; then
  echo "plain output:"; printf '%s\n' "$out"; fail=1
fi

for args in "info" "info --json" "info --bogus $work/happy.zna" "info a b"; do
  "$zinnia" $args >/dev/null 2>&1; st=$?
  [ $st -eq 2 ] || { echo "zinnia $args: exit status $st, expected 2"; fail=1; }
done
exit $fail
