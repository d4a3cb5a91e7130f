// Helpers of the movie writer tests: temporary files, memory outputs, fields of the
// written bytes, QuickTime atoms and RIFF chunks found by path, and ffprobe's view of a
// file.
#pragma once

#include "movie/NewMovie.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace writertest {

using Bytes = std::vector<uint8_t>;

// Bytes that say where they came from: byte i of a block made with seed s is s + 7i.
Bytes Pattern(size_t n, uint8_t seed);

// A fresh host path in a temporary folder of this run (removed first), and its DOS path.
std::string TempHostPath(const std::string& name);
std::string DosPath(const std::string& hostPath);
Bytes ReadHostFile(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const Bytes& bytes);
bool HostFileExists(const std::string& hostPath);

inline uint32_t BE32(const Bytes& b, size_t at) {
  return at + 4 <= b.size() ? (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) |
                                  (uint32_t(b[at + 2]) << 8) | b[at + 3]
                            : 0xDEADBEEF;
}
inline uint16_t BE16(const Bytes& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t((b[at] << 8) | b[at + 1]) : 0xDEAD;
}
inline uint32_t LE32(const Bytes& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) |
                                  (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24)
                            : 0xDEADBEEF;
}
inline uint16_t LE16(const Bytes& b, size_t at) {
  return at + 2 <= b.size() ? uint16_t(b[at] | (b[at + 1] << 8)) : 0xDEAD;
}
inline std::string Code(const Bytes& b, size_t at) {
  return at + 4 <= b.size() ? std::string(b.begin() + long(at), b.begin() + long(at) + 4)
                            : std::string("????");
}
// Big-endian 32-bit values of a table: count values from at.
std::vector<uint32_t> BE32s(const Bytes& b, size_t at, size_t count);

// Where an atom or chunk lies: offset of its header and its whole size.
struct Span {
  size_t offset = 0;
  size_t size = 0;
  size_t Body() const { return offset + 8; }
};

// A QuickTime atom by path from the top of the file: "moov/trak#1/mdia/minf/stbl/stts"
// (#n: the n-th atom of that type among its siblings, from 0). Searching starts at from.
std::optional<Span> FindAtom(const Bytes& file, const std::string& path, size_t from = 0);

// A RIFF chunk by path: "RIFF:AVI /LIST:hdrl/LIST:strl#1/strh" (a list as ID:type).
// Span.size counts the 8-byte header and the data, without the pad byte; the data of a
// list starts after its type, at offset + 12.
std::optional<Span> FindChunk(const Bytes& file, const std::string& path, size_t from = 0);

// Writes into a global memory block through CreateInMemory and hands back the bytes
// CloseToMemory returned (the block is freed). The writer is made by the caller.
// A locked movable global block of size bytes, for CreateInMemory.
void* NewLockedBlock(LONG size);
struct MemoryResult {
  Bytes data;
  LONG blockSize = -1;  // GlobalSize of the returned block
  bool gotBlock = false;
};
MemoryResult CloseMemoryWriter(TNewMovie& writer);

// ffprobe's flat output of a file's streams and packets: "streams.stream.0.codec_type"
// -> "video", "packets.packet.3.size" -> "1000".
using Probe = std::map<std::string, std::string>;
bool HaveProgram(const char* name);
std::optional<Probe> RunFfprobe(const std::string& hostPath);
// Runs a shell command; its standard output, or nullopt when it fails.
std::optional<std::string> RunCommand(const std::string& command);
// Value of a key, "" when absent.
std::string Get(const Probe& probe, const std::string& key);
// Packets of one stream in file order: their sizes and durations.
struct Packet {
  long size = 0;
  long duration = 0;
  long pts = 0;
};
std::vector<Packet> Packets(const Probe& probe, int stream);
// Index of the stream of a kind ("video", "audio"), -1 when absent.
int StreamOf(const Probe& probe, const std::string& kind);

}  // namespace writertest
