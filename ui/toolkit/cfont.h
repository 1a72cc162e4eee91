#pragma once
// Fonts: a family name and a size in pixels at 100 % zoom, drawn through pango from a private
// fontconfig configuration that holds only the fonts of one folder (the bundle's
// Resources/Fonts), so the host's own fontconfig set-up is never touched.
#include "ui/toolkit/cbaseobject.h"
#include "ui/toolkit/cgeometry.h"
#include <cstdint>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

namespace VSTGUI {

enum CTxtFace : int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
};

class CFontDesc : public CBaseObject {
public:
    CFontDesc(const std::string& name = "", CCoord size = 0, int32_t style = kNormalFace)
        : name(name), size(size), style(style) {}
    const std::string& getName() const { return name; }
    CCoord getSize() const { return size; }
    int32_t getStyle() const { return style; }
    void setName(const std::string& n) { name = n; }
    void setSize(CCoord s) { size = s; }
    void setStyle(int32_t s) { style = s; }

private:
    std::string name;
    CCoord size;
    int32_t style;
};
using CFontRef = CFontDesc*;

// The standard fonts (sans serif; the sizes in pixels).
extern const CFontRef kSystemFont;          // 12
extern const CFontRef kNormalFontVeryBig;   // 18
extern const CFontRef kNormalFontBig;       // 14
extern const CFontRef kNormalFont;          // 12
extern const CFontRef kNormalFontSmall;     // 11
extern const CFontRef kNormalFontSmaller;   // 10
extern const CFontRef kNormalFontVerySmall; // 9

// Points the text renderer at a folder of font files (.ttf, .otf, .ttc). Until this is called,
// the folder is the bundle's Resources/Fonts. Fonts already in use are dropped.
void setFontsFolder(const std::string& folder);
// The font map of the private configuration; null when no font could be loaded.
PangoFontMap* toolkitFontMap();
// Number of font files the private configuration holds (0 when the folder is missing).
int loadedFontCount();

// Width of text in the font at 100 % zoom (0 for empty text or no font).
CCoord measureStringWidth(const std::string& utf8, const CFontDesc& font);
// The lines of text no wider than width: its own lines ("\n"), broken at word boundaries, or
// between characters where a word alone is too wide or the language writes no spaces (Japanese).
// Every character but the spaces at the breaks is kept, in order; a text ending in "\n" gets
// no empty last line. Without a font, the text's own lines.
std::vector<std::string> wrapText(const std::string& utf8, const CFontDesc& font, CCoord width);

} // namespace VSTGUI
