#include "core/io/cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace fileio {

namespace {

// One temporary file: the handler reads these fields, so they are plain and filled before the entry
// goes live.
struct CleanupSlot {
    std::atomic<int> state{0};  // free, reserved (being filled), or live: remove on a signal
    int folder = -1;
    char name[256] = {};
};
enum : int { slotfree = 0, slotreserved = 1, slotlive = 2 };
CleanupSlot cleanupslots[16];
static_assert(std::atomic<int>::is_always_lock_free);

// Removes each live entry's file (unlinkat is async-signal-safe) and ends the program as the
// signal's default action would.
extern "C" void removetemporaries(int sig)
{
    const int saved = errno;
    for (CleanupSlot& s : cleanupslots)
        if (s.state.load(std::memory_order_acquire) == slotlive)
            ::unlinkat(s.folder, s.name, 0);
    struct sigaction dfl { };
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered with the default action once the handler returns
    errno = saved;
}

}  // namespace

void guardsignals()
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old { };
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction act { };
        act.sa_handler = removetemporaries;
        sigemptyset(&act.sa_mask);
        ::sigaction(sig, &act, nullptr);
    }
}

int reserveslot(int folder, const std::string& name)
{
    if (name.size() >= sizeof cleanupslots[0].name)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(cleanupslots)); ++i) {
        int expected = slotfree;
        if (cleanupslots[i].state.compare_exchange_strong(expected, slotreserved)) {
            cleanupslots[i].folder = folder;
            std::memcpy(cleanupslots[i].name, name.c_str(), name.size() + 1);
            return i;
        }
    }
    return -1;
}

void setslotlive(int slot)
{
    cleanupslots[slot].state.store(slotlive, std::memory_order_release);
}

void freeslot(int slot)
{
    cleanupslots[slot].state.store(slotfree, std::memory_order_release);
}

}  // namespace fileio
