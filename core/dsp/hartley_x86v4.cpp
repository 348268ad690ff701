// The transform for processors with 512-bit vectors (compiled with -march=x86-64-v4).
#if defined(HARTLEY_X86_CLONES)
#define HARTLEY_KERNEL hartley_x86v4
#include "core/dsp/hartleykernel.inc"
#endif
