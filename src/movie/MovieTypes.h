// Values the movie readers and writers share.
#pragma once

#include <win16/types.h>

namespace movie {

// Sample rates are 16.16 fixed point: whole hertz in the upper 16 bits.
constexpr DWORD SampleRateHz(DWORD dwRate1616) { return dwRate1616 >> 16; }
constexpr DWORD SampleRateFixed(DWORD dwHz) { return dwHz << 16; }

// Added to a creation time in seconds since 1970-01-01 to give the QuickTime time stored
// in the movie headers. It is 28800 seconds (8 hours) less than the true distance from
// 1904-01-01 to 1970-01-01 (2082844800); the headers have always carried this value.
constexpr DWORD kMacTimeOffset = 2082816000;  // 0x7C254000

}  // namespace movie
