#pragma once
// The filter's checks and lines without its window: what "Apply" of the Filter window does before and
// after the run of the samples, for the window (analyser/dsp/filter.h) and for a program without one
// (tessik filter). Every refusal and failure is logged here in the window's words.
#include <memory>
#include <optional>
#include <string>

#include "analyser/model/state.h"
#include "core/dsp/filterfile.h"
#include "core/dsp/filterrun.h"

// The checks on the three names (an output that is the input, the filter file or `current`, the
// signal read) and the filter file read whole, parsed and logged for the signal's rate. Nothing when
// it is refused (its line logged).
std::optional<FilterFile> readfilter(const FilterParams& params, const SignalDesc& current);

// The run of `params` (its stretch converted already) over `current`'s layout through `filter`: the
// stretch checked, the input opened and checked, the output's temporary file created, the header
// written and "Filtering <in> with filter <file>..." logged. Nothing when any of it fails (its lines
// logged, no output left).
std::shared_ptr<FilterPipeline> startfilter(const FilterParams& params, const SignalDesc& current,
                                            const FilterFile& filter);

// The line of a run's end ("Filtered sample saved as <out>", ...); nothing for a run left by an
// exception.
std::optional<std::string> filterendline(const FilterPipeline& run);
