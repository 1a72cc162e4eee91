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

// Whether the window manager lists the window among those it manages.
bool isManaged(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    bool found = false;
    if (reply != nullptr) {
        const auto* list = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n && !found; ++i) found = list[i] == window;
    }
    std::free(reply);
    return found;
}

// Maps a window, waits until the window manager has taken it in, then destroys it and waits
// until the window manager has let it go.
bool managesAWindow(xcb_connection_t* c) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clientList = internAtom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t ping = internAtom(c, "_MIRELO_TEST_PING");
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, probe);
    // openbox can leave a request read during its start-up unhandled until something else
    // wakes it: a property change on the root does.
    auto waitFor = [&](bool managed) {
        for (int i = 0; i < 250; ++i) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, ping, XCB_ATOM_CARDINAL, 32,
                                1, &i);
            xcb_flush(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (isManaged(c, screen->root, clientList, probe) == managed) return true;
        }
        return false;
    };
    const bool taken = waitFor(true);
    xcb_destroy_window(c, probe);
    const bool letGo = waitFor(false);
    xcb_delete_property(c, screen->root, ping);
    xcb_flush(c);
    return taken && letGo;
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
    // Open while the window manager runs: a new client would otherwise get the probe's window
    // id while the window manager may still be busy with the probe.
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) managing = managesAWindow(connection);
}

WindowManager::~WindowManager() {
    if (connection != nullptr) xcb_disconnect(connection);
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace X11Test
