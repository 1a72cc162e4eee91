#pragma once
// The editor's pictures. Each draws in points onto a canvas of its own size.
#include "tools/artwork/painter.h"

#include <cstdint>

namespace Artwork {

// A calm dark panel with light labels and one accent colour.
namespace Palette {
inline constexpr uint32_t kBackgroundTop = 0x262C33;
inline constexpr uint32_t kBackgroundBottom = 0x1B1F24;
inline constexpr uint32_t kGroupFill = 0x2D343C;
inline constexpr uint32_t kGroupEdge = 0x3D4650;
inline constexpr uint32_t kLabel = 0xB9C2CB;
inline constexpr uint32_t kTitle = 0xEEF1F4;
inline constexpr uint32_t kAccent = 0x5CC3C9;
inline constexpr uint32_t kWarning = 0xE0694F;
} // namespace Palette

void drawPanel(Canvas& canvas);
void drawInvalidOverlay(Canvas& canvas);
void drawAboutBackground(Canvas& canvas);
void drawBypassButton(Canvas& canvas); // two states stacked: off above, on below
void drawKnob(Canvas& canvas);
void drawKnobHandle(Canvas& canvas);
void drawSliderTrack(Canvas& canvas);
void drawSliderHandle(Canvas& canvas);

// The panel's background, shared by the panel, the overlay and the about picture.
void drawBackground(Canvas& canvas);
// The product name and the maker at the top; the maker ends rightMargin from the right edge.
void drawHeader(Canvas& canvas, double rightMargin = 16);

} // namespace Artwork
