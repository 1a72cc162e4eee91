// Draws every bitmap of the editor at 1× and 2× into one directory:
//   mirelo_artwork OUTPUT_DIR FONT_DIR
// The 2× files carry "_2x" before ".png", where the toolkit's CBitmap looks for them.
#include "tools/artwork/pictures.h"
#include "ui/editor/product_layout.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace L = Mirelo::Layout;

// One output bitmap: its file base name, its size in points and the function that paints it.
struct Picture {
    const char* name;
    int width, height;
    void (*draw)(Artwork::Canvas&);
};

// Sizes come from the editor's layout so each bitmap matches the control it skins; the bypass
// button's height is doubled because its picture stacks two states.
const Picture kPictures[] = {
    {"panel", L::kPanelWidth, L::kPanelHeight, Artwork::drawPanel},
    {"invalid", L::kPanelWidth, L::kPanelHeight, Artwork::drawInvalidOverlay},
    {"about", L::kPanelWidth, L::kPanelHeight, Artwork::drawAboutBackground},
    {"buttonInv", L::kBypassButton.width, 2 * L::kBypassButton.height, Artwork::drawBypassButton},
    {"knob_S", L::kControlKnob.width, L::kControlKnob.height, Artwork::drawKnob},
    {"knob_handle_Bk", L::kKnobHandleSize, L::kKnobHandleSize, Artwork::drawKnobHandle},
    {"slider_h_S", L::kGateSlider.width, L::kGateSlider.height, Artwork::drawSliderTrack},
    {"slider_h_handle", L::kSliderHandleWidth, L::kGateSlider.height, Artwork::drawSliderHandle},
};

struct Scale {
    double factor;
    const char* suffix;
};
// Every picture is written once per scale: a 20-point picture becomes 20 pixels as "name.png" and
// 40 pixels as "name_2x.png".
const Scale kScales[] = {{1, ""}, {2, "_2x"}};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    // The error code keeps a failed creation from throwing; such a failure surfaces later as a
    // write error.
    std::filesystem::create_directories(out, error);
    // Fonts are loaded before any picture is drawn, because every text layout is built from the
    // font map this call sets.
    if (!Artwork::useFontDirectory(argv[2])) {
        std::fprintf(stderr, "no fonts in %s\n", argv[2]);
        return 1;
    }
    for (const Picture& picture : kPictures) {
        for (const Scale& scale : kScales) {
            // A fresh canvas for each picture and scale, so no drawing state carries over between
            // files.
            Artwork::Canvas canvas(picture.width, picture.height, scale.factor);
            picture.draw(canvas);
            const std::string file =
                (out / (std::string(picture.name) + scale.suffix + ".png")).string();
            // The first file that cannot be written ends the run with status 1.
            if (!canvas.savePng(file)) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
    }
    return 0;
}
