// The control bitmaps: bypass button, knob with its handle, horizontal slider with its handle.
#include "tools/artwork/pictures.h"

#include <cmath>

namespace Artwork {
namespace {

// Knob travel: from lower left (135°) clockwise through the top to lower right (45°).
constexpr double kKnobStart = 0.75 * M_PI;
// The travel ends at 0.75π + 1.5π = 2.25π, the same angle as 45°; cairo angles grow clockwise
// because y points down, so the sweep passes over the top.
constexpr double kKnobSweep = 1.5 * M_PI;

// Draws one state of the button into the band [y, y + h]; drawBypassButton calls it twice, so one
// bitmap holds the off state in its upper half and the on state in its lower half.
void buttonState(cairo_t* cr, double y, double w, double h, bool on) {
    // The half-point offset and the 1-point shrink put the 1-point outline on pixel centres at 1×,
    // so the edge stays crisp and inside the band.
    roundedRect(cr, 0.5, y + 0.5, w - 1, h - 1, 3);
    fillVerticalGradient(cr, y, h, on ? 0x4A3A30 : 0x3A424B, on ? 0x33271F : 0x272D33);
    setColour(cr, on ? 0xC07A3C : 0x4B555F);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The lamp: amber and glowing while the plug-in is bypassed.
    const double cx = 9, cy = y + h / 2;
    if (on) {
        // The glow's outer radius of 6 matches the disc filled below, so the colour fades to fully
        // transparent right at its edge.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 6);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.70, 0.30, 0.8);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.70, 0.30, 0.0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, cx, cy, 6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, cx, cy, 2.6, 0, 2 * M_PI);
    setColour(cr, on ? 0xFFB45A : 0x5A636C);
    cairo_fill(cr);
    TextStyle text;
    text.size = 7.5;
    text.bold = true;
    text.colour = on ? 0xFFD7A8 : 0x98A2AC;
    // The text box starts right of the lamp at x = 14 and spans w − 16; its top at y + (h − 10) /
    // 2 centres a line about 10 points tall in the band.
    drawText(cr, on ? "ON" : "OFF", 14, y + (h - 10) / 2, w - 16, Align::Centre, text);
}

} // namespace

void drawBypassButton(Canvas& canvas) {
    // Each state gets half the canvas height; main sizes this canvas to twice the button's height.
    const double w = canvas.width(), h = canvas.height() / 2.0;
    buttonState(canvas.cr(), 0, w, h, false);
    buttonState(canvas.cr(), h, w, h, true);
}

void drawKnob(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0, cy = canvas.height() / 2.0;
    // The radius comes from the width alone; the scale arc at r − 1 and ticks from r − 3.5 to r −
    // 0.5 all stay within it.
    const double r = canvas.width() / 2.0;
    // The scale: a thin arc over the travel with ticks at both ends and the middle.
    cairo_set_line_width(cr, 1.2);
    setColour(cr, Palette::kAccent, 0.55);
    cairo_arc(cr, cx, cy, r - 1, kKnobStart, kKnobStart + kKnobSweep);
    cairo_stroke(cr);
    // t = 0, 0.5 and 1 give the start, the top (0.75π + 0.75π = 1.5π, straight up) and the end;
    // the three ticks form one path stroked once.
    for (double t : {0.0, 0.5, 1.0}) {
        const double a = kKnobStart + t * kKnobSweep;
        cairo_move_to(cr, cx + std::cos(a) * (r - 3.5), cy + std::sin(a) * (r - 3.5));
        cairo_line_to(cr, cx + std::cos(a) * (r - 0.5), cy + std::sin(a) * (r - 0.5));
    }
    cairo_stroke(cr);
    // The body: a light cap, lit from above, so the black handle dot stands out.
    const double body = r - 4;
    // A dark disc 0.8 points lower is painted first as a shadow; the cap drawn over it leaves only
    // its lower rim visible.
    cairo_arc(cr, cx, cy + 0.8, body, 0, 2 * M_PI);
    setColour(cr, 0x000000, 0.45);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, body, 0, 2 * M_PI);
    cairo_pattern_t* cap =
        cairo_pattern_create_radial(cx - body * 0.3, cy - body * 0.4, 1, cx, cy, body);
    cairo_pattern_add_color_stop_rgb(cap, 0, 0.93, 0.94, 0.95);
    cairo_pattern_add_color_stop_rgb(cap, 1, 0.67, 0.70, 0.73);
    cairo_set_source(cr, cap);
    // The circle path is kept for the outline stroked after the pattern is released.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cap);
    setColour(cr, 0x59616A);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void drawKnobHandle(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.width() / 2.0;
    // Radius c − 1.2 leaves a small margin inside the square handle bitmap.
    cairo_arc(cr, c, c, c - 1.2, 0, 2 * M_PI);
    setColour(cr, 0x15181B);
    cairo_fill(cr);
}

void drawSliderTrack(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    roundedRect(cr, 1, h / 2 - 2, w - 2, 4, 2);
    setColour(cr, 0x121518);
    cairo_fill_preserve(cr);
    setColour(cr, Palette::kGroupEdge);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // Quarter ticks below the groove.
    setColour(cr, Palette::kLabel, 0.5);
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i <= 4; ++i) {
        // Five ticks spread from x = 5 to x = w − 5; for w = 110 they fall at 5, 30, 55, 80 and
        // 105.
        const double x = 5 + i * (w - 10) / 4;
        cairo_move_to(cr, x, h / 2 + 4);
        cairo_line_to(cr, x, h - 1.5);
    }
    cairo_stroke(cr);
}

void drawSliderHandle(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    roundedRect(cr, 0.8, 0.8, w - 1.6, h - 1.6, 2.5);
    fillVerticalGradient(cr, 0, h, 0xE9ECEF, 0xA9B0B7);
    setColour(cr, 0x4E565F);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // A grip line down the middle of the handle, inset 3.5 points at both ends.
    cairo_move_to(cr, w / 2, 3.5);
    cairo_line_to(cr, w / 2, h - 3.5);
    setColour(cr, 0x2A2F35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace Artwork
