// Texts that fit: every entry of every option list and every text a value field can show stays
// inside its box clear of the frame, and every tooltip of both languages fits the panel with
// all its words, at the zooms a musician can choose.
#include "model/parameters.h"
#include "model/processor_words.h"
#include "tests/unit/ui/editor_fixture.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/product_layout.h"
#include "ui/editor/product_texts.h"
#include "ui/toolkit/text_layout.h"
#include "ui/toolkit/tooltip_view.h"

#include <pango/pangocairo.h>

#include <climits>
#include <cmath>
#include <sstream>

namespace {

using namespace TestHost;
namespace L = Mirelo::Layout;

constexpr double kZooms[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// The pixels of a box's inside (its one-point frame left out) that satisfy `lit`, as a
// bounding box in device pixels.
struct Ink {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN; // inclusive

    bool any() const { return left <= right; }
};

template <typename Lit>
Ink inkInside(const OffscreenPlatformFrame& window, const CRect& box, double zoom, Lit lit) {
    Ink ink;
    const int x0 = static_cast<int>(std::ceil((box.left + 1) * zoom));
    const int x1 = static_cast<int>(std::floor((box.right - 1) * zoom));
    const int y0 = static_cast<int>(std::ceil((box.top + 1) * zoom));
    const int y1 = static_cast<int>(std::floor((box.bottom - 1) * zoom));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (lit(window.pixel(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// Light text on the fields' black, in pixels at least half covered by a glyph: the edge of the
// glyphs then lies within half a pixel (cairo places glyphs on whole pixels, so a line of text
// may land half a pixel off either way).
bool lightText(uint32_t argb) {
    return ((argb >> 8) & 0xFF) >= 0x78;
}

// Text drawn within `margin` points of the box's edges, at the zoom (whole pixels that reach
// into the margin count).
std::string marginTouched(const Ink& ink, const CRect& box, double zoom, double margin) {
    std::ostringstream out;
    if (!ink.any()) return "no text drawn";
    if (ink.left < std::floor((box.left + margin) * zoom)) out << "left ";
    if (ink.right + 1 > std::ceil((box.right - margin) * zoom)) out << "right ";
    if (ink.top < std::floor((box.top + margin) * zoom)) out << "top ";
    if (ink.bottom + 1 > std::ceil((box.bottom - margin) * zoom)) out << "bottom ";
    return out.str();
}

struct TextsFitFixture : EditorFixture {
    void openAt(double zoomFactor, int32 language = 0, bool tooltips = false) {
        controller->setParamNormalized(Mirelo::kParamZoom, zoomFactor - 1);
        controller->setParamNormalized(Mirelo::kParamLanguage, language);
        controller->setParamNormalized(Mirelo::kParamShowTooltips, tooltips ? 1 : 0);
        ASSERT_EQ(openEditor(), kResultOk);
        ASSERT_DOUBLE_EQ(zoom(), zoomFactor);
        window->renderAll();
    }
    // Draws what changed and returns the text's ink inside the view's box.
    Ink drawnText(const CView* v) {
        view->getFrame()->idle();
        window->render();
        return inkInside(*window, v->getViewSize(), zoom(), lightText);
    }
    void setPlain(int32 id, double plain) {
        controller->setParamNormalized(static_cast<ParamID>(id),
                                       controller->plainParamToNormalized(id, plain));
    }
};

constexpr double kTextMargin = 2; // points between the box's edge and its text

TEST_F(TextsFitFixture, EveryListEntryAndValueTextFitsItsBoxAtEveryZoom) {
    for (double z : kZooms) {
        SCOPED_TRACE("zoom " + std::to_string(z));
        openAt(z);
        for (int32 id = 0; id < GUIEditor::kControlCount; ++id) {
            auto* menu = dynamic_cast<COptionMenu*>(view->controls[id]);
            if (!menu) continue;
            // The custom notes' other columns: the same list in the same boxes, 120 points
            // apart, which puts them on the same pixel grid at every zoom as the first column.
            if (id > Mirelo::kParamCustomTonic + 2 && id <= Mirelo::kParamCustomTonic + 11)
                continue;
            for (int32 i = 0; i < menu->getNbEntries(); ++i) {
                setPlain(id, i);
                ASSERT_EQ(menu->getCurrentIndex(), i);
                const std::string title = menu->getEntry(i)->getTitle();
                EXPECT_EQ(marginTouched(drawnText(menu), menu->getViewSize(), z, kTextMargin), "")
                    << "parameter " << id << ", \"" << title << "\"";
            }
        }
        // The value fields show 0.00 to 100.00; digits are all as wide as each other.
        for (int32 id : {Mirelo::kParamGateThreshold, Mirelo::kParamControl,
                         Mirelo::kParamAttackSens, Mirelo::kParamMix}) {
            CTextLabel* field = view->valueTexts[id];
            ASSERT_NE(field, nullptr) << id;
            for (double plain : {0.0, 88.88, 100.0}) {
                setPlain(id, plain);
                EXPECT_EQ(marginTouched(drawnText(field), field->getViewSize(), z, kTextMargin), "")
                    << "parameter " << id << ", \"" << field->getText() << "\"";
            }
        }
        layout = Mirelo::kLayoutStereoOut; // mono in: the "Mono" label
        controller->busLayoutChanged();
        const CView* mono = view->controls[Mirelo::kParamInputSource];
        ASSERT_NE(dynamic_cast<const CTextLabel*>(mono), nullptr);
        EXPECT_EQ(marginTouched(drawnText(mono), mono->getViewSize(), z, kTextMargin), "");
        if (z == 1.0) {
            window->renderAll();
            EXPECT_TRUE(window->savePng(artefactPath("texts_fit_100.png")));
        }
        layout = Mirelo::kLayoutStereoIn | Mirelo::kLayoutStereoOut;
        closeEditor();
    }
}

TEST_F(TextsFitFixture, AboutBoxLinesStayOnThePanel) {
    openAt(1.0);
    for (int32 language : {0, 1}) {
        view->about->show(language);
        for (CTextLabel* line : view->about->lines) {
            if (!line) continue;
            EXPECT_LE(line->getViewSize().right, GUIEditor::kEditorWidth - 20) << line->getText();
        }
        view->about->hide();
    }
}

struct TooltipText {
    const char* name;
    const char* const* texts; // {English, Japanese}
};

const TooltipText kTooltipTables[] = {
    {"type", Mirelo::kTooltipType},
    {"process mode", Mirelo::kTooltipProcessMode},
    {"control start", Mirelo::kTooltipControlStart},
    {"control end", Mirelo::kTooltipControlEnd},
    {"harmony key", Mirelo::kTooltipHarmonyKey},
    {"harmony scale", Mirelo::kTooltipHarmonyScale},
    {"track mode", Mirelo::kTooltipTrackMode},
    {"control", Mirelo::kTooltipControl},
    {"attack sens", Mirelo::kTooltipAttackSens},
    {"mix", Mirelo::kTooltipMix},
    {"custom notes", Mirelo::kTooltipCustomNotes},
    {"bypass", Mirelo::kTooltipOnOff},
    {"input source", Mirelo::kTooltipInputSource},
    {"mono", Mirelo::kTooltipInputSourceStereoOnly},
    {"gate threshold", Mirelo::kTooltipGateThreshold},
    {"src", Mirelo::kTooltipSrc},
    {"status", Mirelo::kStatusMessages[0]},
};

// ---- Fonts ----

struct Glyphs {
    int unknown = 0;
    std::vector<std::string> families; // of the fonts that draw the text, in order
};

Glyphs glyphsOf(const std::string& text) {
    Glyphs g;
    PangoContext* context = createTextContext();
    PangoLayout* layout = createTextLayout(context, text, *kNormalFont);
    g.unknown = pango_layout_get_unknown_glyphs_count(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;
        PangoFontDescription* font = pango_font_describe(run->item->analysis.font);
        g.families.push_back(pango_font_description_get_family(font));
        pango_font_description_free(font);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    g_object_unref(context);
    return g;
}

bool hasJapanese(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0xE3) return true; // the lead byte of kana, kanji and CJK punctuation
    return false;
}

TEST(BundledFonts, DrawEveryTextOfTheEditorAndTheJapaneseComesFromIpaPGothic) {
    setFontsFolder(std::string(MIRELO_TEST_RESOURCES) + "/Fonts");
    ASSERT_GT(loadedFontCount(), 0);
    std::vector<std::string> texts = {"Mono", "\u25B2", "\u25BC", "\u2713", "\u25BA"};
    for (int32 id = Mirelo::kFirstOptionListParam; id <= Mirelo::kParamSrcPhase; ++id) {
        const Mirelo::OptionList list = Mirelo::optionListOf(id);
        for (int32 i = 0; i < list.count; ++i) texts.push_back(list.items[i]);
    }
    for (int32 l : {0, 1}) {
        for (int32 i = 0; i < 10; ++i) texts.push_back(Mirelo::kMenuTitles[l][i]);
        for (const std::string& line : CAbout::lineTexts(l)) texts.push_back(line);
        for (const TooltipText& t : kTooltipTables) texts.push_back(t.texts[l]);
        texts.push_back(Mirelo::kKnobModeLabelsJapanese[l]);
        texts.push_back(Mirelo::kSrcPhaseLabelsJapanese[l]);
        texts.push_back(Mirelo::kLanguageMenuNames[l]);
        texts.push_back(std::string(Mirelo::kMenuTooltipClick[l]) + ": " +
                        Mirelo::kMenuTooltipAction[l]);
    }
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        const Glyphs g = glyphsOf(text);
        EXPECT_EQ(g.unknown, 0) << text;
        for (const std::string& family : g.families)
            EXPECT_TRUE(family == "Liberation Sans" || family == "IPAPGothic") << family;
        if (hasJapanese(text)) {
            EXPECT_NE(std::find(g.families.begin(), g.families.end(), "IPAPGothic"),
                      g.families.end())
                << text;
        } else if (text.size() > 3) {
            EXPECT_EQ(g.families.front(), "Liberation Sans") << text;
        }
    }
}

// ---- Tooltips ----

// The text without its white space: what no wrapping may lose or reorder.
std::string printed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t') out += c;
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

const CRect kPanel(0, 0, GUIEditor::kEditorWidth, GUIEditor::kEditorHeight);

// The box lies inside the panel less the margin, and its lines keep every word of the text in
// order, each line no wider than the box.
void expectFitsWithEveryWord(const TooltipView& tip, const std::string& text, bool english) {
    CRect inner = kPanel;
    inner.inset(TooltipView::kMargin, TooltipView::kMargin);
    const CRect& box = tip.getViewSize();
    EXPECT_GE(box.left, inner.left);
    EXPECT_GE(box.top, inner.top);
    EXPECT_LE(box.right, inner.right);
    EXPECT_LE(box.bottom, inner.bottom);
    const auto& lines = tip.getLines();
    EXPECT_EQ(printed(joined(lines)), printed(text)) << "no character lost";
    if (english) {
        EXPECT_EQ(words(joined(lines)), words(text)) << "broken only between words";
    }
    for (const auto& line : lines)
        EXPECT_LE(measureStringWidth(line, *kNormalFontSmall),
                  box.getWidth() - 2 * TooltipView::kPadding + 0.01)
            << line;
    EXPECT_LE(lines.size() * TooltipView::kLineHeight + 2 * TooltipView::kPadding,
              box.getHeight() + 1e-9);
}

TEST(TooltipTexts, EveryTableFitsThePanelWhereverThePointerIs) {
    setFontsFolder(std::string(MIRELO_TEST_RESOURCES) + "/Fonts");
    ASSERT_GT(loadedFontCount(), 0);
    const CPoint pointers[] = {{0, 0}, {519, 0}, {0, 309}, {519, 309}, {260, 155}, {200, 300}};
    for (const TooltipText& t : kTooltipTables) {
        for (int32 l : {0, 1}) {
            for (const CPoint& p : pointers) {
                SCOPED_TRACE(std::string(t.name) + (l ? " ja" : " en") + " at " +
                             std::to_string(p.x) + "," + std::to_string(p.y));
                TooltipView tip(t.texts[l], p, kPanel);
                expectFitsWithEveryWord(tip, t.texts[l], l == 0);
            }
        }
    }
}

// The tooltip the frame shows now, or null.
const TooltipView* shownTooltip(CFrame* frame) {
    for (int32 i = frame->getNbViews() - 1; i >= 0; --i)
        if (auto* tip = dynamic_cast<const TooltipView*>(frame->getView(i))) return tip;
    return nullptr;
}

// Dark text in the box's right and bottom padding: a line running into the edge.
bool textInThePadding(const OffscreenPlatformFrame& window, const CRect& box, double zoom) {
    auto dark = [](uint32_t argb) { return ((argb >> 8) & 0xFF) < 0x80; };
    const CCoord inside = TooltipView::kPadding - 1;
    CRect right(box.right - inside, box.top, box.right, box.bottom);
    CRect bottom(box.left, box.bottom - inside, box.right, box.bottom);
    return inkInside(window, right, zoom, dark).any() ||
           inkInside(window, bottom, zoom, dark).any();
}

TEST_F(TextsFitFixture, EveryTooltipTheEditorShowsFitsWithAllItsWords) {
    for (int32 l : {0, 1}) {
        for (double z : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(l ? "Japanese" : "English") + " at " + std::to_string(z));
            openAt(z, l, true);
            auto hoverAndCheck = [&](const CPoint& where, const std::string& text) {
                SCOPED_TRACE(text.substr(0, 30));
                window->exitMouse();
                window->mouseMove(where.x * z, where.y * z);
                window->advance(1100);
                const TooltipView* tip = shownTooltip(view->getFrame());
                ASSERT_NE(tip, nullptr);
                ASSERT_EQ(tip->getText(), text);
                expectFitsWithEveryWord(*tip, text, l == 0);
                window->render();
                EXPECT_FALSE(textInThePadding(*window, tip->getViewSize(), z));
            };
            auto centre = [](const CView* v) { return v->getViewSize().getCenter(); };
            for (int32 id = 0; id < GUIEditor::kControlCount; ++id) {
                if (CControl* c = view->controls[id]) hoverAndCheck(centre(c), c->getTooltipText());
                if (CTextLabel* f = view->valueTexts[id])
                    hoverAndCheck(centre(f), f->getTooltipText());
            }
            hoverAndCheck(CPoint(200, 300), view->menu->getTooltipText());
            if (l == 0 && z == 2.0) {
                // The longest: "Harmony Scale".
                hoverAndCheck(centre(view->controls[Mirelo::kParamHarmonyScale]),
                              Mirelo::kTooltipHarmonyScale[0]);
                window->renderAll();
                EXPECT_TRUE(window->savePng(artefactPath("tooltip_harmony_scale_200.png")));
            }
            layout = Mirelo::kLayoutStereoOut; // mono in
            controller->busLayoutChanged();
            hoverAndCheck(centre(view->controls[Mirelo::kParamInputSource]),
                          Mirelo::kTooltipInputSourceStereoOnly[l]);
            status = 0; // an unsupported rate: the overlay's message
            controller->statusChanged();
            hoverAndCheck(CPoint(200, 300), Mirelo::kStatusMessages[0][l]);
            status = 1;
            layout = Mirelo::kLayoutStereoIn | Mirelo::kLayoutStereoOut;
            closeEditor();
        }
    }
}

} // namespace
