// "panel.png": the background with the product name, the groups and every control's label.
#include "tools/artwork/pictures.h"
#include "ui/editor/product_layout.h"

#include <cmath>

namespace Artwork {
namespace {

using Mirelo::Layout::Box;
namespace L = Mirelo::Layout;

constexpr double kLabelGap = 3; // between a label and its control
constexpr double kLabelHeight = 11;

TextStyle labelStyle() {
    TextStyle s;
    s.size = 8.5;
    s.bold = true;
    s.colour = Palette::kLabel;
    s.letterSpacing = 0.6;
    return s;
}

// Centred above a control.
void labelAbove(cairo_t* cr, const Box& box, const char* text, double widthSlack = 30) {
    drawText(cr, text, box.x - widthSlack, box.y - kLabelGap - kLabelHeight,
             box.width + 2 * widthSlack, Align::Centre, labelStyle());
}

// Right-aligned to the left of a control, centred on its height.
void labelLeft(cairo_t* cr, const Box& box, const char* text, const TextStyle& style) {
    drawText(cr, text, box.x - 90 - kLabelGap, box.y + (box.height - kLabelHeight) / 2 - 1, 90,
             Align::Right, style);
}

// A rounded group box whose title sits in a gap of its top edge.
void group(cairo_t* cr, double x, double y, double w, double h, const char* title) {
    roundedRect(cr, x, y, w, h, 6);
    setColour(cr, Palette::kGroupFill, 0.85);
    cairo_fill_preserve(cr);
    setColour(cr, Palette::kGroupEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!title) return;
    TextStyle style;
    style.size = 7.5;
    style.bold = true;
    style.colour = Palette::kAccent;
    style.letterSpacing = 1.2;
    const double w0 = textWidth(cr, title, style);
    // Cover the edge under the title with the background colour, then write it.
    cairo_rectangle(cr, x + 10, y - 1, w0 + 8, 2);
    setColour(cr, Palette::kBackgroundTop);
    cairo_fill(cr);
    drawText(cr, title, x + 14, y - 5.5, w0, Align::Left, style);
}

// A shallow recess behind a knob, so the knob reads as set into the panel.
void knobWell(cairo_t* cr, const Box& box) {
    cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0, box.width / 2.0 + 1.5, 0,
              2 * M_PI);
    setColour(cr, 0x000000, 0.28);
    cairo_fill(cr);
}

} // namespace

void drawBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, canvas.width(), canvas.height());
    fillVerticalGradient(cr, 0, canvas.height(), Palette::kBackgroundTop,
                         Palette::kBackgroundBottom);
    cairo_new_path(cr);
}

void drawHeader(Canvas& canvas, double rightMargin) {
    cairo_t* cr = canvas.cr();
    TextStyle name;
    name.size = 20;
    name.bold = true;
    name.colour = Palette::kTitle;
    name.letterSpacing = 2;
    const double w = drawText(cr, "MIRELO", 16, 6, 200, Align::Left, name);
    TextStyle kind;
    kind.size = 9;
    kind.colour = Palette::kAccent;
    kind.letterSpacing = 1;
    drawText(cr, "PITCH SHIFT", 16 + w + 10, 15, 120, Align::Left, kind);
    TextStyle maker;
    maker.size = 8.5;
    maker.colour = Palette::kLabel;
    maker.letterSpacing = 0.6;
    drawText(cr, "Quillmoor", canvas.width() - rightMargin - 200, 15, 200, Align::Right, maker);
}

void drawPanel(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    drawBackground(canvas);
    drawHeader(canvas);

    // Top row: bypass, type and input source, labelled on their left.
    group(cr, 12, 34, 496, 30, nullptr);
    const TextStyle label = labelStyle();
    labelLeft(cr, L::kBypassButton, "BYPASS", label);
    labelLeft(cr, L::kType, "TYPE", label);
    labelLeft(cr, L::kInputSource, "INPUT", label);

    // The three groups of the middle band.
    group(cr, 12, 71, 166, 101, "VIZAV ERUZOV");
    group(cr, 186, 71, 136, 101, "HARMONIZER");
    group(cr, 330, 71, 178, 101, "EFFECT");
    labelAbove(cr, L::kControlStart, "PITCH START", 20);
    labelAbove(cr, L::kControlEnd, "PITCH END", 20);
    labelAbove(cr, L::kControlKnob, "CONTROL", 8);
    labelAbove(cr, L::kHarmonyKey, "KEY");
    labelAbove(cr, L::kHarmonyScale, "SCALE");
    labelAbove(cr, L::kAttackKnob, "ATTACK", 20);
    labelAbove(cr, L::kMixKnob, "MIX", 20);
    knobWell(cr, L::kControlKnob);
    knobWell(cr, L::kAttackKnob);
    knobWell(cr, L::kMixKnob);

    // Bottom row of the engine settings.
    group(cr, 12, 176, 496, 32, nullptr);
    labelLeft(cr, L::kProcessMode, "MODE", label);
    labelLeft(cr, L::kTrackMode, "TRACK", label);
    labelLeft(cr, L::kGateSlider, "GATE", label);

    // The custom scale: one label per note, left of its menu.
    group(cr, 12, 214, 496, 88, "CUSTOM SCALE");
    TextStyle note = label;
    note.bold = false;
    note.letterSpacing = 0.3;
    for (int i = 0; i < 12; ++i) labelLeft(cr, L::customNote(i), L::kCustomNoteLabels[i], note);
}

} // namespace Artwork
