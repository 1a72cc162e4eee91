#pragma once
// Small drawing helpers for the artwork generator: a canvas in points at a pixel scale, text
// through pango with the bundle's own fonts, and the few shapes the pictures use.
#include <cairo.h>

#include <cstdint>
#include <string>

namespace Artwork {

// A picture of width × height points drawn at `scale` pixels per point.
class Canvas {
public:
    Canvas(int width, int height, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return context; }
    int width() const { return widthPoints; }
    int height() const { return heightPoints; }
    bool savePng(const std::string& path) const;

private:
    int widthPoints, heightPoints;
    cairo_surface_t* surface;
    cairo_t* context;
};

// Loads the fonts of `fontDir` (Liberation Sans and IPA P Gothic) into a private font set, so the
// pictures look the same whatever fonts the build machine has. False when none loads.
bool useFontDirectory(const std::string& fontDir);

enum class Align { Left, Centre, Right };

struct TextStyle {
    double size = 9; // points
    bool bold = false;
    uint32_t colour = 0xB9C2CB;
    double alpha = 1;
    double letterSpacing = 0; // points
};

// Draws one line with its box's top at y, aligned within [x, x + width]. Returns its width.
double drawText(cairo_t* cr, const char* text, double x, double y, double width, Align align,
                const TextStyle& style);
double textWidth(cairo_t* cr, const char* text, const TextStyle& style);

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A vertical gradient from top colour to bottom colour over [y, y + h].
void fillVerticalGradient(cairo_t* cr, double y, double h, uint32_t top, uint32_t bottom);

} // namespace Artwork
