#include "wavwrite.h"

#include <cstring>
#include <vector>

#include "platform/convert.h"
#include "platform/files.h"

namespace vobrin {

static void put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = v & 0xFF;
    at[1] = v >> 8;
}

static void put32(std::uint8_t* at, std::uint32_t v)
{
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

std::array<std::uint8_t, 44> wavheader(std::uint32_t nsamples, std::uint32_t rate)
{
    std::array<std::uint8_t, 44> h{};
    std::uint8_t* b = h.data();
    std::memcpy(b, "RIFF", 4);
    put32(b + 4, 2 * nsamples + 36);
    std::memcpy(b + 8, "WAVEfmt ", 8);
    put32(b + 16, 16);
    put16(b + 20, 1);  // PCM
    put16(b + 22, 1);  // one channel
    put32(b + 24, rate);
    put32(b + 28, rate * 2);
    put16(b + 32, 2);
    put16(b + 34, 16);
    std::memcpy(b + 36, "data", 4);
    put32(b + 40, 2 * nsamples);
    return h;
}

bool writesignal(const std::string& name, const SynthParams& p, GeneratorState& st, std::string* failure)
{
    plat::SaveFile f;
    if (!f.open(name)) {
        if (failure)
            *failure = "Impossible to write output file";
        return false;
    }
    const std::int64_t n = samplecount(p);
    const auto header = wavheader(static_cast<std::uint32_t>(n), samplingrate(p));
    bool ok = f.write(header.data(), header.size());

    Synthesis synth(p, st);
    std::vector<std::uint8_t> block;
    block.reserve(2 * 8192);
    for (std::int64_t i = 1; ok && i <= n; ++i) {
        const auto s = static_cast<std::uint16_t>(synth.sample(i));
        block.push_back(s & 0xFF);
        block.push_back(s >> 8);
        if (block.size() == block.capacity() || i == n) {
            ok = f.write(block.data(), block.size());
            block.clear();
        }
    }
    if (ok && f.commit())
        return true;
    if (failure)
        *failure = plat::format("Impossible to write file %s: %s", name.c_str(), f.error().c_str());
    return false;
}

}  // namespace vobrin
