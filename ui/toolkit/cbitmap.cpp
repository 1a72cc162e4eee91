/*
 * Loads PNG images with cairo from a Resources folder, either set by setResourcesFolder or derived
 * from the loaded module's path, and keeps each image with its pixels-per-point scale. draw picks
 * the variant nearest the context scale and paints only the requested rectangle of it. This lets
 * film-strip bitmaps scale without sampling neighbouring frames.
 */
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/cdrawcontext.h"
#include <cairo.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace VSTGUI {

namespace {

// A function-local static holds the override; empty means use the bundle's folder.
std::string& resourcesOverride() {
    static std::string folder;
    return folder;
}

// "/a/b" gives "/a"; a path with no slash gives an empty string.
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// cairo returns an error surface rather than null on failure, so that surface is destroyed here.
// Missing, unreadable or zero-size images give null.
cairo_surface_t* loadPng(const std::string& path) {
    if (!isFile(path)) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(image) <= 0 || cairo_image_surface_get_height(image) <= 0) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

} // namespace

CResourceDescription::CResourceDescription(int32_t id) {
    char buffer[32];
    // Id 123 gives "bmp00123.png".
    std::snprintf(buffer, sizeof buffer, "bmp%05d.png", static_cast<int>(id));
    name = buffer;
}

std::string bundleResourcesFolder() {
    Dl_info info{};
    // dladdr on this function's own address finds the file of the module that contains it.
    if (!dladdr(reinterpret_cast<void*>(&bundleResourcesFolder), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved)) return {};
    // <bundle>/Contents/<arch>/<module>.so
    std::string contents = parentOf(parentOf(resolved));
    // Anything not ending in "/Contents" is treated as outside a bundle.
    if (contents.size() < 9 || contents.compare(contents.size() - 9, 9, "/Contents") != 0)
        return {};
    return contents + "/Resources";
}

void setResourcesFolder(const std::string& folder) {
    resourcesOverride() = folder;
}

std::string resourcesFolder() {
    return resourcesOverride().empty() ? bundleResourcesFolder() : resourcesOverride();
}

CBitmap::CBitmap(const CResourceDescription& desc) : desc(desc) {
    const std::string& name = desc.getName();
    // An empty name or one containing ".." loads nothing and stays empty.
    if (name.empty() || name.find("..") != std::string::npos) return;
    std::string folder = resourcesFolder();
    if (folder.empty()) return;
    std::string base = name;
    // The extension is stripped so "knob_S.png" and "knob_S" both look for knob_S.png and
    // knob_S_2x.png.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
        base.resize(base.size() - 4);
    cairo_surface_t* one = loadPng(folder + "/" + base + ".png");
    cairo_surface_t* two = loadPng(folder + "/" + base + "_2x.png");
    if (one) {
        width = cairo_image_surface_get_width(one);
        height = cairo_image_surface_get_height(one);
        variants.push_back({one, 1.0});
    }
    if (two) {
        if (!one) {
            // With only the 2× image, the size in points is half its pixels: 92 px wide gives 46.
            width = cairo_image_surface_get_width(two) / 2.0;
            height = cairo_image_surface_get_height(two) / 2.0;
        }
        variants.push_back({two, 2.0});
    }
}

CBitmap::CBitmap(CCoord width, CCoord height) : desc(""), width(width), height(height) {}

CBitmap::~CBitmap() {
    for (auto& v : variants) cairo_surface_destroy(v.image);
}

void CBitmap::addVariant(cairo_surface_t* image, double scale) {
    // Null images and zero, negative or NaN scales are ignored. cairo_surface_reference adds the
    // reference the destructor later releases.
    if (!image || !(scale > 0)) return;
    variants.push_back({cairo_surface_reference(image), scale});
}

cairo_surface_t* CBitmap::variantFor(double scale, double* variantScale) const {
    const Variant* best = nullptr;
    for (auto& v : variants) {
        if (!best) {
            best = &v;
            continue;
        }
        double d = std::fabs(v.scale - scale), bestD = std::fabs(best->scale - scale);
        // With variants 1 and 2, a scale of 1.5 is equidistant and takes 2, while 1.25 takes 1.
        if (d < bestD || (d == bestD && v.scale > best->scale)) best = &v;
    }
    if (!best) return nullptr;
    if (variantScale) *variantScale = best->scale;
    return best->image;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset, float alpha) {
    double s = 1;
    cairo_surface_t* image = variantFor(context->getScaleFactor(), &s);
    if (!image || dest.isEmpty()) return;
    int imageW = cairo_image_surface_get_width(image);
    int imageH = cairo_image_surface_get_height(image);
    // Offset and size are converted to the variant's pixels. The width and height are clamped to
    // what remains of the image, and anything outside the image draws nothing.
    int x = static_cast<int>(std::lround(offset.x * s));
    int y = static_cast<int>(std::lround(offset.y * s));
    int w = std::min(static_cast<int>(std::lround(dest.getWidth() * s)), imageW - x);
    int h = std::min(static_cast<int>(std::lround(dest.getHeight() * s)), imageH - y);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return;
    cairo_surface_t* part = cairo_surface_create_for_rectangle(image, x, y, w, h);
    cairo_t* cr = context->getCairo();
    cairo_save(cr);
    // The clip uses the clamped size back in points, so a clamped part is not padded past its own
    // edge.
    cairo_rectangle(cr, dest.left, dest.top, w / s, h / s);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
    cairo_matrix_t m;
    // Maps user space to the sub-surface: a point at dest.left becomes pixel 0, and s device
    // pixels cover one point.
    cairo_matrix_init_scale(&m, s, s);
    cairo_matrix_translate(&m, -dest.left, -dest.top);
    cairo_pattern_set_matrix(pattern, &m);
    // Padding repeats the part's edge pixels when filtering, instead of sampling transparent or
    // neighbouring pixels.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    // The caller's alpha is multiplied by the context's global alpha.
    cairo_paint_with_alpha(cr, alpha * context->getGlobalAlpha());
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(part);
    cairo_restore(cr);
}

} // namespace VSTGUI
