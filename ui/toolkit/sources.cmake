# The editor's view toolkit: views, controls, drawing (cairo), text (pango with a private
# fontconfig) and the offscreen window of the tests. The X11 window lives in its own area.
pkg_check_modules(MIRELO_TOOLKIT_DEPS REQUIRED IMPORTED_TARGET cairo pangocairo pangoft2 fontconfig)
mirelo_area(ui/toolkit
    LIBS PkgConfig::MIRELO_TOOLKIT_DEPS)
