#pragma once
// Counts the bytes this process writes to one socket: libxcb sends its requests with
// writev, which the test binary interposes. What goes to the X server this way is what a
// remote display would receive.
#include <cstdint>

namespace X11Test {

// Starts counting what is written to fd (-1 stops).
void watchSentBytes(int fd);
uint64_t sentBytes();

} // namespace X11Test
