// The portable path: the transform for every processor the build targets, compiled with the build's
// own flags, which the compiler vectorises for the target's own vectors (SSE2, NEON, ...).
#define HARTLEY_KERNEL hartley_portable
#include "core/dsp/hartleykernel.inc"
