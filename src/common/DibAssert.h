// Assertions of the imaging code: a broken invariant shows the condition, this
// source's name and the line, and ends the program.
#pragma once

#include <win16/kernel.h>

#define DIB_SOURCE_NAME "..\\COMMON\\DIBFUNC"

#define DIB_ASSERT(cond) \
  ((cond) ? (void)0 : FatalAssertion(#cond, DIB_SOURCE_NAME, __LINE__))
