// The toolkit reaches the X11 window through a weak reference, which by itself does not pull
// the window out of its static library. The loadable module names it here, so the editor
// opens a real window in hosts while the toolkit's own tests link without X.
#include "ui/toolkit/platform_frame.h"

namespace VSTGUI {
namespace X11 {

using WindowFactory = IPlatformFrame* (*)(IPlatformFrameCallback*, uint32_t, int, int,
                                          const FrameConfig&);
extern const WindowFactory linkedWindowFactory;
const WindowFactory linkedWindowFactory = &createPlatformFrame;

} // namespace X11
} // namespace VSTGUI
