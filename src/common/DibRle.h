// The run-length code of card-file image blocks (internal to the imaging code).
//
// A byte n other than 0 is followed by one value written n times. A 0 is followed by
// an escape e: 0 ends the row, 1 ends the picture, 2 is skipped, 3 and above are
// followed by e literal bytes and a pad byte when e is odd. 8-bit pictures apply it
// to their pixels (compression 1), masks to the bytes of their packed 1-bit rows
// (compression 3).
#pragma once

#include <win16/types.h>

#include <cstddef>

namespace dibrle {

// Decodes into height rows of stride bytes (zeroed by the caller); every row starts at
// its own row's beginning. Never reads past inLen nor writes past a row's end.
void Decode(const BYTE* in, size_t inLen, BYTE* pixels, size_t stride, size_t height);

// Room the encoder needs for rows of n bytes: the worst case is two bytes per input
// byte and an end-of-row pair per row, then the end-of-picture pair.
inline size_t WorstCase(size_t n, size_t height) { return height * (2 * n + 2) + 2; }

// Encodes height rows of n bytes lying srcStride bytes apart into out, which has room
// for WorstCase(n, height) bytes. Returns the number of bytes written.
size_t Encode(const BYTE* rows, size_t n, size_t srcStride, size_t height, BYTE* out);

}  // namespace dibrle
