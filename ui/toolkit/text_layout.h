#pragma once
// Pango text set-up shared by drawing and measuring: contexts on the toolkit's font map with
// pinned font options, so widths scale linearly with zoom and match between machines.
#include "ui/toolkit/cfont.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace VSTGUI {

// A new context (the caller unrefs it); null when there is no font map at all.
PangoContext* createTextContext();
// A layout of one text in one font (the caller unrefs it).
PangoLayout* createTextLayout(PangoContext* context, const std::string& utf8,
                              const CFontDesc& font);
// Distance from the baseline up to the top of capital letters, for a font size.
double capHeight(double fontSize);

} // namespace VSTGUI
