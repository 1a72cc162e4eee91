#include "sdk/editor/vstgui_editor.h"

#include "pluginterfaces/base/smartpointer.h"

#include <cmath>
#include <cstring>
#include <cwctype>

namespace Steinberg {
namespace Vst {
namespace {

constexpr const char* kX11Type = "X11EmbedWindowID";
// No window is larger than this on either side; anything above is a host's mistake.
constexpr int32 kLargestSide = 16384;
// The last VST 3 virtual key that the toolkit knows (KEY_DELETE).
constexpr int16 kLastVirtualKey = 22;
// More keys than fingers: older entries are releases that went elsewhere.
constexpr size_t kMaxHeldKeys = 16;

} // namespace

VSTGUIEditor::VSTGUIEditor(EditController* controller, ViewRect* size)
    : EditorView(controller, size) {}

VSTGUIEditor::~VSTGUIEditor() {
    stopIdleTimer();
    if (runLoop) runLoop->release();
}

tresult PLUGIN_API VSTGUIEditor::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kX11Type) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API VSTGUIEditor::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue || frame) return kResultFalse;
    // The window needs the host's run loop for its events and timers: no loop, no window.
    if (!plugFrame) return kResultFalse;
    Linux::IRunLoop* loop = nullptr;
    if (plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) !=
            kResultOk ||
        !loop)
        return kResultFalse;
    runLoop = loop;
    x11Config.runLoop = runLoop;
    // Attaching may ask the host for a size, and a host may close and release the view inside.
    IPtr<VSTGUIEditor> keepAlive(this);
    if (!open(parent, VSTGUI::kDefaultNative) || !frame) {
        close();
        x11Config.runLoop = nullptr;
        runLoop->release();
        runLoop = nullptr;
        return kResultFalse;
    }
    timerRegistered = runLoop->registerTimer(static_cast<Linux::ITimerHandler*>(this),
                                             kIdleIntervalMs) == kResultOk;
    return EditorView::attached(parent, type);
}

tresult PLUGIN_API VSTGUIEditor::removed() {
    // Closing ends open gestures through the host, which may let go of the view meanwhile.
    IPtr<VSTGUIEditor> keepAlive(this);
    stopIdleTimer();
    usedKeysDown.clear();
    if (frame) close();
    x11Config.runLoop = nullptr;
    if (runLoop) {
        runLoop->release();
        runLoop = nullptr;
    }
    return EditorView::removed();
}

void VSTGUIEditor::stopIdleTimer() {
    if (timerRegistered && runLoop)
        runLoop->unregisterTimer(static_cast<Linux::ITimerHandler*>(this));
    timerRegistered = false;
}

tresult PLUGIN_API VSTGUIEditor::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    const int32 width = newSize->getWidth(), height = newSize->getHeight();
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return kResultFalse;
    if (frame) frame->setSize(width, height);
    rect = *newSize;
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    // While nothing edits the keys are the host's shortcuts (Space for its transport).
    if (!frame || !frame->wantsKeys()) return kResultFalse;
    VSTGUI::VstKeyCode code;
    code.character = key;
    code.virt = keyCode > 0 && keyCode <= kLastVirtualKey ? static_cast<uint8_t>(keyCode) : 0;
    // The host's modifier bits are the toolkit's.
    code.modifier = static_cast<uint8_t>(modifiers & 0x0F);
    if (frame->onKeyDown(code) != VSTGUI::kKeyHandled) return kResultFalse;
    const HeldKey held{key, keyCode};
    for (const HeldKey& k : usedKeysDown)
        if (sameKey(k, held)) return kResultTrue; // a repeat
    // Releases that never come (focus moved away meanwhile) must not pile up.
    if (usedKeysDown.size() >= kMaxHeldKeys) usedKeysDown.erase(usedKeysDown.begin());
    usedKeysDown.push_back(held);
    return kResultTrue;
}

tresult PLUGIN_API VSTGUIEditor::onKeyUp(char16 key, int16 keyCode, int16 /*modifiers*/) {
    const HeldKey held{key, keyCode};
    for (auto it = usedKeysDown.begin(); it != usedKeysDown.end(); ++it) {
        if (sameKey(*it, held)) {
            usedKeysDown.erase(it);
            return kResultTrue;
        }
    }
    return kResultFalse;
}

bool VSTGUIEditor::sameKey(const HeldKey& a, const HeldKey& b) {
    if (a.keyCode != 0 || b.keyCode != 0) return a.keyCode == b.keyCode;
    // Shift may be let go before the key: 'A' down, 'a' up.
    return std::towlower(static_cast<wint_t>(a.key)) == std::towlower(static_cast<wint_t>(b.key));
}

tresult PLUGIN_API VSTGUIEditor::setContentScaleFactor(ScaleFactor factor) {
    // A factor that no screen has would only make the window unusable.
    if (!std::isfinite(factor) || factor < 0.5f || factor > 4.f) return kResultFalse;
    if (factor == contentScale) return kResultTrue;
    contentScale = factor;
    contentScaleChanged();
    return kResultTrue;
}

void PLUGIN_API VSTGUIEditor::onTimer() {
    if (frame) frame->idle();
}

int32_t VSTGUIEditor::getKnobMode() const {
    return EditController::getHostKnobMode();
}

void VSTGUIEditor::beginEdit(int32_t index) {
    if (controller) controller->beginEdit(static_cast<ParamID>(index));
}

void VSTGUIEditor::endEdit(int32_t index) {
    if (controller) controller->endEdit(static_cast<ParamID>(index));
}

bool VSTGUIEditor::requestViewSize(int32 width, int32 height) {
    ViewRect wanted(0, 0, width, height);
    if (!plugFrame) return false;
    return plugFrame->resizeView(this, &wanted) == kResultTrue;
}

} // namespace Vst
} // namespace Steinberg
