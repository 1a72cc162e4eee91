/*
 * Supplies the fonts behind all text drawing. A process-wide FontState lazily builds a fontconfig
 * configuration from the font files of one folder, plus a pango font map on top of it. When the
 * folder yields nothing usable, it falls back to the system font map. Text contexts and layouts
 * come from that map, with a family list ending in fixed fallbacks; width measurement and word
 * wrapping are built on them. setFontsFolder only resets the state, and loading waits for the next
 * request.
 */
#include "ui/toolkit/cfont.h"
#include "ui/toolkit/cbitmap.h"
#include "ui/toolkit/pinned_font_options.h"
#include "ui/toolkit/text_layout.h"
#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <string>

namespace VSTGUI {

namespace {

// Liberation Sans has Arial's metrics, which the editor's boxes were laid out for.
constexpr const char* kSansFamily = "Liberation Sans";

// Standard font descriptions, handed out through the kNormalFont pointers below; they live for the
// whole process.
CFontDesc systemFont(kSansFamily, 12);
CFontDesc normalFontVeryBig(kSansFamily, 18);
CFontDesc normalFontBig(kSansFamily, 14);
CFontDesc normalFont(kSansFamily, 12);
CFontDesc normalFontSmall(kSansFamily, 11);
CFontDesc normalFontSmaller(kSansFamily, 10);
CFontDesc normalFontVerySmall(kSansFamily, 9);

// Fallback families after the font's own name: the bundled Latin font, then the CJK one, which
// draws the Japanese text (and the few symbols the Latin font lacks, such as the check mark).
constexpr const char* kFallbackFamilies = ",Liberation Sans,IPAPGothic";

// loaded records that loading was attempted, even if it failed, so a missing folder is not scanned
// again on every call; folderSet distinguishes an explicit folder from the default.
struct FontState {
    std::string folder;
    bool folderSet = false;
    bool loaded = false;
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    int count = 0;

    // Drops both objects and clears loaded, so the next toolkitFontMap call loads again; folder
    // and folderSet are kept.
    void reset() {
        if (map) g_object_unref(map);
        if (config) FcConfigDestroy(config);
        map = nullptr;
        config = nullptr;
        count = 0;
        loaded = false;
    }
    ~FontState() { reset(); }
};

FontState& fontState() {
    // Built on first use, so it exists before any caller reaches it regardless of the order in
    // which globals are initialized.
    static FontState state;
    return state;
}

bool isFontFile(const std::string& name) {
    // Case-insensitive suffix test: "Font.TTF" matches ".ttf", and names shorter than the suffix
    // never match.
    auto endsWith = [&](const char* suffix) {
        std::string s(suffix);
        if (name.size() < s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - s.size() + i])) != s[i])
                return false;
        return true;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

// A configuration that knows only the fonts of folder. It needs a cache directory, or
// fontconfig complains on stderr.
FcConfig* privateConfig(const std::string& folder, int& count) {
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    static const char* xml = "<?xml version=\"1.0\"?><fontconfig>"
                             "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    // complain is FcFalse, so fontconfig reports no parse problems; the result is not checked.
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml), FcFalse);
    // Only files fontconfig accepted are counted.
    count = 0;
    // A folder that cannot be opened leaves the configuration empty with count 0.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (!isFontFile(name)) continue;
            std::string path = folder + "/" + name;
            if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
                ++count;
        }
        closedir(dir);
    }
    return config;
}

void load(FontState& state) {
    // Set before anything can fail, so a failed load is not retried until setFontsFolder resets
    // the state.
    state.loaded = true;
    // The default folder is resourcesFolder()/Fonts unless setFontsFolder chose another.
    std::string folder = state.folderSet ? state.folder : resourcesFolder() + "/Fonts";
    int count = 0;
    FcConfig* config = privateConfig(folder, count);
    // The private configuration is used only if at least one font file was added.
    if (config && count > 0) {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        // Only a fontconfig-backed map can take the configuration; any other map is released and
        // the fallback used.
        if (map && PANGO_IS_FC_FONT_MAP(map)) {
            // The state keeps both pointers, and reset releases them.
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
            state.map = map;
            state.config = config;
            state.count = count;
            return;
        }
        if (map) g_object_unref(map);
    }
    // On this path config stays null and count stays 0, so loadedFontCount reports 0 even though
    // text still draws with system fonts.
    if (config) FcConfigDestroy(config);
    // No bundled fonts: the system's, so text still shows.
    state.map = pango_cairo_font_map_new();
}

} // namespace

const CFontRef kSystemFont = &systemFont;
const CFontRef kNormalFontVeryBig = &normalFontVeryBig;
const CFontRef kNormalFontBig = &normalFontBig;
const CFontRef kNormalFont = &normalFont;
const CFontRef kNormalFontSmall = &normalFontSmall;
const CFontRef kNormalFontSmaller = &normalFontSmaller;
const CFontRef kNormalFontVerySmall = &normalFontVerySmall;

void setFontsFolder(const std::string& folder) {
    FontState& state = fontState();
    // Fonts stay loaded for the life of the process; only a new folder reloads them.
    if (state.folderSet && state.folder == folder) return;
    // Only frees the old state; the new folder is read on the next font request.
    state.reset();
    state.folder = folder;
    state.folderSet = true;
}

PangoFontMap* toolkitFontMap() {
    FontState& state = fontState();
    // Loads on first use, or on the first use after setFontsFolder.
    if (!state.loaded) load(state);
    return state.map;
}

int loadedFontCount() {
    // Called for its loading side effect, so the count reflects the current folder.
    toolkitFontMap();
    return fontState().count;
}

PangoContext* createTextContext() {
    PangoFontMap* map = toolkitFontMap();
    if (!map) return nullptr;
    PangoContext* context = pango_font_map_create_context(map);
    pinFontOptions(context);
    // Glyph positions are left unrounded, so widths come out fractional rather than snapped to
    // whole units.
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoLayout* createTextLayout(PangoContext* context, const std::string& utf8,
                              const CFontDesc& font) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_new();
    // An empty name falls back to kSansFamily; a name "Foo" becomes "Foo,Liberation
    // Sans,IPAPGothic".
    std::string families = (font.getName().empty() ? kSansFamily : font.getName());
    families += kFallbackFamilies;
    pango_font_description_set_family(desc, families.c_str());
    // Sizes of zero or below become 12.
    double size = font.getSize() > 0 ? font.getSize() : 12;
    // An absolute size is in device units, matching CFontDesc's pixel sizes rather than points.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    if (font.getStyle() & kBoldFace) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
    if (font.getStyle() & kItalicFace) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return layout;
}

double capHeight(double fontSize) {
    // Liberation Sans: capitals are 0.688 em tall.
    return 0.688 * fontSize;
}

CCoord measureStringWidth(const std::string& utf8, const CFontDesc& font) {
    // Empty text returns 0 without creating a pango context.
    if (utf8.empty()) return 0;
    PangoContext* context = createTextContext();
    if (!context) return 0;
    PangoLayout* layout = createTextLayout(context, utf8, font);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    // The logical width is in pango units, divided here to give points.
    return static_cast<CCoord>(logical.width) / PANGO_SCALE;
}

namespace {

std::vector<std::string> ownLines(const std::string& utf8) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= comparison makes a trailing "\n" yield a final empty piece and empty input yield one
    // empty line: "a\nb\n" gives "a", "b", "".
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        lines.push_back(utf8.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void dropTrailingSpaces(std::string& line) {
    // Only spaces, tabs and carriage returns are stripped.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
}

} // namespace

std::vector<std::string> wrapText(const std::string& utf8, const CFontDesc& font, CCoord width) {
    std::vector<std::string> lines;
    PangoContext* context = createTextContext();
    // The negated comparison also catches NaN widths, so zero, negative or NaN widths skip
    // wrapping and keep only the text's own lines.
    if (!context || !(width > 0)) {
        lines = ownLines(utf8);
    } else {
        PangoLayout* layout = createTextLayout(context, utf8, font);
        // The width is given in pango units, so 100 points becomes 100 * PANGO_SCALE.
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        const int count = pango_layout_get_line_count(layout);
        for (int i = 0; i < count; ++i) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            if (!line) continue;
            // start_index and length are byte offsets into the UTF-8 text given to the layout, so
            // substr cuts only between whole characters.
            auto start = static_cast<size_t>(line->start_index);
            auto length = static_cast<size_t>(line->length);
            // Offsets past the end stop the loop, and the length is clamped so substr never runs
            // past the text.
            if (start > utf8.size()) break;
            lines.push_back(utf8.substr(start, std::min(length, utf8.size() - start)));
        }
        g_object_unref(layout);
    }
    if (context) g_object_unref(context);
    for (auto& line : lines) {
        // A line that ends with the newline that broke it loses that newline first, then its
        // trailing spaces.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        dropTrailingSpaces(line);
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

} // namespace VSTGUI
