#pragma once

// Where the platform can pick a function version at load time, a vectorised loop marked with
// this is also built for AVX2. Contraction into FMA stays off (ISO mode), so both versions give
// the same bits.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && ! defined(VANTREL_NO_TARGET_CLONES)
#define VANTREL_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
#define VANTREL_VECTOR_CLONES
#endif
