# The X11 window behind the toolkit's platform seam: xcb, xkbcommon and cairo.
pkg_check_modules(MIRELO_X11 REQUIRED IMPORTED_TARGET GLOBAL
    xcb xcb-xkb xkbcommon xkbcommon-x11 cairo cairo-xcb)

mirelo_area(ui/toolkit/x11
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ancestor_watch.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dirty_region.cpp
        ${CMAKE_CURRENT_LIST_DIR}/key_translation.cpp
        ${CMAKE_CURRENT_LIST_DIR}/pointer_input.cpp
        ${CMAKE_CURRENT_LIST_DIR}/run_loop_link.cpp
        ${CMAKE_CURRENT_LIST_DIR}/xcb_connection.cpp
        ${CMAKE_CURRENT_LIST_DIR}/x11_frame.cpp
    LIBS PkgConfig::MIRELO_X11)

mirelo_module_sources(${CMAKE_CURRENT_LIST_DIR}/module_link.cpp)
