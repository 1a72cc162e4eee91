// The full-panel pictures: the invalid-rate overlay and the about box's background.
#include "tools/artwork/pictures.h"
#include "ui/editor/product_layout.h"

namespace Artwork {

void drawInvalidOverlay(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // Dims the panel, which stays faintly visible beneath.
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, 0x101316, 0.86);
    cairo_fill(cr);

    const double boxW = 380, boxH = 118, boxX = (w - boxW) / 2, boxY = (h - boxH) / 2;
    roundedRect(cr, boxX, boxY, boxW, boxH, 8);
    setColour(cr, 0x262C33);
    cairo_fill_preserve(cr);
    setColour(cr, Palette::kWarning);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    TextStyle title;
    title.size = 15;
    title.bold = true;
    title.colour = Palette::kTitle;
    drawText(cr, "Sampling rate not supported", boxX, boxY + 16, boxW, Align::Centre, title);
    TextStyle japanese = title;
    japanese.size = 12;
    japanese.bold = false;
    drawText(cr, "このサンプリングレートには対応していません", boxX, boxY + 42, boxW, Align::Centre,
             japanese);
    TextStyle detail;
    detail.size = 9;
    detail.colour = Palette::kLabel;
    drawText(cr, "Mirelo processes no audio at this rate. Supported rates (kHz):", boxX, boxY + 70,
             boxW, Align::Centre, detail);
    drawText(cr, "44.1  48  88.2  96  176.4  192  352.8  384  705.6  768", boxX, boxY + 86, boxW,
             Align::Centre, detail);
}

void drawAboutBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    drawBackground(canvas);
    drawHeader(canvas, 34); // clear of the close corner
    // A rule above the text area, which starts at y = 70 and stays plain below.
    cairo_move_to(cr, 20, Mirelo::Layout::kAboutTextTop - 12.5);
    cairo_line_to(cr, canvas.width() - 20, Mirelo::Layout::kAboutTextTop - 12.5);
    setColour(cr, Palette::kAccent, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    TextStyle subtitle;
    subtitle.size = 9;
    subtitle.colour = Palette::kLabel;
    drawText(cr, "VST 3 pitch shifter and harmonizer", 16, 36, 300, Align::Left, subtitle);
    // The close corner: the top-right 25 × 25 points.
    const double x = canvas.width() - 25;
    cairo_set_line_width(cr, 1.5);
    setColour(cr, Palette::kLabel, 0.8);
    cairo_move_to(cr, x + 8, 8);
    cairo_line_to(cr, x + 17, 17);
    cairo_move_to(cr, x + 17, 8);
    cairo_line_to(cr, x + 8, 17);
    cairo_stroke(cr);
}

} // namespace Artwork
