/*
 * Provides the fixture's shared machinery. SetUp installs the offscreen platform and opens a 520 ×
 * 310 frame on it. It points the editor's log at the listener's calls, so control and host
 * gestures land in one ordered list. Test bitmaps and PNGs are drawn with cairo as horizontal
 * colour bands; bitmaps get a 1× and a 2× variant. Output folders are created on demand.
 */
#include "tests/unit/toolkit/toolkit_fixture.h"
#include <algorithm>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolkit_test {

int RecordingListener::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

namespace {

// Each 32-bit colour is split into alpha (bits 24-31), red, green and blue, each scaled to 0–1.
// Band i covers y from i × band × scale. A bandHeight of 0 makes one band the full height.
cairo_surface_t* bands(int width, int height, const std::vector<uint32_t>& colours, int bandHeight,
                       double scale) {
    int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(image);
    int band = bandHeight > 0 ? bandHeight : height;
    for (size_t i = 0; i < colours.size(); ++i) {
        uint32_t c = colours[i];
        cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                              (c & 255) / 255.0, ((c >> 24) & 255) / 255.0);
        cairo_rectangle(cr, 0, i * band * scale, w, band * scale);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return image;
}

void makeDirs(const std::string& path) {
    // Creates every prefix that ends before a '/', then the whole path. "/a/b" creates "/a", then
    // "/a/b". A folder that already exists is simply left in place.
    for (size_t pos = 1; pos != std::string::npos; pos = path.find('/', pos + 1))
        mkdir(path.substr(0, path.find('/', pos + 1)).c_str(), 0755);
}

} // namespace

CBitmap* makeBitmap(int width, int height, const std::vector<uint32_t>& bandColours,
                    int bandHeight) {
    auto* bitmap = new CBitmap(width, height);
    for (double scale : {1.0, 2.0}) {
        cairo_surface_t* image = bands(width, height, bandColours, bandHeight, scale);
        bitmap->addVariant(image, scale);
        cairo_surface_destroy(image);
    }
    return bitmap;
}

void writePng(const std::string& path, int width, int height, uint32_t argb) {
    cairo_surface_t* image = bands(width, height, {argb}, 0, 1.0);
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
}

std::string artifactsDir() {
    std::string dir = MIRELO_TEST_ARTIFACTS_DIR;
    makeDirs(dir);
    return dir;
}

std::string tempDir() {
    // The process id keeps concurrent test runs from sharing a folder.
    std::string dir = "/tmp/mirelo-toolkit-test-" + std::to_string(getpid());
    makeDirs(dir);
    return dir;
}

void ToolkitTest::SetUp() {
    setFontsFolder(MIRELO_TEST_FONTS_DIR);
    OffscreenPlatformFrame::install();
    // Sharing one list keeps the relative order of listener and editor calls visible to the tests.
    editor.log = &listener.calls;
    frame = new CFrame(CRect(0, 0, 520, 310), &editor);
    ASSERT_TRUE(frame->open(nullptr));
    window = OffscreenPlatformFrame::of(frame);
    ASSERT_NE(window, nullptr);
}

void ToolkitTest::TearDown() {
    // frame is null when a test has already closed it.
    if (frame) frame->close();
    OffscreenPlatformFrame::uninstall();
}

} // namespace toolkit_test
