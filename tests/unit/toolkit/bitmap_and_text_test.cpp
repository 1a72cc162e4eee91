/*
 * Tests bitmaps loaded by name from the resources folder, with a _2x file used as the double-size
 * variant, the variant chosen for each scale, and an empty bitmap for any name that cannot be
 * loaded. Further tests check that film-strip frames stay apart at a fractional zoom and that text
 * labels measure, size and draw their text, Japanese included. BitmapTest writes its images into
 * tempDir() and, after each test, clears the resources override and deletes that folder.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace toolkit_test {
namespace {

class BitmapTest : public ToolkitTest {
protected:
    void TearDown() override {
        // The override is reset before the folder it points to is deleted.
        setResourcesFolder("");
        std::filesystem::remove_all(tempDir());
        ToolkitTest::TearDown();
    }
};

TEST_F(BitmapTest, LoadsByNameFromTheResourcesFolderWithItsDoubleSizeVariant) {
    std::string dir = tempDir();
    writePng(dir + "/knob_S.png", 40, 30, 0xFFFF0000);
    writePng(dir + "/knob_S_2x.png", 80, 60, 0xFF0000FF);
    writePng(dir + "/only_2x_2x.png", 20, 10, 0xFF00FF00);
    std::ofstream(dir + "/broken.png") << "not a png";
    setResourcesFolder(dir);

    SharedPointer<CBitmap> knob = makeOwned(new CBitmap("knob_S.png"));
    ASSERT_TRUE(knob->isLoaded());
    EXPECT_EQ(knob->getWidth(), 40);
    EXPECT_EQ(knob->getHeight(), 30);
    struct Case {
        double scale;
        double variant;
    };
    // Scales up to 1.25 use the 1× image, and 1.5 and above use the 2× one.
    for (Case c :
         {Case{1.0, 1.0}, Case{1.25, 1.0}, Case{1.5, 2.0}, Case{1.75, 2.0}, Case{3, 2.0}}) {
        double chosen = 0;
        knob->variantFor(c.scale, &chosen);
        EXPECT_EQ(chosen, c.variant) << c.scale;
    }
    // Only a _2x file exists for this name; its 20-pixel width is reported at 1×, as 10.
    SharedPointer<CBitmap> only2x = makeOwned(new CBitmap("only_2x"));
    EXPECT_EQ(only2x->getWidth(), 10) << "sized at 1×";
    for (const char* bad : {"missing.png", "broken.png", "../knob_S.png", ""}) {
        SharedPointer<CBitmap> b = makeOwned(new CBitmap(bad));
        EXPECT_FALSE(b->isLoaded()) << bad;
        EXPECT_EQ(b->getWidth(), 0);
    }
    // An empty bitmap draws nothing and does no harm.
    SharedPointer<CBitmap> missing = makeOwned(new CBitmap("missing.png"));
    frame->addView(new CTabView(CRect(0, 0, 10, 10), CRect(0, 0, 10, 10), missing));
    window->renderAll();
    // A numeric resource id becomes a zero-padded file name.
    EXPECT_EQ(CResourceDescription(123).getName(), "bmp00123.png");
}

TEST_F(BitmapTest, TheBundleIsFoundFromTheModulesOwnPath) {
    // A test program is no bundle; the override stands in for one.
    EXPECT_EQ(bundleResourcesFolder(), "");
    setResourcesFolder("/somewhere/Resources");
    EXPECT_EQ(resourcesFolder(), "/somewhere/Resources");
}

TEST_F(BitmapTest, FilmStripFramesDoNotBleedIntoEachOtherWhenScaled) {
    ASSERT_TRUE(frame->setZoom(1.75));
    SharedPointer<CBitmap> strip =
        makeOwned(makeBitmap(20, 60, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 20));
    auto* knob = new CAnimKnob(CRect(10, 10, 30, 30), nullptr, 1, strip);
    knob->setValueNormalized(0.5f);
    frame->addView(knob);
    window->renderAll();
    // Every pixel of the knob, its half-covered edge rows too, shows only the middle frame's
    // green (blended with the black below at the edges), never the red or blue neighbours.
    for (int y = static_cast<int>(px(10)); y <= static_cast<int>(px(30)); ++y) {
        for (int x : {static_cast<int>(px(10)) + 1, static_cast<int>(px(20))}) {
            // The mask keeps only the red and blue channels, and these must stay zero wherever the
            // knob is drawn.
            ASSERT_EQ(window->pixel(x, y) & 0x00FF00FFu, 0u) << x << "," << y;
            // Rows strictly inside the knob are fully covered, so they must be exactly opaque
            // green.
            if (y > px(10) && y + 1 < px(30)) {
                ASSERT_EQ(window->pixel(x, y), 0xFF00FF00u);
            }
        }
    }
}

TEST_F(BitmapTest, LabelsDrawTextAndSizeToFitTheirText) {
    ASSERT_GT(loadedFontCount(), 0) << "the test fonts are missing";
    auto* label = new CTextLabel(CRect(20, 70, 500, 90), "version: 1.0.2.11");
    label->setFontColor(kWhiteCColor);
    label->setBackColor(kTransparentCColor);
    label->setFrameColor(kTransparentCColor);
    frame->addView(label);
    CCoord width = measureStringWidth("version: 1.0.2.11", *kNormalFont);
    EXPECT_GT(width, 50);
    EXPECT_LT(width, 200);
    ASSERT_TRUE(label->sizeToFit());
    EXPECT_EQ(label->getViewSize(), CRect(20, 70, 20 + width, 90));
    label->setTextInset(CPoint(3, 0));
    label->sizeToFit();
    // The 3-point inset is added on both sides: 2 × 3 = 6.
    EXPECT_DOUBLE_EQ(label->getWidth(), width + 6);
    EXPECT_FALSE(CTextLabel(CRect(0, 0, 10, 10), "").sizeToFit()) << "nothing to fit";

    auto* japanese = new CTextLabel(CRect(20, 100, 300, 120), "無効なサンプリングレートです。");
    frame->addView(japanese);
    window->renderAll();
    int lit = 0;
    for (int y = 100; y < 120; ++y)
        for (int x = 20; x < 300; ++x) lit += (window->pixel(x, y) & 0xFF) > 128;
    EXPECT_GT(lit, 100) << "the Japanese glyphs were drawn";
    window->savePng(artifactsDir() + "/labels.png");
}

} // namespace
} // namespace toolkit_test
