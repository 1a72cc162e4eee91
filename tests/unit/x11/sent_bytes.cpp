/*
 * Counts the bytes that the interposed writev below sends to one watched descriptor, in atomics
 * that watchSentBytes resets.
 */
#include "tests/unit/x11/sent_bytes.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/uio.h>

namespace X11Test {
namespace {
std::atomic<int> watched{-1};
std::atomic<uint64_t> counted{0};
} // namespace

void watchSentBytes(int fd) {
    watched = fd;
    counted = 0;
}

uint64_t sentBytes() {
    return counted;
}

} // namespace X11Test

extern "C" ssize_t writev(int fd, const struct iovec* iov, int count) {
    using Writev = ssize_t (*)(int, const struct iovec*, int);
    // RTLD_NEXT finds the writev the process would otherwise call; it is looked up once.
    static const auto real = reinterpret_cast<Writev>(dlsym(RTLD_NEXT, "writev"));
    const ssize_t n = real(fd, iov, count);
    // Only successful writes count; -1, the unwatched state, matches no descriptor.
    if (n > 0 && fd == X11Test::watched) X11Test::counted += uint64_t(n);
    return n;
}
