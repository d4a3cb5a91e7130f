// TQuickTimeMovie on movies built here atom by atom.
#include "movie/QuickTimeMovie.h"
#include "reader_fixtures.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace readerfix;

namespace {

class QtProbe : public TQuickTimeMovie {
 public:
  using TMovie::m_lExtraSamples;
  using TMovie::m_lFramesPerSecond;
  using TMovie::m_lSamplesPerFrame;
};

// Frames of 100, 101 ... bytes, then sound chunks of 8-bit mono samples, laid out in
// one "mdat" that starts at `mdatAt`; the chunk offsets are those of the file as built
// (before any base).
struct Media {
  std::vector<Bytes> frames;
  std::vector<Bytes> sound;
  std::vector<uint32_t> frameOffsets, soundOffsets;
  Bytes mdat;
  Bytes Sound() const {
    Bytes all;
    for (const Bytes& s : sound) Append(all, s);
    return all;
  }
};

Media MakeMedia(size_t frames, const std::vector<uint32_t>& soundChunks, uint32_t mdatAt = 0) {
  Media m;
  Mdat mdat(mdatAt);
  for (size_t i = 0; i < frames; ++i) {
    m.frames.push_back(Pattern(100 + i, uint8_t(i)));
    m.frameOffsets.push_back(mdat.Place(m.frames.back()));
  }
  for (size_t i = 0; i < soundChunks.size(); ++i) {
    m.sound.push_back(Pattern(soundChunks[i], uint8_t(0x80 + i)));
    m.soundOffsets.push_back(mdat.Place(m.sound.back()));
  }
  m.mdat = mdat.Finish();
  return m;
}

std::vector<uint32_t> SizesOf(const std::vector<Bytes>& blocks) {
  std::vector<uint32_t> sizes;
  for (const Bytes& b : blocks) sizes.push_back(uint32_t(b.size()));
  return sizes;
}

// A movie of the writer's kind: scale 600, frames of 40 units (15 per second).
QtMovie StandardMovie(const Media& m, std::optional<std::vector<uint32_t>> keys = {}) {
  QtMovie movie;
  movie.timeScale = 600;
  movie.duration = 40 * uint32_t(m.frames.size());
  if (!m.sound.empty()) movie.tracks.push_back(SoundTrack(m.soundOffsets, SizesOf(m.sound)));
  if (!m.frames.empty())
    movie.tracks.push_back(VideoTrack(m.frameOffsets, SizesOf(m.frames), 40, std::move(keys)));
  return movie;
}

Bytes FileOf(const Media& m, const QtMovie& movie) {
  Bytes file = m.mdat;
  Append(file, MoovAtom(movie));
  return file;
}

bool OpenWhole(TQuickTimeMovie& reader, const std::string& path, const Bytes& file) {
  return reader.Open(path.c_str(), 0, LONG(file.size()), 0);
}

}  // namespace

TEST(QuickTimeReader, FramesAndSoundComeOutInPresentationOrderWithTheMovieParameters) {
  Media m = MakeMedia(5, {500});
  Bytes file = FileOf(m, StandardMovie(m));
  std::string path = WriteTemp("a.mov", file);
  TQuickTimeMovie reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));

  short w = 0, h = 0;
  reader.GetFrameSize(&w, &h);
  char fcc[5];
  reader.GetCompressor(fcc);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_STREQ(fcc, "cvid");
  EXPECT_EQ(reader.GetBitDepth(), 24);
  EXPECT_EQ(reader.GetMicroSecPerFrame(), 66666);
  EXPECT_EQ(reader.GetChannels(), 1);
  EXPECT_EQ(reader.GetBitsPerSample(), 8);
  EXPECT_EQ(reader.GetSampleRate(), 22050u << 16);
  EXPECT_EQ(reader.GetFrameCount(), 5);
  EXPECT_EQ(reader.GetSoundChunkCount(), 1);
  // 22050 bytes of sound a second, and 510 video bytes over 5 frames of 66666 us.
  EXPECT_EQ(reader.GetDataRate(), 22050 + 7650 / 5);

  // The sound chunk at time 0 comes after the frame at time 0.
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "V100K S500 V101K V102K V103K V104K");
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[0].data, m.frames[0]);
  EXPECT_EQ(pieces[1].data, m.sound[0]);
  EXPECT_EQ(pieces[5].data, m.frames[4]);
  EXPECT_FALSE(reader.HadReadError());
}

// A long sound chunk goes out in 44100-byte pieces before the next frame, wherever the
// movie lies in its file.
TEST(QuickTimeReader, LongSoundChunkInPiecesAtEveryBase) {
  struct Case {
    const char* name;
    uint32_t junk;   // bytes in front of the movie
    LONG start;      // Open's lMovieStart
    LONG base;       // Open's lBase
    bool absolute;   // chunk offsets count from the start of the whole file
  } cases[] = {
      {"alone", 0, 0, 0, false},
      {"shifted by the base", 1000, 0, 1000, false},
      {"inside a card", 1000, 1000, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Media m = MakeMedia(2, {100000}, c.absolute ? c.junk : 0);
    Bytes movie = FileOf(m, StandardMovie(m));
    Bytes file = Pattern(c.junk, 0x33);
    Append(file, movie);
    std::string path = WriteTemp("long.mov", file);
    TQuickTimeMovie reader;
    ASSERT_TRUE(reader.Open(path.c_str(), c.start, LONG(movie.size()), c.base));
    std::vector<Piece> pieces = ReadAll(reader);
    EXPECT_EQ(Summary(pieces), "V100K S44100 S44100 S11800 V101K");
    ASSERT_EQ(pieces.size(), 5u);
    Bytes sound;
    for (int i = 1; i <= 3; ++i) Append(sound, pieces[i].data);
    EXPECT_EQ(sound, m.sound[0]);
    EXPECT_EQ(pieces[4].data, m.frames[1]);
  }
}

TEST(QuickTimeReader, FrameWithSoundGivesEachFrameItsShare) {
  // 15 frames per second at 22050 Hz: 1470 samples a frame, 7349 in all, in two chunks
  // so that one share crosses from one chunk into the next.
  Media m = MakeMedia(5, {3000, 4349});
  Bytes file = FileOf(m, StandardMovie(m));
  std::string path = WriteTemp("share.mov", file);
  TQuickTimeMovie reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  std::vector<uint8_t> frame(size_t(reader.GetLargestSample()));
  std::vector<uint8_t> sound(size_t(reader.GetLargestSoundShare()));
  std::vector<LONG> shares;
  Bytes allSound;
  LONG frameSize = 0, soundSize = 0;
  WORD key = 0;
  for (size_t i = 0; reader.ReadFrameWithSound(frame.data(), &frameSize, &key, sound.data(), &soundSize); ++i) {
    ASSERT_LT(i, m.frames.size());
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + frameSize), m.frames[i]);
    EXPECT_EQ(key, 1);
    shares.push_back(soundSize);
    allSound.insert(allSound.end(), sound.begin(), sound.begin() + soundSize);
  }
  EXPECT_EQ(shares, (std::vector<LONG>{1470, 1470, 1470, 1470, 1469}));
  EXPECT_EQ(allSound, m.Sound());
}

TEST(QuickTimeReader, SoundOnlyMovieHasNoFramePeriodAndHandsOutTheSound) {
  Media m = MakeMedia(0, {3000, 2000});
  QtMovie movie = StandardMovie(m);
  movie.timeScale = 22050;
  movie.duration = 5000;
  Bytes file = FileOf(m, movie);
  std::string path = WriteTemp("sound.mov", file);
  QtProbe reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  EXPECT_EQ(reader.GetMicroSecPerFrame(), 0);
  EXPECT_EQ(reader.m_lSamplesPerFrame, 0);
  EXPECT_EQ(reader.m_lFramesPerSecond, 0);
  EXPECT_EQ(reader.GetFrameCount(), 0);
  EXPECT_EQ(Summary(ReadAll(reader)), "S3000 S2000");
  BYTE frame[16], sound[16];
  LONG fs = 0, ss = 0;
  WORD key = 0;
  EXPECT_FALSE(reader.ReadFrameWithSound(frame, &fs, &key, sound, &ss));
}

TEST(QuickTimeReader, EditListsSelectAndShiftMedia) {
  // Six frames of 40 units, key frames 1 and 4; sound chunks of 22050 samples each.
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, int32_t>> videoEdits, soundEdits;
    uint32_t movieDuration;
    const char* expected;
  } cases[] = {
      {"no edit list", {}, {}, 240, "V100K S22050 V101 V102 V103K V104 V105 S22050"},
      {"one edit over the whole movie", {{240, 0}}, {{240, 0}}, 240,
       "V100K S22050 V101 V102 V103K V104 V105 S22050"},
      {"starting between key frames repeats the next key frame", {{160, 80}}, {}, 240,
       "V103K S22050 V103K V104 V105 S22050"},
      {"an empty edit delays the frames", {{600, -1}, {240, 0}}, {}, 840,
       "S22050 V100K S22050 V101 V102 V103K V104 V105"},
      {"an edit ending early drops the last frames", {{100, 0}}, {}, 240,
       "V100K S22050 V101 V102 S22050"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Media m = MakeMedia(6, {22050, 22050});
    QtMovie movie = StandardMovie(m, std::vector<uint32_t>{1, 4});
    movie.duration = c.movieDuration;
    movie.tracks[0].edits = c.soundEdits;
    movie.tracks[1].edits = c.videoEdits;
    Bytes file = FileOf(m, movie);
    std::string path = WriteTemp("edit.mov", file);
    TQuickTimeMovie reader;
    ASSERT_TRUE(OpenWhole(reader, path, file));
    EXPECT_EQ(Summary(ReadAll(reader)), c.expected);
  }
}

TEST(QuickTimeReader, SoundEditsCutChunksAtTheEditedRange) {
  // Two chunks of 8000 samples; movie scale 600, so 300 units are 11025 samples.
  struct Case {
    const char* name;
    int32_t mediaTime;
    const char* expected;
    size_t from, to;  // the sound bytes handed out
  } cases[] = {
      {"cut at both ends", 1000, "S7000 S4025", 1000, 12025},
      {"a chunk ending where the range starts holds none of it", 8000, "S8000", 8000, 16000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Media m = MakeMedia(0, {8000, 8000});
    QtMovie movie = StandardMovie(m);
    movie.duration = 300;
    movie.tracks[0].edits = {{300, c.mediaTime}};
    Bytes file = FileOf(m, movie);
    std::string path = WriteTemp("soundedit.mov", file);
    TQuickTimeMovie reader;
    ASSERT_TRUE(OpenWhole(reader, path, file));
    std::vector<Piece> pieces = ReadAll(reader);
    EXPECT_EQ(Summary(pieces), c.expected);
    Bytes got;
    for (const Piece& p : pieces) Append(got, p.data);
    Bytes all = m.Sound();
    EXPECT_EQ(got, Bytes(all.begin() + c.from, all.begin() + std::min(c.to, all.size())));
  }
}

TEST(QuickTimeReader, SampleTablesInRunsOfChunksAndKeyFrames) {
  // Six frames in chunks of 2, 2 and 1 + 1 (three "stsc" runs), sizes from "stsz";
  // key frames from "stss".
  Media m = MakeMedia(6, {});
  QtMovie movie = StandardMovie(m, std::vector<uint32_t>{1, 5});
  QtTrack& v = movie.tracks[0];
  v.chunkOffsets = {m.frameOffsets[0], m.frameOffsets[2], m.frameOffsets[4], m.frameOffsets[5]};
  v.stsc = {{1, 2, 1}, {3, 1, 1}};
  Bytes file = FileOf(m, movie);
  std::string path = WriteTemp("runs.mov", file);
  TQuickTimeMovie reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "V100K V101 V102 V103 V104K V105");
  ASSERT_EQ(pieces.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(pieces[i].data, m.frames[i]) << i;
}

TEST(QuickTimeReader, TracksOfOtherKindsAndOtherAtomsAreSkipped) {
  QtTrack text;
  text.handler = "text";  // no usable tables: reading it as video would fail
  text.descriptions = 2;
  // Around the movie: the atoms other writers put there ("ftyp", "wide", "free").
  Bytes file = Atom("ftyp", Bytes{'q', 't', ' ', ' ', 0, 0, 2, 0});
  Append(file, Atom("wide", {}));
  Media m = MakeMedia(3, {1000}, uint32_t(file.size()));
  QtMovie movie = StandardMovie(m);
  movie.tracks.push_back(text);
  Append(file, m.mdat);
  Append(file, MoovAtom(movie));
  Append(file, Atom("free", Bytes(5)));
  std::string path = WriteTemp("skip.mov", file);
  TQuickTimeMovie reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  EXPECT_EQ(Summary(ReadAll(reader)), "V100K S1000 V101K V102K");
}

TEST(QuickTimeReader, MovieAtomFirstIsReadAsWell) {
  // The chunk offsets point behind the movie atom, as after a "faststart" rewrite.
  Media probe = MakeMedia(3, {700});
  Bytes moovSize = MoovAtom(StandardMovie(probe));
  Media m = MakeMedia(3, {700}, uint32_t(moovSize.size()));
  Bytes file = MoovAtom(StandardMovie(m));
  ASSERT_EQ(file.size(), moovSize.size());
  Append(file, m.mdat);
  std::string path = WriteTemp("first.mov", file);
  TQuickTimeMovie reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "V100K S700 V101K V102K");
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1].data, m.sound[0]);
}

// Other writers store a language code after the media duration; media timelines still
// start at 0, so the order and the frames are the same as without it.
TEST(QuickTimeReader, LanguageCodeInMediaHeaderDoesNotMoveTheTimeline) {
  Media m = MakeMedia(4, {2000, 2000});
  QtMovie movie = StandardMovie(m);
  Bytes plain = FileOf(m, movie);
  for (QtTrack& t : movie.tracks) t.languageQuality = 0x7FFF0000;
  Bytes coded = FileOf(m, movie);
  std::string plainPath = WriteTemp("plain.mov", plain);
  std::string codedPath = WriteTemp("coded.mov", coded);
  TQuickTimeMovie a, b;
  ASSERT_TRUE(OpenWhole(a, plainPath, plain));
  ASSERT_TRUE(OpenWhole(b, codedPath, coded));
  std::vector<Piece> pa = ReadAll(a), pb = ReadAll(b);
  EXPECT_EQ(Summary(pa), "V100K S2000 V101K S2000 V102K V103K");
  EXPECT_EQ(pa, pb);
}

TEST(QuickTimeReader, FramePeriodComesFromTheVideoEvenWhenTheSoundIsLonger) {
  Media m = MakeMedia(5, {11025});  // half a second of sound after a third of a second of video
  QtMovie movie = StandardMovie(m);
  movie.duration = 300;  // the movie lasts as long as its sound
  movie.tracks[0].edits = {{300, 0}};
  movie.tracks[1].edits = {{200, 0}};
  Bytes file = FileOf(m, movie);
  std::string path = WriteTemp("period.mov", file);
  QtProbe reader;
  ASSERT_TRUE(OpenWhole(reader, path, file));
  EXPECT_EQ(reader.GetMicroSecPerFrame(), 66666);
  EXPECT_EQ(reader.m_lFramesPerSecond, 15);
  EXPECT_EQ(reader.m_lSamplesPerFrame, 1469);
  EXPECT_EQ(reader.m_lExtraSamples, 15);
  EXPECT_EQ(reader.GetFrameCount(), 5);
}

TEST(QuickTimeReader, OpensOnceAndOnlyOverAnExactlyFilledRange) {
  Media m = MakeMedia(2, {100});
  Bytes file = FileOf(m, StandardMovie(m));
  Bytes padded = file;
  Zeros(padded, 4);
  std::string path = WriteTemp("range.mov", padded);
  struct Case {
    const char* name;
    LONG start, size;
    bool opens;
  } cases[] = {
      {"exact", 0, LONG(file.size()), true},
      {"one byte short", 0, LONG(file.size()) - 1, false},
      {"four bytes left over", 0, LONG(file.size()) + 4, false},
      {"starting inside an atom", 4, LONG(file.size()) - 4, false},
      {"empty", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickTimeMovie reader;
    EXPECT_EQ(bool(reader.Open(path.c_str(), c.start, c.size, 0)), c.opens);
    // A reader opens once, whether or not its first Open succeeded.
    EXPECT_FALSE(reader.Open(path.c_str(), 0, LONG(file.size()), 0));
    reader.Close();
    EXPECT_FALSE(reader.Open(path.c_str(), 0, LONG(file.size()), 0));
  }
}
