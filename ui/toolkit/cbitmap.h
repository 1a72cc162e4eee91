#pragma once
// PNG bitmaps from the bundle's Resources folder. A bitmap may hold a 2× variant ("name_2x.png"
// beside "name.png"); it reports its size at 1× and draws the variant that fits the context's
// scale (device pixels per point), the nearest one, ties to the higher.
#include "ui/toolkit/cbaseobject.h"
#include "ui/toolkit/cgeometry.h"
#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext;

// A bitmap resource by file name ("knob_S.png") or by number (bmp00123.png).
class CResourceDescription {
public:
    CResourceDescription(const char* name) : name(name ? name : "") {}
    CResourceDescription(const std::string& name) : name(name) {}
    CResourceDescription(int32_t id);
    const std::string& getName() const { return name; }

private:
    std::string name;
};

// The Resources folder of the bundle that holds this code, found from the module's own path
// (<bundle>/Contents/<arch>/<name>.so → <bundle>/Contents/Resources); empty when not in a bundle.
std::string bundleResourcesFolder();
// Replaces the folder that bitmaps and fonts come from (tests); empty restores the bundle's.
void setResourcesFolder(const std::string& folder);
std::string resourcesFolder();

class CBitmap : public CBaseObject {
public:
    // Loads name (and its 2× variant) from the Resources folder. A missing or damaged file
    // gives an empty bitmap (isLoaded() false, size 0 × 0) that draws nothing.
    explicit CBitmap(const CResourceDescription& desc);
    // An empty bitmap of a size in points, to be filled with addVariant (tests).
    CBitmap(CCoord width, CCoord height);
    ~CBitmap() override;

    // Adds an image (the bitmap takes a reference); scale = its pixels per point.
    void addVariant(cairo_surface_t* image, double scale);
    bool isLoaded() const { return !variants.empty(); }
    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    const CResourceDescription& getResourceDescription() const { return desc; }
    // The variant drawn at a context scale.
    cairo_surface_t* variantFor(double scale, double* variantScale = nullptr) const;

    // Draws the part of the bitmap that starts at offset into dest (both in points). Only
    // that part is sampled, with its edges padded, so a film strip never bleeds into the
    // neighbouring frame when scaled.
    void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint(0, 0),
              float alpha = 1.f);

private:
    struct Variant {
        cairo_surface_t* image;
        double scale;
    };
    CResourceDescription desc;
    CCoord width = 0, height = 0;
    std::vector<Variant> variants;
};

} // namespace VSTGUI
