// The transform for every processor the build targets (compiled with the build's own flags).
#define HARTLEY_KERNEL hartley_baseline
#include "core/dsp/hartleykernel.inc"
