// The transform for processors with AVX2 (compiled with -mavx2).
#if defined(HARTLEY_X86_CLONES)
#define HARTLEY_KERNEL hartley_avx2
#include "core/dsp/hartleykernel.inc"
#endif
