#!/usr/bin/env bash
# zinnia movie info and convert on movies written by ffmpeg, checked with ffprobe and
# ffmpeg's own demuxers: conversions keep every frame and every sound byte.
set -u
prog_dir=$1
zinnia="$prog_dir/zinnia"
if ! command -v ffmpeg >/dev/null || ! command -v ffprobe >/dev/null || ! command -v jq >/dev/null; then
  echo "skipped: ffmpeg, ffprobe or jq is not installed"
  exit 0
fi
. "$(dirname "$0")/lib/common.bash"
# Frames (each one, in order) and sound (as one stream) as ffmpeg copies them out.
frames_of() { ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 "$1"; }
video_bytes() { ffmpeg -nostdin -v error -i "$1" -map 0:v -c copy -f rawvideo - | md5sum; }
sound_bytes() { ffmpeg -nostdin -v error -i "$1" -map 0:a -c copy -f u8 - | md5sum; }
same_frames() { [ "$(frames_of "$1")" = "$(frames_of "$2")" ] && [ "$(video_bytes "$1")" = "$(video_bytes "$2")" ]; }
same_sound() { [ "$(sound_bytes "$1")" = "$(sound_bytes "$2")" ]; }

ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=15:duration=2 \
  -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 -c:v cinepak -c:a pcm_u8 "$work/in.avi" || exit 1
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=15:duration=2 \
  -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 -c:v cinepak -c:a pcm_u8 \
  -f mov -movflags +faststart "$work/fast.mov" || exit 1

# movie info --json: the parameters and every sample in reading order.
"$zinnia" movie info --json "$work/in.avi" >"$work/in.json"
check_that "movie info --json succeeds" test $? -eq 0
check_that "movie info --json format and counts" jq -e '
  .format == "avi" and .width == 160 and .height == 120 and .compressor == "cvid" and
  .us_per_frame == 66666 and .bit_depth == 24 and .channels == 1 and .bits_per_sample == 8 and
  .sample_rate == 1445068800 and .frame_count == 30 and
  ([.samples[] | select(.kind == "video")] | length) == 30 and
  ([.samples[] | select(.kind == "sound") | .size] | add) == 44100 and
  .samples[0] == {"kind": "video", "size": .samples[0].size, "key": true}' "$work/in.json" >/dev/null
check_that "movie info frame sizes are ffprobe's" \
  test "$(jq -r '.samples[] | select(.kind == "video") | .size' "$work/in.json")" = "$(frames_of "$work/in.avi")"
"$zinnia" movie info "$work/in.avi" >"$work/in.txt"
check_that "plain movie info names the format" grep -q "AVI file" "$work/in.txt"

# --range: the movie atom of a faststart file, at its offset in the file.
moov_at=$(grep -obUa moov "$work/fast.mov" | head -n 1 | cut -d: -f1)
moov_at=$((moov_at - 4))
moov_size=$(od -An -tu1 -j "$moov_at" -N4 "$work/fast.mov" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
"$zinnia" movie info --json "$work/fast.mov" --range "$moov_at:$moov_size" >"$work/range.json"
check_that "movie info --range opens the movie atom alone" jq -e '.format == "quicktime" and .frame_count == 30' "$work/range.json" >/dev/null
status_is 1 "a range the atoms do not fill" "$zinnia" movie info "$work/fast.mov" --range "$moov_at:$((moov_size + 1))"

# AVI -> QuickTime -> AVI keeps every sample; ffprobe reads what the writers wrote.
check_that "convert avi to mov" "$zinnia" movie convert "$work/in.avi" "$work/mid.mov" --creation-time 0
check_that "ffprobe reads the QuickTime movie" \
  test "$(ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height -of csv=p=0 "$work/mid.mov")" = "cinepak,160,120"
check_that "the QuickTime movie has every frame" same_frames "$work/in.avi" "$work/mid.mov"
check_that "the QuickTime movie has all the sound" same_sound "$work/in.avi" "$work/mid.mov"
mvhd=$(grep -obUa mvhd "$work/mid.mov" | head -n 1 | cut -d: -f1)
check_that "--creation-time 0 is stored as the movie's creation time" \
  test "$(od -An -tx1 -j $((mvhd + 8)) -N4 "$work/mid.mov" | tr -d ' ')" = "7c254000"
# Back to AVI in queued mode: RIFF framing keeps every frame exactly as it was.
check_that "convert mov to avi" "$zinnia" movie convert "$work/mid.mov" "$work/back.avi" --interleave
check_that "the round trip keeps every frame" same_frames "$work/in.avi" "$work/back.avi"
check_that "the round trip keeps the sound" same_sound "$work/in.avi" "$work/back.avi"
"$zinnia" movie info --json "$work/back.avi" >"$work/back.json"
check_that "the round trip keeps the frames' sizes and key flags" test \
  "$(jq -c '[.samples[] | select(.kind == "video")]' "$work/in.json")" = \
  "$(jq -c '[.samples[] | select(.kind == "video")]' "$work/back.json")"
# AVI output is queued unless --direct is given: outside decoders take every frame.
check_that "convert mov to avi without a mode" "$zinnia" movie convert "$work/mid.mov" "$work/plain.avi"
check_that "the AVI is interleaved: records of frame and sound" env LC_ALL=C grep -qaP 'LIST[\s\S]{4}rec ' "$work/plain.avi"
decoded=$(ffmpeg -nostdin -v error -i "$work/plain.avi" -map 0:v -f framemd5 - 2>"$work/decode.err" | grep -vc '^#')
check_that "ffmpeg decodes all 30 frames of the AVI without a complaint ($decoded, $(head -c 300 "$work/decode.err"))" \
  test "$decoded" -eq 30 -a ! -s "$work/decode.err"
status_is 2 "--interleave with --direct" "$zinnia" movie convert "$work/mid.mov" "$work/x.avi" --interleave --direct
# In direct mode the AVI writer rounds each frame chunk up to a multiple of 8 bytes.
check_that "convert mov to a direct-mode avi" "$zinnia" movie convert "$work/mid.mov" "$work/direct.avi" --direct
check_that "the direct-mode AVI keeps the sound" same_sound "$work/in.avi" "$work/direct.avi"
"$zinnia" movie info --json "$work/direct.avi" >"$work/direct.json"
check_that "the direct-mode AVI has each frame, rounded up to 8 bytes" test \
  "$(jq -c '[.samples[] | select(.kind == "video") | {size: (((.size + 7) / 8 | floor) * 8), key}]' "$work/in.json")" = \
  "$(jq -c '[.samples[] | select(.kind == "video") | {size, key}]' "$work/direct.json")"

# ffmpeg's QuickTime (faststart) into an interleaved AVI, and the sound into WAV.
check_that "convert mov to an interleaved avi" "$zinnia" movie convert "$work/fast.mov" "$work/inter.avi" --interleave
check_that "the interleaved AVI has every frame" same_frames "$work/fast.mov" "$work/inter.avi"
check_that "the interleaved AVI has all the sound" same_sound "$work/fast.mov" "$work/inter.avi"
check_that "convert avi to wav" "$zinnia" movie convert "$work/in.avi" "$work/out.wav"
check_that "the WAV file holds the sound" same_sound "$work/in.avi" "$work/out.wav"
check_that "the WAV file has no video" test -z "$(frames_of "$work/out.wav")"

# Exit statuses.
status_is 2 "movie without a subcommand" "$zinnia" movie
status_is 2 "movie info without a file" "$zinnia" movie info --json
status_is 2 "movie info of an unknown kind" "$zinnia" movie info "$work/in.json"
status_is 2 "movie info with a bad range" "$zinnia" movie info "$work/fast.mov" --range 12
status_is 2 "movie convert with one file" "$zinnia" movie convert "$work/in.avi"
status_is 2 "movie convert with a bad creation time" "$zinnia" movie convert "$work/in.avi" "$work/x.mov" --creation-time soon
status_is 1 "movie info of a missing file" "$zinnia" movie info "$work/none.avi"
head -c 3000 "$work/mid.mov" >"$work/cut3000.mov"
status_is 1 "movie info of a movie cut before its movie atom" "$zinnia" movie info "$work/cut3000.mov"
cp "$work/in.avi" "$work/in.copy"
status_is 1 "convert onto its own input" "$zinnia" movie convert "$work/in.avi" "$work/in.avi"
check_that "the refused conversion left its input alone" cmp -s "$work/in.avi" "$work/in.copy"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=15:duration=1 -an -c:v cinepak "$work/silent.avi"
status_is 1 "convert a movie without sound to WAV" "$zinnia" movie convert "$work/silent.avi" "$work/x.wav"
check_that "no WAV file is left behind" test ! -e "$work/x.wav"
# Damaged movies are refused with the reason; a movie that is only cut short is shown as
# far as it goes, says "complete": false, and is not converted.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
open(f"{work}/empty.mov", "wb").close()
mvhd = struct.pack(">I4s", 108, b"mvhd") + bytes(100)
open(f"{work}/notrack.mov", "wb").write(struct.pack(">I4s", 8 + len(mvhd), b"moov") + mvhd)
def wav(channels, data, claimed=None):
    fmt = struct.pack("<HHIIHH", 1, channels, 11025, 11025 * channels, channels, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
    body += b"data" + struct.pack("<I", len(data) if claimed is None else claimed) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
open(f"{work}/channels.wav", "wb").write(wav(65535, bytes(64)))
open(f"{work}/half.wav", "wb").write(wav(1, bytes(3000), claimed=6000))
avi = bytearray(open(f"{work}/in.avi", "rb").read())
strf = avi.find(b"strf")
wide = bytearray(avi)
struct.pack_into("<I", wide, strf + 8 + 4, 0x7FFFFFFF)
open(f"{work}/wide.avi", "wb").write(wide)
idx = avi.find(b"idx1") + 8
past = bytearray(avi)
struct.pack_into("<I", past, idx + 16 * 5 + 8, 0x7FFF0000)
open(f"{work}/past.avi", "wb").write(past)
topdown = bytearray(avi)
struct.pack_into("<i", topdown, strf + 8 + 8, -120)
open(f"{work}/topdown.avi", "wb").write(topdown)
huge = bytearray(avi)
struct.pack_into("<I", huge, idx + 16 * 3 + 12, 100 << 20)
open(f"{work}/huge.avi", "wb").write(huge)
PY
refused() {  # refused FILE REASON: movie info and convert say REASON, exit 1, write nothing
  local file=$1 reason=$2
  "$zinnia" movie info --json "$work/$file" >/dev/null 2>"$work/stderr"
  local got=$?
  check_that "movie info refuses $file (status $got): $(cat "$work/stderr")" test $got -eq 1
  check_that "movie info says why for $file: $(cat "$work/stderr")" grep -qF "$reason" "$work/stderr"
  "$zinnia" movie convert "$work/$file" "$work/refused.avi" >/dev/null 2>"$work/stderr"
  got=$?
  check_that "convert refuses $file (status $got)" test $got -eq 1
  check_that "convert of $file leaves no file" test ! -e "$work/refused.avi"
}
refused empty.mov "no movie atom ('moov') in the 0 bytes at 0"
refused notrack.mov "the movie atom holds no video or sound track"
refused channels.wav "chunk 'fmt ' at 12: 65535 sound channels"
refused wide.avi "a frame of 2147483647 x 120 pixels"
refused huge.avi "a frame of 104857600 bytes is larger than the 64 MB a frame may have"
# Frames stored top down: the reader takes them, the writers do not, and say so.
"$zinnia" movie convert "$work/topdown.avi" "$work/topdown.mov" 2>"$work/stderr"
check_that "convert of top-down frames is refused (status $?)" test ! -e "$work/topdown.mov"
check_that "and the reason is named: $(cat "$work/stderr")" grep -qF "the frames are stored top-down (a negative height), which the writers do not take" "$work/stderr"
for cut in half.wav past.avi; do
  "$zinnia" movie info --json "$work/$cut" >"$work/cut.json" 2>"$work/stderr"
  got=$?
  check_that "movie info shows $cut as far as it goes (status $got): $(cat "$work/stderr")" test $got -eq 0
  check_that "$cut is not complete" jq -e '.complete == false' "$work/cut.json" >/dev/null
  check_that "stderr says where $cut stops: $(cat "$work/stderr")" grep -q "cut short" "$work/stderr"
  "$zinnia" movie convert "$work/$cut" "$work/cut.mov" >/dev/null 2>&1
  check_that "convert refuses $cut" test $? -eq 1
  check_that "convert of $cut leaves no file" test ! -e "$work/cut.mov"
done
"$zinnia" movie info --json "$work/half.wav" 2>/dev/null >"$work/half.json"
check_that "the WAV cut in half lists the bytes it has" jq -e '([.samples[].size] | add) == 3000' "$work/half.json" >/dev/null
"$zinnia" movie info --json "$work/past.avi" 2>/dev/null >"$work/past.json"
check_that "the AVI lists the samples before the one past the end" jq -e '(.samples | length) == 5' "$work/past.json" >/dev/null
"$zinnia" movie info "$work/a|b.avi" 2>"$work/stderr"
check_that "a path with | is named as such: $(cat "$work/stderr")" grep -q "holds a character a DOS path cannot" "$work/stderr"
# A full disk, made up by the file layer: the conversion fails, says so, and the file that
# stood at OUT is still there, with nothing beside it.
size=$(stat -c %s "$work/mid.mov")
for fault in write:0 write:$((size / 2)) write:$((size - 8)) close:0; do
  mkdir -p "$work/full"
  echo "old file" >"$work/full/out.mov"
  MIRABEL_FILE_FAULT=$fault "$zinnia" movie convert "$work/in.avi" "$work/full/out.mov" >/dev/null 2>"$work/stderr"
  status=$?
  check_that "a conversion onto a full disk ($fault) fails: status $status" test $status -eq 1
  check_that "and says why ($fault): $(cat "$work/stderr")" grep -qE "the disk is full|writing to the disk failed" "$work/stderr"
  check_that "the old file stays ($fault)" test "$(cat "$work/full/out.mov")" = "old file"
  check_that "nothing is left beside it ($fault)" test "$(ls "$work/full")" = "out.mov"
  rm -rf "$work/full"
done
# Outputs that cannot be written say what is wrong.
mkdir "$work/adir.avi"
"$zinnia" movie convert "$work/in.avi" "$work/adir.avi" 2>"$work/stderr"
check_that "an output that is a folder: $(cat "$work/stderr")" grep -q "it is a folder" "$work/stderr"
"$zinnia" movie convert "$work/in.avi" "$work/nosuch/out.avi" 2>"$work/stderr"
check_that "an output in a missing folder: $(cat "$work/stderr")" grep -q "folder it would go into does not exist" "$work/stderr"
# A real full disk where the test may mount a small tmpfs (as root).
mkdir "$work/tmpfs"
if mount -t tmpfs -o size=100k tmpfs "$work/tmpfs" 2>/dev/null; then
  echo "old file" >"$work/tmpfs/out.mov"
  "$zinnia" movie convert "$work/in.avi" "$work/tmpfs/out.mov" >/dev/null 2>"$work/stderr"
  status=$?
  check_that "a conversion onto a full tmpfs fails: status $status, $(cat "$work/stderr")" \
    test $status -eq 1 -a "$(grep -c "the disk is full" "$work/stderr")" -eq 1
  check_that "the old file on the tmpfs stays" test "$(cat "$work/tmpfs/out.mov")" = "old file"
  check_that "nothing is left beside it on the tmpfs" test "$(ls "$work/tmpfs")" = "out.mov"
  umount "$work/tmpfs"
fi
exit $fail
