// The AVI writer: a direct-mode file checked byte for byte, the stream order when sound
// comes first, queued-mode records on 2048-byte boundaries, the compressor table, and
// sound-only queued output.
#include "movie/NewAVIMovie.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace writertest;

// Sample rates are passed as 16.16 fixed point, with the whole hertz in the upper half.
constexpr DWORD kRate11025 = 11025u << 16;

// Builds expected bytes in little-endian order. Each method appends to `b` and returns the object,
// so a structure can be written as one chain in file order.
struct Le {
  Bytes b;
  // The low byte goes first: 0x310 becomes 10 03 00 00.
  Le& u32(uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
    return *this;
  }
  // Only the low 16 bits of v are kept.
  Le& u16(uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  // Copies exactly four characters and no terminator, so `c` must point to at least four.
  Le& code(const char* c) {
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  Le& add(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  Le& fill(size_t n, uint8_t v = 0) {
    b.insert(b.end(), n, v);
    return *this;
  }
};

// The size field counts the data alone, without the 8 header bytes. No pad byte is added for odd
// data, so whoever passes an odd length has to append one.
Bytes Chunk(const char* id, const Bytes& data) {
  return Le().code(id).u32(uint32_t(data.size())).add(data).b;
}
// A list's size also counts its type code, hence the extra 4. An empty list has size 4, not 0.
Bytes List(const char* type, const Bytes& data) {
  return Le().code("LIST").u32(uint32_t(4 + data.size())).code(type).add(data).b;
}

// One entry of "idx1".
struct Entry {
  std::string id;
  // `offset` counts from the "movi" code at byte 2044, so the first chunk, at 2048, has offset 4.
  // Of the flags, 0x10 marks a key frame.
  uint32_t flags, offset, length;
  bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << e.id << " " << e.flags << " " << e.offset << " " << e.length;
}
// A file without "idx1" gives an empty list. The chunk's `size` includes its 8-byte header, so
// offset + size is its end, and a last entry of fewer than 16 bytes is not read.
std::vector<Entry> Index(const Bytes& file) {
  std::vector<Entry> entries;
  auto idx1 = FindChunk(file, "RIFF:AVI /idx1");
  if (!idx1) return entries;
  for (size_t at = idx1->Body(); at + 16 <= idx1->offset + idx1->size; at += 16)
    entries.push_back(
        {Code(file, at), LE32(file, at + 4), LE32(file, at + 8), LE32(file, at + 12)});
  return entries;
}

// The expected file is put together from the inside out, because the RIFF, "movi" and "JUNK" sizes
// depend on the lengths of the parts they enclose or follow.
TEST(AVIWriter, DirectModeByteForByte) {
  std::string host = TempHostPath("direct.avi");
  Bytes f0 = Pattern(1000, 1), f1 = Pattern(1001, 2), f2 = Pattern(1002, 3);
  Bytes s0 = Pattern(6000, 4), s1 = Pattern(7000, 5);
  {
    // There is no Close here: the end of this scope destroys the writer, and the file has to be
    // complete by then because it is read right after.
    TNewAVIMovie w;
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 64, 48, "CVID", 8, 66666, 1, 8, kRate11025, 0, FALSE));
    // The sound blocks are larger than the buffer (5512 bytes), so each is written at once.
    ASSERT_TRUE(w.AddVideoFrame(f0.data(), 1000, TRUE, 0));
    ASSERT_TRUE(w.AddSoundData(s0.data(), 6000));
    ASSERT_TRUE(w.AddVideoFrame(f1.data(), 1001, FALSE, 0));
    ASSERT_TRUE(w.AddSoundData(s1.data(), 7000));
    ASSERT_TRUE(w.AddVideoFrame(f2.data(), 1002, TRUE, 0));
  }
  Bytes file = ReadHostFile(host);

  // Frames rounded up to 8 bytes with 0x0D; sound as it is.
  Le media;
  media.add(Chunk("00dc", f0)).add(Chunk("01wb", s0));
  media.code("00dc").u32(1008).add(f1).fill(7, 0x0D);
  media.add(Chunk("01wb", s1));
  media.code("00dc").u32(1008).add(f2).fill(6, 0x0D);
  // First byte behind the media. The five chunks take 1008 + 6008 + 1016 + 7008 + 1016 = 16056
  // bytes, so `end` is 18104.
  const uint32_t end = 2048 + uint32_t(media.b.size());

  // The second field is the data rate: 11025 sound bytes a second plus video. The frames hold 3003
  // bytes before rounding, and 3003000000 / 66666 / 3 = 15015, which makes 26040. The product
  // still fits in 32 unsigned bits.
  Le avih;
  avih.u32(66666)
      .u32(11025 + 3003000000u / 66666 / 3)
      .u32(0)
      .u32(0x310)
      .u32(3)
      .u32(0)
      .u32(2)
      .u32(0)
      .u32(64)
      .u32(48)
      .fill(16);
  // Scale over rate is the length of one unit: 33333/500000 s is the 66666 us frame period, and
  // 1/11025 s is one sample. The stream lengths count in these units, 3 frames and 6000 + 7000 =
  // 13000 samples.
  Le vstrh, vstrf, astrh, astrf;
  vstrh.code("vids")
      .code("cvid")
      .u32(0)
      .u16(0)
      .u16(0)
      .u32(0)
      .u32(33333)
      .u32(500000)
      .u32(0)
      .u32(3)
      .u32(0)
      .u32(0xFFFFFFFF)
      .u32(0)
      .fill(16);
  vstrf.u32(40).u32(64).u32(48).u16(1).u16(8).code("cvid").fill(20);
  astrh.code("auds")
      .u32(0)
      .u32(0)
      .u16(0)
      .u16(0)
      .u32(0)
      .u32(1)
      .u32(11025)
      .u32(0)
      .u32(13000)
      .u32(0)
      .u32(0xFFFFFFFF)
      .u32(1)
      .fill(16);
  astrf.u16(1).u16(1).u32(11025).u32(11025).u16(1).u16(8);
  Le hdrl;
  hdrl.add(Chunk("avih", avih.b))
      .add(List("strl", Le().add(Chunk("strh", vstrh.b)).add(Chunk("strf", vstrf.b)).b))
      .add(List("strl", Le().add(Chunk("strh", astrh.b)).add(Chunk("strf", astrf.b)).b))
      .add(Chunk("vedt", Le().u32(1).u32(0).b));
  // Filler that puts the first media chunk at 2048. The "movi" list has to begin at 2036, as its
  // own header takes 12 bytes. The 24 are the RIFF and "hdrl" headers and the 8 is the header of
  // "JUNK"; with 320 bytes of header chunks, 1684 remain.
  size_t junk = 2036 - 24 - hdrl.b.size() - 8;
  hdrl.add(Chunk("JUNK", Bytes(junk, 0)));
  // Each offset is the one before plus that chunk's header and data: 4 + 8 + 1000 = 1012, then
  // 1012 + 8 + 6000 = 7020. The lengths of the second and third frame include their rounding
  // bytes.
  Le idx;
  idx.code("00dc").u32(0x10).u32(4).u32(1000);
  idx.code("01wb").u32(0).u32(1012).u32(6000);
  idx.code("00dc").u32(0).u32(7020).u32(1008);
  idx.code("01wb").u32(0).u32(8036).u32(7000);
  idx.code("00dc").u32(0x10).u32(15044).u32(1008);
  Le expected;
  // The index takes 8 + 5 x 16 = 88 bytes. The RIFF size leaves out its own 8-byte header, so it
  // is 18104 + 88 - 8 = 18184.
  expected.code("RIFF").u32(end + 88 - 8).code("AVI ");
  expected.add(List("hdrl", hdrl.b));
  expected.code("LIST").u32(end - 2044).code("movi").add(media.b);
  expected.add(Chunk("idx1", idx.b));
  ASSERT_EQ(expected.b.size(), size_t(end) + 88);
  ASSERT_EQ(file.size(), expected.b.size());
  // Equal sizes were asserted just before, so the index stays inside both buffers. Comparing byte
  // by byte names the first position that differs instead of printing two whole files.
  for (size_t i = 0; i < file.size(); i++)
    ASSERT_EQ(file[i], expected.b[i]) << "first difference at byte " << i;
}

// The first chunk's data fills 2056 to 8056 and the pad byte is at 8057, so the next header starts
// at 8058. Its index offset is 4 + 8 + 6001 + 1 = 6014, while the size field and the index length
// both stay 6001.
TEST(AVIWriter, OddSoundChunksGetARiffPadByteOutsideTheirSize) {
  TNewAVIMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 0, 0, nullptr, 0, 0, 1, 8, kRate11025,
                               0, FALSE));
  Bytes s0 = Pattern(6001, 1), s1 = Pattern(7, 2);
  ASSERT_TRUE(w.AddSoundData(s0.data(), 6001));
  ASSERT_TRUE(w.AddSoundData(s1.data(), 7));
  Bytes file = CloseMemoryWriter(w).data;
  EXPECT_EQ(Index(file), (std::vector<Entry>{{"00wb", 0, 4, 6001}, {"00wb", 0, 6014, 7}}));
  EXPECT_EQ(LE32(file, 2052), 6001u);
  EXPECT_EQ(file[2056 + 6001], 0);  // the pad byte
  EXPECT_EQ(Code(file, 2058 + 6000), "00wb");
  EXPECT_EQ(Bytes(file.begin() + 2066 + 6000, file.begin() + 2073 + 6000), s1);
}

TEST(AVIWriter, SoundWrittenFirstIsStreamZeroAndListedFirst) {
  TNewAVIMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "cvid", 8, 66666, 1, 8,
                               kRate11025, 0, FALSE));
  // This block is larger than the half-second sound buffer of 5512 bytes, so it reaches the file
  // ahead of the frames. That makes sound stream 0, and the frames' chunk ids begin with 01.
  ASSERT_TRUE(w.AddSoundData(Pattern(6000, 1).data(), 6000));
  ASSERT_TRUE(w.AddVideoFrame(Pattern(16, 2).data(), 16, TRUE, 0));
  ASSERT_TRUE(w.AddVideoFrame(Pattern(16, 3).data(), 16, FALSE, 0));
  Bytes file = CloseMemoryWriter(w).data;
  auto first = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl#0/strh");
  auto second = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl#1/strh");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Code(file, first->Body()), "auds");
  EXPECT_EQ(Code(file, second->Body()), "vids");
  EXPECT_EQ(
      Index(file),
      (std::vector<Entry>{{"00wb", 0, 4, 6000}, {"01dc", 0x10, 6012, 16}, {"01dc", 0, 6036, 16}}));
}

TEST(AVIWriter, FrameRateIsTheExactFractionOfThePeriod) {
  // The period over 1000000 in lowest terms: 24074/1000000 is halved to 12037/500000, and
  // 40000/1000000 comes down to 1/25.
  const std::pair<LONG, std::pair<uint32_t, uint32_t>> cases[] = {
      {24074, {12037, 500000}}, {66666, {33333, 500000}}, {40000, {1, 25}}, {1000000, {1, 1}}};
  for (const auto& [period, scaleRate] : cases) {
    TNewAVIMovie w;
    ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "cvid", 8, period, 0, 0, 0,
                                 0, FALSE));
    ASSERT_TRUE(w.AddVideoFrame("abcdefgh", 8, TRUE, 0));
    Bytes file = CloseMemoryWriter(w).data;
    auto avih = FindChunk(file, "RIFF:AVI /LIST:hdrl/avih");
    auto strh = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl/strh");
    ASSERT_TRUE(avih && strh);
    EXPECT_EQ(LE32(file, avih->Body()), uint32_t(period));  // what our own reader uses
    EXPECT_EQ(LE32(file, strh->Body() + 20), scaleRate.first) << period;
    EXPECT_EQ(LE32(file, strh->Body() + 24), scaleRate.second) << period;
  }
}

TEST(AVIWriter, CompressorTable) {
  struct Case {
    const char* code;
    const char* handler;
    const char* compression;  // as four bytes; "\0\0\0\0" for 0
    const char* chunk;
  };
  const Case cases[] = {
      {"MSVC", "msvc", "CRAM", "00dc"}, {"dib ", "DIB ", "\0\0\0\0", "00db"},
      {"", "DIB ", "\0\0\0\0", "00db"}, {"RT21", "RT21", "RT21", "0021"},
      {"cvid", "cvid", "cvid", "00dc"}, {"iv32", "IV32", "IV32", "00dc"},
      {"IV31", "IV31", "IV31", "00dc"}, {"YVU9", "yvu9", "YVU9", "00dc"},
      {"xyz", "XYZ ", "XYZ ", "00dc"},
  };
  // The code given to the writer need not be what the file holds: handler, bitmap compression and
  // chunk id are chosen separately. "MSVC", for one, gives "msvc", "CRAM" and "00dc", while the
  // unlisted "xyz" is put in upper case and padded with a space.
  for (const Case& c : cases) {
    TNewAVIMovie w;
    ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, c.code, 8, 66666, 0, 0, 0,
                                 0, FALSE));
    ASSERT_TRUE(w.AddVideoFrame("abcdefgh", 8, TRUE, 0));
    Bytes file = CloseMemoryWriter(w).data;
    auto strh = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl/strh");
    auto strf = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl/strf");
    ASSERT_TRUE(strh && strf) << c.code;
    EXPECT_EQ(Code(file, strh->Body() + 4), c.handler) << c.code;
    // The length is passed explicitly because an expected value made of zero bytes would otherwise
    // end at its first character.
    EXPECT_EQ(Code(file, strf->Body() + 16), std::string(c.compression, 4)) << c.code;
    EXPECT_EQ(Code(file, 2048), c.chunk) << c.code;
  }
}

TEST(AVIWriter, PaletteFollowsTheBitmapHeader) {
  TNewAVIMovie w;
  Bytes palette = Pattern(1024, 9);
  w.SetPalette(palette.data());
  ASSERT_TRUE(
      w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "dib ", 8, 66666, 0, 0, 0, 0, FALSE));
  ASSERT_TRUE(w.AddVideoFrame(Pattern(512, 1).data(), 512, TRUE, 0));
  Bytes file = CloseMemoryWriter(w).data;
  auto strf = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl/strf");
  ASSERT_TRUE(strf);
  // 8 bytes of chunk header, 40 of bitmap header and 256 palette entries of 4 bytes. The palette
  // therefore begins 40 bytes into the body.
  EXPECT_EQ(strf->size, 8u + 40 + 1024);
  EXPECT_EQ(Bytes(file.begin() + long(strf->Body() + 40), file.begin() + long(strf->Body() + 1064)),
            palette);
}

// The records of a queued-mode file, in file order.
struct Record {
  // Where the record's "LIST" code stands in the file. `chunks` keeps the ids inside the record in
  // order, padding included.
  uint32_t position;
  std::vector<std::string> chunks;
};
// Walks the "movi" list from record to record and stops at the first thing that is not a "rec "
// list, so a damaged layout shows up as too few records.
std::vector<Record> Records(const Bytes& file) {
  std::vector<Record> records;
  auto movi = FindChunk(file, "RIFF:AVI /LIST:movi");
  if (!movi) return records;
  for (size_t at = movi->offset + 12; at + 12 <= movi->offset + movi->size;) {
    size_t size = LE32(file, at + 4);
    if (Code(file, at) != "LIST" || Code(file, at + 8) != "rec ") break;
    Record r{uint32_t(at), {}};
    for (size_t c = at + 12; c + 8 <= at + 8 + size;) {
      size_t n = LE32(file, c + 4);
      r.chunks.push_back(Code(file, c));
      // Chunks with an odd length are followed by a pad byte that their size does not count.
      // Without this step the next id would be read one byte early.
      c += 8 + n + (n & 1);
    }
    records.push_back(r);
    at += 8 + size;
  }
  return records;
}

TEST(AVIWriter, QueuedRecordsLeadWithSoundAndStartOnSectorBoundaries) {
  // 15 frames per second, 11025 Hz 8-bit mono: 735 bytes of sound per record, three
  // quarters of a second (8268 bytes) ahead of the video.
  TNewAVIMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "cvid", 8, 66666, 1, 8,
                               kRate11025, 0, TRUE));
  Bytes frames, sound;
  for (int i = 0; i < 60; i++) {
    Bytes f = Pattern(size_t(500 + i), uint8_t(i)), s = Pattern(735, uint8_t(3 * i));
    ASSERT_TRUE(w.AddVideoFrame(f.data(), LONG(f.size()), i % 10 == 0, 0));
    ASSERT_TRUE(w.AddSoundData(s.data(), LONG(s.size())));
    frames.insert(frames.end(), f.begin(), f.end());
    sound.insert(sound.end(), s.begin(), s.end());
  }
  EXPECT_EQ(w.GetSoundChunkSize(), 735);
  Bytes file = CloseMemoryWriter(w).data;
  ASSERT_FALSE(file.empty());
  // 11 x 735 = 8085 falls short of 8268, while 12 x 735 = 8820 passes it.
  EXPECT_EQ(w.GetInitialFrames(), 12);  // 12 x 735 is the first multiple past 8268
  auto avih = FindChunk(file, "RIFF:AVI /LIST:hdrl/avih");
  auto astrh = FindChunk(file, "RIFF:AVI /LIST:hdrl/LIST:strl#1/strh");
  ASSERT_TRUE(avih && astrh);
  EXPECT_EQ(LE32(file, avih->Body() + 20), 12u);
  EXPECT_EQ(LE32(file, astrh->Body() + 16), 12u);
  // The frame total leaves out the 12 leading records that hold sound only.
  EXPECT_EQ(LE32(file, avih->Body() + 16), 60u);

  std::vector<Record> records = Records(file);
  // Guards the fixed indexes below and makes sure that some records with frames get checked too.
  ASSERT_GT(records.size(), 13u);
  EXPECT_EQ(records[0].position, 2048u);
  // It is the record's first chunk that lies on the boundary, behind the 12-byte list header: a
  // record at 4084 has its chunk at 4096. Record 0 is left out because it starts at 2048 itself.
  for (size_t i = 1; i < records.size(); i++)
    EXPECT_EQ((records[i].position + 12) % 2048, 0u) << "record " << i;
  for (size_t i = 0; i < 12; i++)
    EXPECT_EQ(records[i].chunks, (std::vector<std::string>{"01wb", "JUNK"})) << i;
  // Frame, sound if there is some left, then padding. Sound runs 12 records ahead of the video and
  // so ends first, which leaves the last frames with two chunks.
  for (size_t i = 12; i < records.size(); i++) {
    ASSERT_GE(records[i].chunks.size(), 2u);
    EXPECT_EQ(records[i].chunks.front(), "00dc") << i;
    EXPECT_LE(records[i].chunks.size(), 3u) << i;
    EXPECT_EQ(records[i].chunks.back(), "JUNK") << i;
  }

  // The index lists every record (as a list without time) and every chunk; the chunks'
  // data read through it is what went in.
  Bytes framesBack, soundBack;
  size_t recs = 0;
  for (const Entry& e : Index(file)) {
    size_t at = e.offset + 2044;
    EXPECT_EQ(Code(file, at), e.id == "rec " ? "LIST" : e.id);
    if (e.id == "rec ") {
      EXPECT_EQ(e.flags, 0x101u);
      EXPECT_EQ(e.length, LE32(file, at + 4));
      recs++;
      continue;
    }
    EXPECT_EQ(LE32(file, at + 4), e.length);
    // Whatever is not a frame goes to the sound, so an indexed padding chunk would spoil the
    // comparison below.
    Bytes& to = e.id == "00dc" ? framesBack : soundBack;
    to.insert(to.end(), file.begin() + long(at + 8), file.begin() + long(at + 8 + e.length));
  }
  EXPECT_EQ(recs, records.size());
  EXPECT_EQ(framesBack, frames);
  EXPECT_EQ(soundBack, sound);
}

TEST(AVIWriter, QueuedSoundWithoutVideoFinishes) {
  // No frame period: the sound of one frame would be nothing and the records would never
  // empty the queue. Half a second of sound per record instead.
  TNewAVIMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 0, 0, nullptr, 0, 0, 1, 8, kRate11025,
                               0, TRUE));
  Bytes sound;
  // Blocks of 1000 bytes do not divide evenly into records of 5512, so the writer has to cut them
  // anew. That is why only the joined sound is compared.
  for (int i = 0; i < 20; i++) {
    Bytes s = Pattern(1000, uint8_t(i));
    ASSERT_TRUE(w.AddSoundData(s.data(), 1000));
    sound.insert(sound.end(), s.begin(), s.end());
  }
  EXPECT_EQ(w.GetSoundChunkSize(), 5512);
  EXPECT_FALSE(w.AddVideoFrame("abcd", 4, TRUE, 0));  // no period: no frames
  Bytes file = CloseMemoryWriter(w).data;
  Bytes back;
  for (const Entry& e : Index(file)) {
    if (e.id != "00wb") continue;
    EXPECT_LE(e.length, 5512u);
    // 2052 is the "movi" code's position, 2044, plus the 8-byte chunk header, so the copy starts
    // at the data.
    back.insert(back.end(), file.begin() + long(e.offset + 2052),
                file.begin() + long(e.offset + 2052 + e.length));
  }
  EXPECT_EQ(back, sound);
  auto avih = FindChunk(file, "RIFF:AVI /LIST:hdrl/avih");
  ASSERT_TRUE(avih);
  EXPECT_EQ(LE32(file, avih->Body() + 24), 1u);  // one stream
}

}  // namespace
