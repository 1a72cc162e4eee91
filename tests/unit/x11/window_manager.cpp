#include "tests/unit/x11/window_manager.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace X11Test {
namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

bool hasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool set = reply != nullptr && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return set;
}

// Maps a window and waits until the window manager has taken it in (WM_STATE on it).
bool managesAWindow(xcb_connection_t* c) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");
    const xcb_atom_t ping = internAtom(c, "_MIRELO_TEST_PING");
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, probe);
    bool managed = false;
    for (int i = 0; i < 250 && !managed; ++i) {
        // openbox can leave a map request read during its start-up unhandled until something
        // else wakes it: a property change on the root does.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, ping, XCB_ATOM_CARDINAL, 32, 1,
                            &i);
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        managed = hasProperty(c, probe, wmState);
    }
    xcb_destroy_window(c, probe);
    xcb_delete_property(c, screen->root, ping);
    xcb_flush(c);
    return managed;
}

} // namespace

WindowManager::WindowManager() {
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) managing = managesAWindow(c);
    xcb_disconnect(c);
}

WindowManager::~WindowManager() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace X11Test
