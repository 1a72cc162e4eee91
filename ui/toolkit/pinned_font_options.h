#pragma once
// Text drawn by the editor and by the artwork generator uses the same pinned font options: no
// hinting, no hinted metrics, grey antialiasing, so text widths scale linearly with zoom and
// pictures match across machines.
#include <pango/pangocairo.h>

namespace VSTGUI {

inline void pinFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

} // namespace VSTGUI
