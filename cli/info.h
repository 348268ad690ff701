#pragma once
// tessik info: what Read signal says of a file.
#include <string>

#include "cli/batch.h"

namespace tessik {

// The reader's lines and verdict for `input`, exactly as Messages shows them after Read signal, one
// per line; with `json`, one JSON object on one line: name, verdict, reason, format tag, channels,
// rate, bits, samples, duration and the chunks (id, size, offset). A file the reader refuses fails
// with one line on standard error besides.
Outcome infofile(const std::string& input, bool json);

}  // namespace tessik
