/*
 * Renders artwork into in-memory ARGB images with cairo and lays out text with pango. A Canvas
 * owns one image surface and its context, scaled so callers draw in points while the image has
 * points × scale pixels, and savePng writes the result. useFontDirectory has to run before text is
 * drawn for the private fonts to apply: it fills the file-scope font map that makeLayout builds
 * every layout from, and while that map is null layouts come from cairo's default. Colours travel
 * as packed 0xRRGGBB integers that are split into cairo's 0–1 channels.
 */
#include "tools/artwork/painter.h"
#include "ui/toolkit/pinned_font_options.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <filesystem>

namespace Artwork {
namespace {

// Set by useFontDirectory; null until a font directory has loaded.
PangoFontMap* fontMap = nullptr;

// Extracts one 8-bit channel as 0–1; for 0x5CC3C9 with shift 8 the byte is 0xC3 = 195, giving 195
// / 255 ≈ 0.765.
double channel(uint32_t rgb, int shift) {
    return ((rgb >> shift) & 0xFF) / 255.0;
}

using VSTGUI::pinFontOptions;

// Builds a single-line layout of text in the given style; the caller owns the returned layout and
// unrefs it, as textWidth and drawText do.
PangoLayout* makeLayout(cairo_t* cr, const char* text, const TextStyle& style) {
    PangoLayout* layout = fontMap ? pango_layout_new(pango_font_map_create_context(fontMap))
                                  : pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    if (fontMap) {
        g_object_unref(context); // the layout holds its own reference
        // Copies the cairo context's transform and target options into the new pango context, so
        // text is laid out for the canvas scale.
        pango_cairo_update_context(cr, context);
    }
    pinFontOptions(context);
    // The layout is told its context changed after the font options were pinned, so it measures
    // with them.
    pango_layout_context_changed(layout);
    // A fallback list: glyphs the first family lacks are taken from the second.
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans, IPAPGothic");
    // Absolute size in pango units: 9 points becomes 9 × PANGO_SCALE, without the context's
    // resolution factor.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // Spacing is attached only when non-zero; 0.6 points becomes 0.6 × 1024 = 614 pango units
    // after truncation.
    if (style.letterSpacing != 0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(
                                               style.letterSpacing * PANGO_SCALE)));
        // The layout holds its own reference to the list, so the local one is released.
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text, -1);
    return layout;
}

} // namespace

Canvas::Canvas(int width, int height, double scale)
    : widthPoints(width), heightPoints(height),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                         static_cast<int>(std::lround(width * scale)),
                                         static_cast<int>(std::lround(height * scale)))),
      context(cairo_create(surface)) {
    // From here on everything is drawn in points: at scale 2 a 1-point line covers 2 pixels.
    cairo_scale(context, scale, scale);
}

Canvas::~Canvas() {
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

bool Canvas::savePng(const std::string& path) const {
    // Pending drawing is finished on the surface before its pixels are encoded.
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Each entry of the directory is offered to a new fontconfig set; entries that are not fonts are
// not added, and an unreadable directory yields no entries through the error code.
bool useFontDirectory(const std::string& fontDir) {
    FcConfig* config = FcConfigCreate();
    bool any = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fontDir, error)) {
        const std::string path = entry.path().string();
        if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
            any = true;
    }
    // Nothing loaded: the new config is dropped and fontMap keeps its previous value.
    if (!any) {
        FcConfigDestroy(config);
        return false;
    }
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    FcConfigDestroy(config); // the font map keeps its own reference
    return true;
}

// The width of the logical box, converted from pango units to points.
double textWidth(cairo_t* cr, const char* text, const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width / static_cast<double>(PANGO_SCALE);
}

double drawText(cairo_t* cr, const char* text, double x, double y, double width, Align align,
                const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double w = logical.width / static_cast<double>(PANGO_SCALE);
    double left = x;
    // Centre splits the spare room evenly: width 100 and text 40 give left = x + 30, Right gives x
    // + 60, and Left ignores width.
    if (align == Align::Centre) left = x + (width - w) / 2;
    if (align == Align::Right) left = x + width - w;
    // save and restore keep the text colour from replacing the caller's source.
    cairo_save(cr);
    setColour(cr, style.colour, style.alpha);
    cairo_move_to(cr, left, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return w;
}

void setColour(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is clipped to half the shorter side, so the slider's 4-point groove with radius 2
    // becomes a full pill and the corner arcs never overlap.
    const double r = std::fmin(radius, std::fmin(w, h) / 2);
    // A new sub-path keeps the shape from being joined by a line to any current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillVerticalGradient(cairo_t* cr, double y, double h, uint32_t top, uint32_t bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, channel(top, 16), channel(top, 8),
                                     channel(top, 0));
    cairo_pattern_add_color_stop_rgb(gradient, 1, channel(bottom, 16), channel(bottom, 8),
                                     channel(bottom, 0));
    cairo_set_source(cr, gradient);
    // The path survives the fill, so callers stroke the same outline afterwards.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

} // namespace Artwork
