#pragma once
// A private X server for one test process: Xvfb picks a free display and tells us which.
#include <string>
#include <sys/types.h>

namespace X11Test {

class XvfbServer {
public:
    // Starts Xvfb and points DISPLAY at it; running() is false when that failed.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid > 0 && !display.empty(); }
    const std::string& displayName() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

// Runs xdotool with the arguments on the test's display; true when it succeeded.
bool xdotool(const std::string& arguments);

} // namespace X11Test
