# The editor's view toolkit: views, controls, drawing (cairo), text (pango with a private
# fontconfig) and the offscreen window of the tests. The X11 window lives in its own area.
pkg_check_modules(MIRELO_TOOLKIT_DEPS REQUIRED IMPORTED_TARGET cairo pangocairo pangoft2 fontconfig)
set(_toolkit "${CMAKE_CURRENT_LIST_DIR}")
mirelo_area(ui/toolkit
    SOURCES
        ${_toolkit}/cbitmap.cpp
        ${_toolkit}/cbuttonstate.cpp
        ${_toolkit}/ccontrol.cpp
        ${_toolkit}/cdrawcontext.cpp
        ${_toolkit}/cfont.cpp
        ${_toolkit}/cframe.cpp
        ${_toolkit}/cknob.cpp
        ${_toolkit}/conoffbutton.cpp
        ${_toolkit}/coptionmenu.cpp
        ${_toolkit}/cparamdisplay.cpp
        ${_toolkit}/cslider.cpp
        ${_toolkit}/ctabview.cpp
        ${_toolkit}/ctextedit.cpp
        ${_toolkit}/cview.cpp
        ${_toolkit}/cviewcontainer.cpp
        ${_toolkit}/offscreen_frame.cpp
        ${_toolkit}/option_menu_overlay.cpp
        ${_toolkit}/tooltip_view.cpp
    LIBS PkgConfig::MIRELO_TOOLKIT_DEPS)
