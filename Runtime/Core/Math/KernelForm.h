#pragma once

// Which form of the matrix and vertex kernels this build uses, fixed at compile time:
// the SSE form where the target has SSE2 (every x86-64 processor), the plain
// floating-point form otherwise or when VORTA_PLAIN_MATH_KERNELS is defined. Both forms
// perform the same single-precision operations in the same order (no fused
// multiply-adds), so they give the same results.
#if defined(__SSE2__) && !defined(VORTA_PLAIN_MATH_KERNELS)
#define VORTA_SSE_MATH_KERNELS 1
#include <emmintrin.h>
#else
#define VORTA_SSE_MATH_KERNELS 0
#endif
