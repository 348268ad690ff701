#include "generator/wavwrite.h"

#include <vector>

#include "core/io/files.h"
#include "core/text/format.h"
#include "core/wav/wavheader.h"

namespace vobrin {

bool writesignal(const std::string& name, const SynthParams& p, GeneratorState& st, std::vector<std::string>* failure)
{
    fileio::SaveFile f;
    std::string why;
    if (!f.open(name, &why)) {
        if (failure)
            *failure = {"Impossible to write output file", name + ": " + why};
        return false;
    }
    const std::int64_t n = samplecount(p);
    const auto header = wavheader(2, static_cast<std::uint32_t>(n), samplingrate(p));
    bool ok = f.write(header.data(), header.size());

    Synthesis synth(p, st);
    std::vector<std::uint8_t> block;
    block.reserve(2 * 8192);
    for (std::int64_t i = 1; ok && i <= n; ++i) {
        const auto s = static_cast<std::uint16_t>(synth.sample(i));
        block.push_back(static_cast<std::uint8_t>(s & 0xFF));
        block.push_back(static_cast<std::uint8_t>(s >> 8));
        if (block.size() == block.capacity() || i == n) {
            ok = f.write(block.data(), block.size());
            block.clear();
        }
    }
    if (ok && f.commit())
        return true;
    if (failure)
        *failure = {strings::format("Impossible to write file %s: %s", name.c_str(), f.error().c_str())};
    return false;
}

}  // namespace vobrin
