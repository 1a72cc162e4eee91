#pragma once
// The SDK side of a toolkit editor: an IPlugView that embeds a CFrame in the host's X11
// window, drives it from the host's run loop (a 100 ms idle timer, no threads of its own),
// resizes it on the host's request and hands control gestures to the edit controller.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "ui/toolkit/cframe.h"

#include <vector>

namespace Steinberg {
namespace Vst {

class VSTGUIEditor : public EditorView,
                     public VSTGUI::VSTGUIEditorInterface,
                     public IPlugViewContentScaleSupport,
                     public Linux::ITimerHandler {
public:
    static constexpr uint32 kIdleIntervalMs = 100;

    VSTGUIEditor(EditController* controller, ViewRect* size = nullptr);
    ~VSTGUIEditor() override;

    // Opens the frame in the host's window; the X11 run loop is in platformConfig().
    virtual bool open(void* parent, const VSTGUI::PlatformType& type) = 0;
    // Closes the frame; the editor lives on until the host releases the view.
    virtual void close() = 0;

    // IPlugView
    tresult PLUGIN_API isPlatformTypeSupported(FIDString type) SMTG_OVERRIDE;
    tresult PLUGIN_API attached(void* parent, FIDString type) SMTG_OVERRIDE;
    tresult PLUGIN_API removed() SMTG_OVERRIDE;
    tresult PLUGIN_API onSize(ViewRect* newSize) SMTG_OVERRIDE;
    // Host keys reach an open menu or an editing value field only; kResultTrue for the keys
    // they used (and the releases of those), kResultFalse for the host's own.
    tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) SMTG_OVERRIDE;
    tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) SMTG_OVERRIDE;

    // IPlugViewContentScaleSupport: the host's scale multiplies the editor's own zoom.
    tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) SMTG_OVERRIDE;
    double getContentScaleFactor() const { return contentScale; }

    // Linux::ITimerHandler: the idle tick.
    void PLUGIN_API onTimer() SMTG_OVERRIDE;

    // VSTGUIEditorInterface
    int32_t getKnobMode() const override;
    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    void rememberEditor() override { addRef(); }
    void forgetEditor() override { release(); }

    IPlugFrame* getPlugFrame() const { return plugFrame; }

    OBJ_METHODS(VSTGUIEditor, EditorView)
    DEFINE_INTERFACES
    DEF_INTERFACE(IPlugViewContentScaleSupport)
    DEF_INTERFACE(Linux::ITimerHandler)
    END_DEFINE_INTERFACES(EditorView)
    REFCOUNT_METHODS(EditorView)

protected:
    // The window-system configuration for CFrame::open (null outside attached).
    VSTGUI::IPlatformFrameConfig* platformConfig() { return runLoop ? &x11Config : nullptr; }
    // The host's scale factor changed (the frame may be closed).
    virtual void contentScaleChanged() {}
    // Asks the host to give the view this size; true when it agreed.
    bool requestViewSize(int32 width, int32 height);

private:
    void stopIdleTimer();
    struct HeldKey {
        char16 key;
        int16 keyCode;
    };
    static bool sameKey(const HeldKey& a, const HeldKey& b);

    Linux::IRunLoop* runLoop = nullptr;
    bool timerRegistered = false;
    VSTGUI::X11::FrameConfig x11Config;
    double contentScale = 1.0;
    std::vector<HeldKey> usedKeysDown; // whose key-ups are ours too
};

} // namespace Vst
} // namespace Steinberg
