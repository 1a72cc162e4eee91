#pragma once
// A window manager (openbox) on the test's display, for tests of what managed top-level
// windows do: focus on click, WM_TAKE_FOCUS, reparenting.
#include <sys/types.h>

struct xcb_connection_t;

namespace X11Test {

class WindowManager {
public:
    // Starts openbox on $DISPLAY and waits until it manages the screen; running() is false
    // when it did not come up.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return pid > 0 && managing; }

private:
    pid_t pid = -1;
    bool managing = false;
    xcb_connection_t* connection = nullptr;
};

} // namespace X11Test
