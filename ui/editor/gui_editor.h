#pragma once
// The plug-in's editor view: opens the toolkit frame with the panel, the settings menu and the
// hidden about box, passes control changes to the edit controller, carries out the settings
// menu's commands and shows the status overlay. A product subclass places its controls
// through the hooks and factories below.
#include "sdk/controller_link.h"
#include "sdk/editor/vstgui_editor.h"
#include "ui/editor/bitmap_view.h"
#include "ui/toolkit/vstgui.h"

#include <string>

namespace VSTGUI {
class CMenu;
class CAbout;
} // namespace VSTGUI

namespace Steinberg {
namespace Vst {

class GUIEditor : public VSTGUIEditor, public VSTGUI::IControlListener {
public:
    static constexpr int32 kEditorWidth = 520;
    static constexpr int32 kEditorHeight = 310;
    static constexpr int32 kControlCount = 43; // parameter IDs 0..42
    static constexpr uint32 kTooltipDelayMs = 1000;
    static constexpr int32 kValueTextLength = 16;

    GUIEditor(EditController* controller, const Mirelo::ProcessorWord* processorLayout,
              const Mirelo::ProcessorWord* processorStatus);
    ~GUIEditor() override;

    // VSTGUIEditor
    bool open(void* parent, const VSTGUI::PlatformType& type) override;
    void close() override;
    // IPlugView: the host takes this size for its window.
    tresult PLUGIN_API getSize(ViewRect* size) SMTG_OVERRIDE;

    // The "Knob Mode" setting: "Linear" drags, "Circular" follows the pointer's angle.
    int32_t getKnobMode() const override;
    // The idle tick on the host's run loop: also tells the host of a zoom it set that went back.
    void PLUGIN_API onTimer() SMTG_OVERRIDE;

    // IControlListener: every control and the settings menu report here.
    void valueChanged(VSTGUI::CControl* control) override;

    // Hooks, in the order the product sees them.
    virtual void createProductControls() {}
    virtual bool reservedQuery() { return false; }
    virtual void updateStatus() { refreshStatusOverlay(); }
    virtual void updateLanguage();
    virtual void reservedHook() {}
    virtual void createBusLayoutControls() {}
    virtual void removeBusLayoutControls() {}
    virtual void onOpened() {}
    virtual std::string valueText(int32 id);
    virtual void createBackground();
    virtual VSTGUI::CView* createStatusOverlay();

    // Factories: positions in points at 100 % zoom; the view is added to the frame and
    // returned (null while closed). The caller keeps it in controls or valueTexts.
    virtual VSTGUI::COnOffButton* createButton(int32 id, int32 x, int32 y,
                                               const VSTGUI::CResourceDescription& bitmap);
    virtual VSTGUI::CKnob* createKnob(int32 id, int32 x, int32 y,
                                      const VSTGUI::CResourceDescription& knob,
                                      const VSTGUI::CResourceDescription& handle);
    virtual VSTGUI::CAnimKnob* createAnimKnob(int32 id, int32 x, int32 y, int32 frames,
                                              const VSTGUI::CResourceDescription& bitmap);
    virtual VSTGUI::CHorizontalSlider* createSlider(int32 id, int32 x, int32 y,
                                                    const VSTGUI::CResourceDescription& background,
                                                    const VSTGUI::CResourceDescription& handle,
                                                    int32 insetMin, int32 insetMax);
    virtual VSTGUI::CTextLabel* createTextLabel(int32 x, int32 y, int32 width, int32 height,
                                                const char* text);
    virtual VSTGUI::CTextEdit* createTextEdit(int32 id, int32 x, int32 y, int32 width,
                                              int32 height);

    // Rewrites the value field of a parameter (0..42) from its control's value.
    void updateValueText(int32 id);
    // Shows, rebuilds or removes the status overlay from the processor's status word. Safe at
    // any time: without an open frame it does nothing.
    void refreshStatusOverlay();
    // The processor's words, when the controller links to a processor or loses it.
    void setProcessorWords(const Mirelo::ProcessorWord* layout,
                           const Mirelo::ProcessorWord* status);
    // Takes the words from `source` (the controller that made this editor, which outlives
    // it) each time the editor opens or refreshes its overlay; without one the editor keeps
    // the words it was given.
    void followProcessorWords(const Mirelo::ProcessorWordSource* source) { wordSource = source; }
    // The frame exists and the views are built (the processor's calls check this).
    bool isOpen() const { return opened; }
    // The controller's setting id (43..49) changed, whoever changed it: the editor shows and
    // applies it as if it had been chosen from the settings menu.
    void settingChanged(int32 id);
    // The entry of setting id's sub-menu that its current value is (what the menu checks).
    int32 settingIndex(int32 id) const;
    // The zoom chosen in the settings (1 to 2), without the host's content scale.
    double userZoom() const;
    // The language index of the settings (0 English, 1 Japanese).
    int32 language() const;

    OBJ_METHODS(GUIEditor, VSTGUIEditor)
    REFCOUNT_METHODS(VSTGUIEditor)

    const Mirelo::ProcessorWord* processorLayout;
    const Mirelo::ProcessorWord* processorStatus;
    VSTGUI::CTextLabel* overlayLabel = nullptr;
    VSTGUI::CView* overlayView = nullptr;
    VSTGUI::CControl* controls[kControlCount] = {};
    VSTGUI::CTextLabel* valueTexts[kControlCount] = {};
    VSTGUI::CMenu* menu = nullptr;
    VSTGUI::CAbout* about = nullptr;

protected:
    // A zoom as the settings give it (1 to 2) and as the frame shows it (times the host's scale).
    struct Zoom {
        double user = 1.0;
        double effective = 1.0;
        bool operator==(const Zoom& other) const {
            return user == other.user && effective == other.effective;
        }
        bool operator!=(const Zoom& other) const { return !(*this == other); }
    };

    void contentScaleChanged() override;
    void attachedToParent() override;
    ParamValue normalizedValue(int32 id) const;
    // Brings the view's size and the frame's zoom to the "Zoom" setting and the host's scale,
    // through the host's resizeView while attached; a refused size leaves the zoom in force and
    // puts the setting back to it.
    void followZoom();
    // Sets the frame's zoom and sizes its window to the view rectangle.
    void setFrameZoom(double zoom);
    void enableTooltips(bool on);
    bool tooltipSetting() const;

private:
    void settingsMenuChosen();
    void settingChosen(int32 id, int32 index);
    void syncSettingMenu(int32 id);
    Zoom zoomOfSettings() const;
    // Asks the host for the size of zoom (no host: no question) and shows it when agreed.
    bool askHostForZoom(const Zoom& zoom);
    // The view's size and the frame's zoom for zoom.
    void showZoom(const Zoom& zoom);
    // The host refused a size: the "Zoom" setting goes back to the zoom in force.
    void restoreZoomSetting();
    // The normalized "Zoom" setting of the zoom in force.
    ParamValue zoomSettingInForce() const;
    // Begin, perform and end of the zoom in force, to a host whose zoom went back.
    void sendZoomBack();
    void forgetViews();
    void takeProcessorWords();

    bool opened = false;
    // What the view's size and the frame show, and the zoom of the size the host last took
    // (from getSize or a resize it agreed to).
    Zoom zoomInForce;
    Zoom zoomHostHas;
    // A settings-menu choice is being handed to the controller (the host has not heard of it).
    bool choosingFromMenu = false;
    // A zoom the host set went back; the host hears of it on the next idle tick, after the
    // call it was set in.
    bool zoomToSendBack = false;
    const Mirelo::ProcessorWordSource* wordSource = nullptr;
};

// value in fixed notation with `decimals` decimals, as an output stream writes it.
std::string formatFixed(double value, int32 decimals);

} // namespace Vst
} // namespace Steinberg
