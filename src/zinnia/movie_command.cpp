// zinnia movie info [--json] FILE [--range OFFSET:SIZE]
// zinnia movie convert IN OUT [--interleave | --direct] [--creation-time SECONDS]
//
// Both go through the movie library: info lists a movie's parameters and every sample
// in the order ReadNextSample hands them out; convert copies those samples, unchanged,
// into a new file written by the library's writer for OUT's format.
#include "zinnia/commands.h"
#include "zinnia/text_output.h"

#include "movie/AVIMovie.h"
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"

#include <win16/dos_paths.h>
#include <win16/kernel.h>
#include <win16/replacing_file.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace zinnia {
namespace {

const char kMovieUsage[] =
    "usage: zinnia movie info [--json] FILE [--range OFFSET:SIZE]\n"
    "       zinnia movie convert IN OUT [--interleave | --direct] [--creation-time SECONDS]\n";

// Unknown stands for an unrecognised extension. It has no row in kFormats, no reader and no
// writer, so both commands refuse it before they go on.
enum class Format { Unknown, QuickTime, AVI, Wave };

struct FormatName {
  const char* extension;
  Format format;
  const char* json;    // "format" of movie info --json
  const char* person;  // for the plain listing
};

// Searched from the top by extension and by format. The extensions must be lower case, since
// FormatOfPath lowers the path's before comparing. A lookup by format stops at the first match, so
// QuickTime always yields the .mov row and the .qt row serves only the extension.
const FormatName kFormats[] = {
    {".mov", Format::QuickTime, "quicktime", "QuickTime movie"},
    {".qt", Format::QuickTime, "quicktime", "QuickTime movie"},
    {".avi", Format::AVI, "avi", "AVI file"},
    {".wav", Format::Wave, "wav", "WAV file"},
};

// Returns null for Unknown. The callers use the result without a test, so they must have excluded
// Unknown first.
const FormatName* NameOf(Format format) {
  for (const FormatName& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

// Judges by the name alone and never opens the file: "clip.AVI" gives ".avi" and so AVI, while
// "notes" and "clip.mpg" give Unknown.
Format FormatOfPath(const std::string& path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: in "a.b/movie" the dot is at 1 and the
  // slash at 3, so the file has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return Format::Unknown;
  std::string ext = path.substr(dot);
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatName& f : kFormats)
    if (ext == f.extension) return f.format;
  return Format::Unknown;
}

// For a wrong command line: prints the usage and gives status 2. Refuse is for a well-formed
// request that cannot be carried out, and gives 1.
int Usage(const char* why) {
  std::fprintf(stderr, "zinnia: movie: %s\n%s", why, kMovieUsage);
  return 2;
}

int Refuse(const std::string& what) {
  std::fprintf(stderr, "zinnia: %s\n", what.c_str());
  return 1;
}

// The length of a file, through the same file layer the readers use.
bool FileLength(const std::string& dosPath, LONG& length) {
  // mmioOpen takes a pointer to non-const characters, so it gets a copy of the name.
  std::string name = dosPath;
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ | MMIO_DENYNONE);
  if (!h) return false;
  // Seeking zero bytes from the end returns the end position, which is the length. A failed seek
  // returns a negative value, which the last line turns into false.
  length = mmioSeek(h, 0, SEEK_END);
  mmioClose(h, 0);
  return length >= 0;
}

// With given false, the offset stays 0 and OpenReader finds the size itself. Only the QuickTime
// reader uses a range.
struct Range {
  bool given = false;
  LONG offset = 0;
  LONG size = 0;
};

// Opens dosPath with the reader of its format; for QuickTime the range of atoms to
// parse is the whole file unless one is given. On failure why says what is wrong.
std::unique_ptr<TMovie> OpenReader(const std::string& dosPath, Format format, const Range& range,
                                   std::string& why) {
  std::unique_ptr<TMovie> movie;
  BOOL opened = FALSE;
  switch (format) {
    case Format::QuickTime: {
      // A copy, because the caller's range is const and the size may have to be filled in here.
      // The messages below then quote the size actually parsed.
      Range r = range;
      if (!r.given && !FileLength(dosPath, r.size)) {
        why = "the file cannot be read, or is larger than the 2 GB a movie file can be";
        return nullptr;
      }
      auto qt = std::make_unique<TQuickTimeMovie>();
      // If Open fails, both checks below are skipped and the common test after the switch asks the
      // reader for its reason. The checks return by themselves because there Open succeeded and
      // that test would let the movie pass.
      opened = qt->Open(dosPath.c_str(), r.offset, r.size, 0);
      // An empty range or one without tracks opens, but holds nothing to show.
      if (opened && !qt->HasMovieAtom()) {
        why = "no movie atom ('moov') in the " + std::to_string(r.size) + " bytes at " + std::to_string(r.offset);
        return nullptr;
      }
      if (opened && !qt->HasTracks()) {
        why = "the movie atom holds no video or sound track";
        return nullptr;
      }
      movie = std::move(qt);
      break;
    }
    case Format::AVI: {
      auto avi = std::make_unique<TAVIMovie>();
      opened = avi->Open(dosPath.c_str());
      movie = std::move(avi);
      break;
    }
    case Format::Wave: {
      auto wav = std::make_unique<TWaveFile>();
      opened = wav->Open(dosPath.c_str());
      movie = std::move(wav);
      break;
    }
    case Format::Unknown:
      break;
  }
  // Only Unknown leaves movie null here. In that case why stays as it was, which is one more
  // reason for callers to exclude Unknown.
  if (!movie) return nullptr;
  if (!opened) {
    // The reason has to be copied out before the return, which destroys the reader.
    why = movie->GetFailureReason();
    if (why.empty()) why = "it cannot be opened or read";
    return nullptr;
  }
  return movie;
}

std::string CompressorOf(const TMovie& movie) {
  // Four characters and a terminating zero.
  char fcc[5];
  movie.GetCompressor(fcc);
  return fcc;  // up to the first zero byte
}

// What a listing needs of one sample. The data itself is not kept, so the memory for a long movie
// grows by one small record per sample.
struct Sample {
  WORD kind;
  LONG size;
  bool key;
};

// ---- movie info -----------------------------------------------------------------------

void PrintJson(const TMovie& m, Format format, const std::vector<Sample>& samples,
               bool complete) {
  short width = 0, height = 0;
  m.GetFrameSize(&width, &height);
  std::string out;
  // Only an estimate to save reallocations; the string still grows if the entries turn out longer.
  out.reserve(256 + samples.size() * 48);
  char buf[512];
  // The sample rate is written as the reader holds it, with the whole hertz in the upper 16 bits:
  // 22050 Hz appears as 1445068800. PrintPlain shifts it down instead. The outer brace opened here
  // is closed after "complete".
  std::snprintf(buf, sizeof buf,
                "{ \"format\": \"%s\",\n"
                "  \"width\": %d, \"height\": %d, \"compressor\": %s, \"us_per_frame\": %" PRId32
                ",\n"
                "  \"bit_depth\": %d, \"channels\": %d, \"bits_per_sample\": %d, "
                "\"sample_rate\": %" PRIu32 ",\n"
                "  \"data_rate\": %" PRId32 ", \"frame_count\": %" PRId32
                ", \"sound_chunk_count\": %" PRId32 ",\n"
                "  \"samples\": [",
                NameOf(format)->json, width, height, JsonString(CompressorOf(m)).c_str(),
                m.GetMicroSecPerFrame(), m.GetBitDepth(), m.GetChannels(), m.GetBitsPerSample(),
                m.GetSampleRate(), m.GetDataRate(), m.GetFrameCount(), m.GetSoundChunkCount());
  out += buf;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    // The comma goes before each entry but the first, so none is left hanging after the last one.
    std::snprintf(buf, sizeof buf, "%s\n    {\"kind\": \"%s\", \"size\": %" PRId32 ", \"key\": %s}",
                  i ? "," : "", s.kind == kSampleVideo ? "video" : "sound", s.size,
                  s.key ? "true" : "false");
    out += buf;
  }
  // Without samples the bracket closes at once, giving "[]".
  out += samples.empty() ? "],\n" : " ],\n";
  out += std::string("  \"complete\": ") + (complete ? "true" : "false") + " }\n";
  std::fputs(out.c_str(), stdout);
}

void PrintPlain(const TMovie& m, Format format, const std::string& file,
                const std::vector<Sample>& samples, bool complete) {
  short width = 0, height = 0;
  m.GetFrameSize(&width, &height);
  std::printf("%s: %s\n", file.c_str(), NameOf(format)->person);
  // Any one of these is enough: a movie with a frame size but no frames still gets its video line,
  // showing 0 frames.
  if (m.GetFrameCount() > 0 || width || height) {
    std::printf("video: %d x %d, compressor \"%s\", %d bits per pixel, %" PRId32
                " us per frame, %" PRId32 " frames\n",
                width, height, Printable(CompressorOf(m)).c_str(), m.GetBitDepth(),
                m.GetMicroSecPerFrame(), m.GetFrameCount());
  } else {
    std::printf("video: none\n");
  }
  if (m.GetChannels() > 0) {
    // A fixed-point number: the upper 16 bits are whole hertz, the lower 16 the fraction.
    // 0x56220000 prints as 22050 Hz; 0x2B7745D1 prints as 11127 Hz "and a fraction".
    DWORD rate = m.GetSampleRate();
    std::printf("sound: %d channel%s, %d bits, %" PRIu32 " Hz%s, %" PRId32 " chunks\n",
                m.GetChannels(), m.GetChannels() == 1 ? "" : "s", m.GetBitsPerSample(),
                rate >> 16, (rate & 0xFFFF) ? " and a fraction" : "", m.GetSoundChunkCount());
  } else {
    std::printf("sound: none\n");
  }
  std::printf("data rate: %" PRId32 " bytes per second\n", m.GetDataRate());
  size_t frames = 0, pieces = 0;
  // Sums are 64 bits wide because each size alone may come near the limit of 32 bits.
  int64_t frameBytes = 0, soundBytes = 0;
  std::printf("samples in reading order:\n");
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    // Also picks the tallies below: the conditional in parentheses names the variable itself, so
    // += changes either the video or the sound one.
    bool video = s.kind == kSampleVideo;
    std::printf("%8zu  %s %10" PRId32 " bytes%s\n", i, video ? "video" : "sound", s.size,
                s.key ? "  key frame" : "");
    (video ? frames : pieces) += 1;
    (video ? frameBytes : soundBytes) += s.size;
  }
  // These totals count the samples actually read, while the frames and chunks further up are the
  // reader's own figures. In a movie cut short the two can differ.
  std::printf("%zu frames (%" PRId64 " bytes), %zu sound pieces (%" PRId64 " bytes)%s\n", frames,
              frameBytes, pieces, soundBytes, complete ? "" : "; the rest could not be read");
}

// Opens the movie, reads it to its end or to the first error, and prints only then, because the
// "complete" mark and the totals need the whole pass.
int MovieInfo(const std::vector<std::string>& args) {
  bool json = false;
  Range range;
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--range") {
      if (i + 1 >= args.size()) return Usage("--range needs OFFSET:SIZE");
      const std::string& v = args[++i];
      auto colon = v.find(':');
      int64_t offset = 0, size = 0;
      // Both numbers must fit a LONG, hence the upper limit. "1024:5000" gives offset 1024 and
      // size 5000; a missing colon or a negative number is a usage error.
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), 0, INT32_MAX, offset) ||
          !ParseNumber(v.substr(colon + 1), 0, INT32_MAX, size))
        return Usage(("bad --range '" + v + "': expected OFFSET:SIZE").c_str());
      range = {true, LONG(offset), LONG(size)};
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else if (file.empty()) {
      file = a;
    } else {
      return Usage("movie info takes one FILE");
    }
  }
  if (file.empty()) return Usage("movie info needs a FILE");
  // A range is always QuickTime atoms, whatever the file is.
  Format format = range.given ? Format::QuickTime : FormatOfPath(file);
  if (format == Format::Unknown)
    return Usage(("cannot tell the movie format of '" + file +
                  "': expected .mov, .qt, .avi or .wav, or --range")
                     .c_str());
  std::string dos, why;
  if (!platform::ArgumentToDosPath(file, dos)) return Refuse(NoDosPath(file));
  std::unique_ptr<TMovie> movie = OpenReader(dos, format, range, why);
  if (!movie) return Refuse(file + ": the " + NameOf(format)->person + " is refused: " + why);

  // ReadNextSample is not told the buffer's length, so the buffer must hold the largest sample
  // from the start.
  std::vector<BYTE> buffer(size_t(movie->GetLargestSample()));
  std::vector<Sample> samples;
  WORD kind = 0, key = 0;
  LONG size = 0;
  // Each call overwrites the buffer; only kind, size and key flag are kept.
  while (movie->ReadNextSample(&kind, buffer.data(), &size, &key))
    samples.push_back({kind, size, key != 0});
  // ReadNextSample returns false both at the end and on an error; HadReadError tells the two
  // apart.
  const bool complete = !movie->HadReadError();
  if (json)
    PrintJson(*movie, format, samples, complete);
  else
    PrintPlain(*movie, format, file, samples, complete);
  // A movie cut short is shown as far as it goes; the note says where it stops.
  if (!complete)
    std::fprintf(stderr, "zinnia: %s: the movie is cut short after %zu samples: %s\n", file.c_str(),
                 samples.size(), movie->GetFailureReason());
  // A movie cut short still gives status 0, so a script has to look at "complete" or at stderr.
  return 0;
}

// ---- movie convert --------------------------------------------------------------------

std::unique_ptr<TNewMovie> MakeWriter(Format format) {
  // Gives null only for Unknown, which MovieConvert has refused by then.
  switch (format) {
    case Format::QuickTime:
      return std::make_unique<TNewQuickTimeMovie>(nullptr);
    case Format::AVI:
      return std::make_unique<TNewAVIMovie>(nullptr);
    case Format::Wave:
      return std::make_unique<TNewWaveFile>(nullptr);
    case Format::Unknown:
      break;
  }
  return nullptr;
}

// The input is opened and checked before the writer is created, so a refused input never gets as
// far as OUT. After that every failure ends in Discard or in the test after Close.
int MovieConvert(const std::vector<std::string>& args) {
  enum class Mode { Default, Queued, Direct } mode = Mode::Default;
  // The current time unless --creation-time gives another, which lets two runs write the same time
  // into their files.
  int64_t creationTime = int64_t(std::time(nullptr));
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--interleave" || a == "--direct") {
      Mode wanted = a == "--direct" ? Mode::Direct : Mode::Queued;
      // Repeating the same option is harmless; only the mixture is refused.
      if (mode != Mode::Default && mode != wanted) return Usage("--interleave and --direct exclude each other");
      mode = wanted;
    } else if (a == "--creation-time") {
      if (i + 1 >= args.size()) return Usage("--creation-time needs SECONDS");
      if (!ParseNumber(args[++i], INT32_MIN, INT32_MAX, creationTime))
        return Usage(("bad --creation-time '" + args[i] + "': expected whole seconds").c_str());
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage("movie convert needs IN and OUT");
  const std::string& in = files[0];
  const std::string& out = files[1];
  const Format inFormat = FormatOfPath(in), outFormat = FormatOfPath(out);
  if (inFormat == Format::Unknown || outFormat == Format::Unknown)
    return Usage("IN and OUT must end in .mov, .qt, .avi or .wav");
  // AVI players expect interleaved files, and direct-mode AVI keeps rounding bytes inside
  // its video chunks that outside decoders refuse: AVI output is queued unless asked.
  const bool interleave = mode == Mode::Queued || (mode == Mode::Default && outFormat == Format::AVI);

  std::string inDos, outDos, why;
  if (!platform::ArgumentToDosPath(in, inDos)) return Refuse(NoDosPath(in));
  if (!platform::ArgumentToDosPath(out, outDos)) return Refuse(NoDosPath(out));
  // The output replaces what stands at its name: it must not be the file being read.
  if (platform::SameFile(inDos, outDos)) return Refuse(out + ": is the input file itself");

  std::unique_ptr<TMovie> reader = OpenReader(inDos, inFormat, Range(), why);
  if (!reader) return Refuse(in + ": the " + NameOf(inFormat)->person + " is refused: " + why);
  std::unique_ptr<TNewMovie> writer = MakeWriter(outFormat);
  short width = 0, height = 0;
  reader->GetFrameSize(&width, &height);
  std::string compressor = CompressorOf(*reader);
  if (!writer->Create(outDos.c_str(), width, height, compressor.c_str(), reader->GetBitDepth(),
                      reader->GetMicroSecPerFrame(), reader->GetChannels(),
                      reader->GetBitsPerSample(), reader->GetSampleRate(), LONG(creationTime),
                      interleave ? TRUE : FALSE))
    return Refuse(out + ": the writer does not take the movie: " + writer->GetFailureReason());
  // An 8-bit movie's colours travel with it.
  BYTE palette[1024];
  // 256 colours of 4 bytes each fill the 1024. The palette is handed over before the first frame
  // is added; a movie without one skips this.
  if (reader->GetPalette(palette)) writer->SetPalette(palette);

  std::vector<BYTE> buffer(size_t(reader->GetLargestSample()));
  WORD kind = 0, key = 0;
  LONG size = 0;
  bool wrote = false, failed = false;
  const bool soundOnly = outFormat == Format::Wave;
  // failed is tested first, so after a failed write no further sample is read.
  while (!failed && reader->ReadNextSample(&kind, buffer.data(), &size, &key)) {
    if (kind == kSampleVideo) {
      // Passing over a frame also passes over wrote = true. A movie with video only, converted to
      // .wav, therefore ends with wrote false and is refused as having no sound.
      if (soundOnly) continue;
      failed = !writer->AddVideoFrame(buffer.data(), size, key != 0, 0);
    } else {
      failed = !writer->AddSoundData(buffer.data(), size);
    }
    wrote = true;
  }
  // why is still empty here, since OpenReader sets it only when it returns null. A write failure
  // is looked at first because it is what ended the loop. Unlike movie info, a convert does not
  // accept a movie cut short, even if many samples were copied.
  if (failed)
    why = out + ": writing failed: " + writer->GetFailureReason();
  else if (reader->HadReadError())
    why = in + ": the movie is cut short or damaged: " + reader->GetFailureReason();
  else if (!wrote)
    why = in + (soundOnly ? ": has no sound to write" : ": has no samples to write");
  if (!why.empty()) {
    // Nothing is kept: whatever stood at OUT stays as it was.
    writer->Discard();
    return Refuse(why);
  }
  writer->Close();
  // Success can be judged only after Close, which may itself fail to finish the file.
  if (!writer->IsComplete()) return Refuse(out + ": writing failed: " + writer->GetFailureReason());
  return 0;
}

}  // namespace

// The first argument picks the subcommand, which sees only the arguments after it. The status is 0
// for success, 1 for a refused file and 2 for wrong usage.
int RunMovieCommand(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("info or convert?");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "info") return MovieInfo(rest);
  if (args[0] == "convert") return MovieConvert(rest);
  return Usage(("unknown movie command '" + args[0] + "'").c_str());
}

}  // namespace zinnia
