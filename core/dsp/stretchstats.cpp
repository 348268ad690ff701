#include "core/dsp/stretchstats.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/wav/samplereader.h"

namespace {

// Samples read at once: large enough that a read costs little beside its bytes, small enough that
// they are still in the cache when they are summed, and the stop flag is seen often.
constexpr std::int64_t blocksamples = std::int64_t{1} << 17;

// A share of the stretch shorter than this is not worth a thread of its own.
constexpr std::int64_t minshare = std::int64_t{1} << 20;

struct Share {
    std::int64_t first = 1, count = 0;
    StatsAccumulator acc{2};
    StatsResult::End end = StatsResult::End::done;
    std::string why;
};

bool samefile(const StatsSource& source, const SampleReader& in)
{
    return source.identity.size < 0 || in.identity() == source.identity;
}

template <class T> void readshare(const StatsSource& source, Share& share, const std::atomic<bool>& stop)
{
    SampleReader in(source.bytespersample, source.dataoffset);
    if (!in.open(source.file, &share.why)) {
        share.end = StatsResult::End::notfound;
        return;
    }
    if (!samefile(source, in)) {
        share.end = StatsResult::End::changed;
        return;
    }
    std::vector<T> block(static_cast<std::size_t>(std::min(blocksamples, share.count)));
    for (std::int64_t done = 0; done < share.count;) {
        if (stop) {
            share.end = StatsResult::End::stopped;
            return;
        }
        const auto n = static_cast<std::size_t>(std::min(blocksamples, share.count - done));
        const std::size_t got = in.readat(share.first + done, block.data(), n, 0);
        share.acc.add(block.data(), got);
        if (got < n) {
            share.end = StatsResult::End::unreadable;
            share.why = in.error() != 0 ? std::strerror(in.error()) : "the file ends before the stretch does";
            return;
        }
        done += static_cast<std::int64_t>(n);
    }
    if (in.error() != 0) {
        share.end = StatsResult::End::unreadable;
        share.why = std::strerror(in.error());
    } else if (!samefile(source, in)) {
        share.end = StatsResult::End::changed;  // written to while it was read
    }
}

// 16-bit samples on a little-endian processor are the file's bytes as they are: each block is read
// straight into the samples, a tenth of the time of the pass that a copy would add.
void readshare16(const StatsSource& source, Share& share, const std::atomic<bool>& stop)
{
    const fileio::File file = fileio::openregular(source.file, &share.why);
    if (!file) {
        share.end = StatsResult::End::notfound;
        return;
    }
    const auto same = [&] { return source.identity.size < 0 || fileio::identity(file.get()) == source.identity; };
    if (!same()) {
        share.end = StatsResult::End::changed;
        return;
    }
    const int fd = fileno(file.get());
    constexpr std::int64_t block16 = std::int64_t{1} << 15;  // 64 KiB: read and summed while in the cache
    std::vector<std::int16_t> block(static_cast<std::size_t>(std::min(block16, share.count)));
    for (std::int64_t done = 0; done < share.count;) {
        if (stop) {
            share.end = StatsResult::End::stopped;
            return;
        }
        const auto n = static_cast<std::size_t>(std::min(block16, share.count - done));
        const auto at = static_cast<off_t>(source.dataoffset + 2 * (share.first + done - 1));
        std::size_t got = 0;  // bytes
        while (got < 2 * n) {
            const ssize_t r =
                pread(fd, reinterpret_cast<char*>(block.data()) + got, 2 * n - got, at + static_cast<off_t>(got));
            if (r > 0) {
                got += static_cast<std::size_t>(r);
            } else if (r == 0) {
                break;
            } else if (errno != EINTR) {
                share.end = StatsResult::End::unreadable;
                share.why = std::strerror(errno);
                return;
            }
        }
        share.acc.add(block.data(), got / 2);
        if (got < 2 * n) {
            share.end = StatsResult::End::unreadable;
            share.why = "the file ends before the stretch does";
            return;
        }
        done += static_cast<std::int64_t>(n);
    }
    if (!same())
        share.end = StatsResult::End::changed;  // written to while it was read
}

void runshare(const StatsSource& source, Share& share, const std::atomic<bool>& stop)
{
    if (source.bytespersample == 2 && std::endian::native == std::endian::little)
        readshare16(source, share, stop);
    else if (source.bytespersample <= 2)
        readshare<std::int16_t>(source, share, stop);
    else
        readshare<std::int32_t>(source, share, stop);
}

}  // namespace

StatsResult stretchstats(const StatsSource& source, std::int64_t first, std::int64_t count,
                         const std::atomic<bool>& stop, int threads)
{
    count = std::max<std::int64_t>(count, 0);
    const std::int64_t most = std::max<std::int64_t>(1, count / minshare);
    const auto parts = static_cast<std::size_t>(std::clamp<std::int64_t>(threads, 1, most));
    std::vector<Share> shares(parts);
    for (std::size_t k = 0; k < parts; ++k) {
        const auto p = static_cast<std::int64_t>(parts);
        const auto i = static_cast<std::int64_t>(k);
        // Whole blocks to every share but the last, so that reads start on block boundaries.
        const std::int64_t from = count * i / p / blocksamples * blocksamples;
        const std::int64_t to = k + 1 == parts ? count : count * (i + 1) / p / blocksamples * blocksamples;
        shares[k].first = first + from;
        shares[k].count = to - from;
        shares[k].acc = StatsAccumulator(source.bytespersample);
    }
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < parts; ++k)
        helpers.emplace_back([&source, &share = shares[k], &stop] { runshare(source, share, stop); });
    runshare(source, shares[0], stop);
    for (std::thread& t : helpers)
        t.join();

    StatsResult r;
    StatsAccumulator total(source.bytespersample);
    for (const Share& s : shares) {
        total.merge(s.acc);
        // The first share that did not end well says why, the most telling first.
        if (r.end == StatsResult::End::done && s.end != StatsResult::End::done) {
            r.end = s.end;
            r.why = s.why;
        }
    }
    r.stats = total.stats();
    return r;
}
