#include "ui/editor/gui_editor.h"

#include "model/parameters.h"
#include "model/processor_words.h"
#include "ui/editor/about_box.h"
#include "ui/editor/editor_texts.h"
#include "ui/editor/overlay_label.h"
#include "ui/editor/settings_menu.h"
#include "ui/toolkit/option_menu_overlay.h"

#include "pluginterfaces/base/smartpointer.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace Steinberg {
namespace Vst {
namespace {

using namespace VSTGUI;

constexpr CColor kFieldText{0xF0, 0xF0, 0xF0};
constexpr CColor kFieldBack{0x00, 0x00, 0x00};
constexpr CColor kLabelFrame{0x7F, 0x7F, 0x7F};
constexpr CColor kEditFrame{0x00, 0xFF, 0xFF};
// The status label in the overlay's top-left corner.
const CRect kStatusLabelRect(0, 0, 30, 16);
constexpr int32 kStatusBitCount = 1;
// "Zoom" goes from 100 % to 200 % in steps of 25 %.
constexpr double kZoomStep = 0.25;

CRect zoomedRect(double zoom) {
    return CRect(0, 0, std::trunc(GUIEditor::kEditorWidth * zoom),
                 std::trunc(GUIEditor::kEditorHeight * zoom));
}

ViewRect toViewRect(const CRect& r) {
    return ViewRect(static_cast<int32>(r.left), static_cast<int32>(r.top),
                    static_cast<int32>(r.right), static_cast<int32>(r.bottom));
}

void styleText(CParamDisplay* view, const CColor& frameColour) {
    view->setFont(kNormalFont);
    view->setFontColor(kFieldText);
    view->setBackColor(kFieldBack);
    view->setFrameColor(frameColour);
}

bool isEffectParam(int32 id) {
    return id >= 0 && id < GUIEditor::kControlCount;
}

} // namespace

GUIEditor::GUIEditor(EditController* controller, const Mirelo::ProcessorWord* layout,
                     const Mirelo::ProcessorWord* status)
    : VSTGUIEditor(controller), processorLayout(layout), processorStatus(status) {
    zoomInForce = zoomOfSettings();
    zoomHostHas = zoomInForce;
    rect = toViewRect(zoomedRect(zoomInForce.effective));
}

GUIEditor::~GUIEditor() {
    if (frame) close();
}

ParamValue GUIEditor::normalizedValue(int32 id) const {
    return controller ? controller->getParamNormalized(static_cast<ParamID>(id)) : 0.0;
}

// The menu and the editor read a setting the same way, so the checked entry is what applies,
// whatever value between the entries a host sends.
int32 GUIEditor::settingIndex(int32 id) const {
    if (!controller) return 0;
    const double plain =
        controller->normalizedParamToPlain(static_cast<ParamID>(id), normalizedValue(id));
    return plain > 0.0 ? static_cast<int32>(std::lround(plain)) : 0;
}

double GUIEditor::userZoom() const {
    return 1.0 + kZoomStep * settingIndex(Mirelo::kParamZoom);
}

int32 GUIEditor::language() const {
    return settingIndex(Mirelo::kParamLanguage);
}

int32_t GUIEditor::getKnobMode() const {
    return settingIndex(Mirelo::kParamKnobMode) == 1 ? kCircularMode : kLinearMode;
}

bool GUIEditor::tooltipSetting() const {
    return settingIndex(Mirelo::kParamShowTooltips) != 0;
}

void GUIEditor::enableTooltips(bool on) {
    if (frame) frame->enableTooltips(on, kTooltipDelayMs);
}

void GUIEditor::setProcessorWords(const Mirelo::ProcessorWord* layout,
                                  const Mirelo::ProcessorWord* status) {
    processorLayout = layout;
    processorStatus = status;
}

void GUIEditor::takeProcessorWords() {
    if (wordSource) setProcessorWords(wordSource->linkedBusLayout(), wordSource->linkedStatus());
}

bool GUIEditor::open(void* parent, const PlatformType& /*type*/) {
    if (frame) return true;
    takeProcessorWords();
    frame = new CFrame(CRect(0, 0, kEditorWidth, kEditorHeight), this);
    if (!frame->open(parent, kDefaultNative, platformConfig())) {
        frame->close();
        frame = nullptr;
        return false;
    }
    createBackground();

    menu = new CMenu(CRect(0, 0, kEditorWidth, kEditorHeight), this);
    frame->addView(menu);
    for (int32 id = Mirelo::kFirstSettingParam; id <= Mirelo::kParamCyclicClear; ++id)
        syncSettingMenu(id);
    menu->setLanguage(language());

    createProductControls();
    updateLanguage();
    onOpened();
    for (int32 id = 0; id < kControlCount; ++id) updateValueText(id);

    // The settings may have changed without a word to this editor: size the view to them.
    if (zoomOfSettings() != zoomInForce) showZoom(zoomOfSettings());
    setFrameZoom(zoomInForce.effective);
    about = new CAbout(CRect(0, 0, kEditorWidth, kEditorHeight), this, frame);
    frame->addView(about);
    // The overlay, if one was built above, keeps tooltips on for its message.
    if (!overlayView) enableTooltips(tooltipSetting());
    opened = true;
    return true;
}

void GUIEditor::close() {
    opened = false;
    zoomToSendBack = false; // a closed view tells the host nothing more
    if (frame) {
        CFrame* closing = frame;
        frame = nullptr;
        closing->close();
    }
    forgetViews();
}

void GUIEditor::forgetViews() {
    overlayLabel = nullptr;
    overlayView = nullptr;
    for (auto& c : controls) c = nullptr;
    for (auto& t : valueTexts) t = nullptr;
    menu = nullptr;
    about = nullptr;
}

tresult PLUGIN_API GUIEditor::getSize(ViewRect* size) {
    if (size) zoomHostHas = zoomInForce;
    return VSTGUIEditor::getSize(size);
}

void GUIEditor::contentScaleChanged() {
    followZoom();
}

GUIEditor::Zoom GUIEditor::zoomOfSettings() const {
    const double user = userZoom();
    return {user, user * getContentScaleFactor()};
}

void GUIEditor::attachedToParent() {
    VSTGUIEditor::attachedToParent();
    // The host sized its window from getSize, maybe before the zoom last changed.
    if (!opened || zoomInForce == zoomHostHas) return;
    IPtr<GUIEditor> keepAlive(this); // the host may close and release the view inside
    const Zoom hostHas = zoomHostHas;
    if (askHostForZoom(zoomInForce)) return;
    showZoom(hostHas);
    restoreZoomSetting();
    syncSettingMenu(Mirelo::kParamZoom);
}

void GUIEditor::followZoom() {
    const Zoom wanted = zoomOfSettings();
    if (!opened) {
        // No window: getSize reports the new size, and attaching asks the host for it.
        showZoom(wanted);
        return;
    }
    IPtr<GUIEditor> keepAlive(this); // the host may close and release the view inside
    if (wanted != zoomInForce) {
        // Agreed, the zoom is the host's own or a menu choice it hears of next: nothing of
        // an earlier refusal is left to tell it.
        if (askHostForZoom(wanted))
            zoomToSendBack = false;
        else
            restoreZoomSetting();
    }
    syncSettingMenu(Mirelo::kParamZoom);
}

bool GUIEditor::askHostForZoom(const Zoom& zoom) {
    const ViewRect size = toViewRect(zoomedRect(zoom.effective));
    if (getPlugFrame() && !requestViewSize(size.getWidth(), size.getHeight())) return false;
    zoomHostHas = zoom;
    showZoom(zoom);
    return true;
}

void GUIEditor::showZoom(const Zoom& zoom) {
    zoomInForce = zoom;
    rect = toViewRect(zoomedRect(zoom.effective));
    setFrameZoom(zoom.effective);
}

ParamValue GUIEditor::zoomSettingInForce() const {
    const auto tag = static_cast<ParamID>(Mirelo::kParamZoom);
    return controller->plainParamToNormalized(tag,
                                              std::round((zoomInForce.user - 1.0) / kZoomStep));
}

void GUIEditor::restoreZoomSetting() {
    if (!controller || userZoom() == zoomInForce.user) return;
    controller->setParamNormalized(static_cast<ParamID>(Mirelo::kParamZoom), zoomSettingInForce());
    // A value the host set itself goes back to it (a menu choice it never heard of), but not
    // from inside its own call: on the next turn of its run loop.
    if (!choosingFromMenu && opened) zoomToSendBack = true;
}

void PLUGIN_API GUIEditor::onTimer() {
    IPtr<GUIEditor> keepAlive(this); // the host may close and release the view inside an edit
    if (zoomToSendBack) sendZoomBack();
    VSTGUIEditor::onTimer();
}

void GUIEditor::sendZoomBack() {
    zoomToSendBack = false;
    if (!controller) return;
    const auto tag = static_cast<ParamID>(Mirelo::kParamZoom);
    const ParamValue v = zoomSettingInForce();
    // One gesture, ended even when the host closes the view inside it.
    controller->beginEdit(tag);
    controller->performEdit(tag, v);
    controller->endEdit(tag);
}

void GUIEditor::setFrameZoom(double zoom) {
    if (!frame) return;
    // A new zoom ends an open value edit, whose commit goes through the host: the host may
    // close and release the view inside.
    IPtr<GUIEditor> keepAlive(this);
    frame->setZoom(zoom);
    if (!frame) return;
    // The window takes the view's whole-pixel size (910 × 542 at 175 %), as the host does.
    frame->setSize(rect.getWidth(), rect.getHeight());
}

void GUIEditor::valueChanged(CControl* control) {
    if (!control || !controller) return;
    if (menu && control == &menu->mainMenu) {
        settingsMenuChosen();
        return;
    }
    const int32 id = control->getTag();
    if (id < 0) return;
    const auto tag = static_cast<ParamID>(id);
    const ParamValue v = control->getValueNormalized();
    controller->setParamNormalized(tag, v);
    if (tag != Mirelo::kParamIdPreset) controller->performEdit(tag, v);
}

void GUIEditor::settingsMenuChosen() {
    int32_t index = -1;
    COptionMenu* chosen = menu->mainMenu.getLastItemMenu(index);
    if (!chosen || index < 0) return;
    if (chosen == &menu->presetMenu) {
        controller->setParamNormalized(
            Mirelo::kParamIdPreset,
            controller->plainParamToNormalized(Mirelo::kParamIdPreset, index + 1));
        return;
    }
    const int32 setting = menu->settingOf(chosen);
    if (setting >= 0) {
        settingChosen(setting, index);
        return;
    }
    if (chosen != &menu->mainMenu) return;
    if (index == CMenu::kResetEntry) {
        controller->setParamNormalized(Mirelo::kParamIdReset, 1.0);
        controller->performEdit(Mirelo::kParamIdReset, 1.0);
    } else if (index == CMenu::kAboutEntry && about) {
        about->show(language());
    }
}

void GUIEditor::settingChosen(int32 id, int32 index) {
    if (index == settingIndex(id)) return; // the checked entry is no change
    const auto tag = static_cast<ParamID>(id);
    const ParamValue v = Mirelo::kParamSpecs[id].kind == Mirelo::kParamKindList
                             ? controller->plainParamToNormalized(tag, index)
                             : static_cast<ParamValue>(index);
    // The controller hands the value back through settingChanged, which applies it.
    choosingFromMenu = true;
    controller->setParamNormalized(tag, v);
    choosingFromMenu = false;
    // A zoom the host refused has put the setting back: there is nothing to tell.
    if (settingIndex(id) == index) controller->performEdit(tag, v);
}

void GUIEditor::settingChanged(int32 id) {
    if (id == Mirelo::kParamZoom) {
        followZoom();
        return;
    }
    if (!opened) return; // open reads them all
    syncSettingMenu(id);
    switch (id) {
    case Mirelo::kParamShowTooltips:
        if (!overlayView) enableTooltips(tooltipSetting()); // the overlay keeps them on
        break;
    case Mirelo::kParamLanguage:
        if (menu) menu->setLanguage(language());
        updateLanguage();
        break;
    default: // knob mode is read at each drag; the processor acts on the others
        break;
    }
}

void GUIEditor::syncSettingMenu(int32 id) {
    if (!menu) return;
    COptionMenu* subMenu = menu->settingsMenu(id);
    if (!subMenu) return;
    subMenu->setValue(static_cast<float>(settingIndex(id)));
    // An open menu shows the new check at once.
    if (menu->mainMenu.isOpen()) menu->mainMenu.getOverlay()->invalid();
}

void GUIEditor::updateLanguage() {
    const int32 l = language() == Mirelo::kLanguageJapanese ? 1 : 0;
    if (menu) {
        const std::string tooltip =
            std::string(Mirelo::kMenuTooltipClick[l]) + ": " + Mirelo::kMenuTooltipAction[l];
        menu->setTooltipText(tooltip.c_str());
    }
    if (CControl* src = controls[Mirelo::kParamSrc]) src->setTooltipText(Mirelo::kTooltipSrc[l]);
    updateStatus();
}

std::string GUIEditor::valueText(int32 id) {
    if (!controller) return std::string();
    const auto tag = static_cast<ParamID>(id);
    return formatFixed(controller->normalizedParamToPlain(tag, normalizedValue(id)), 2);
}

void GUIEditor::createBackground() {
    addBitmapView("panel.png", frame, 0, 0);
}

void GUIEditor::refreshStatusOverlay() {
    takeProcessorWords();
    if (!frame) return;
    if (overlayView) {
        enableTooltips(tooltipSetting());
        frame->removeView(overlayView);
        if (overlayLabel) frame->removeView(overlayLabel);
        overlayView = nullptr;
        overlayLabel = nullptr;
    }
    overlayView = createStatusOverlay();
    if (!overlayView) return;
    // What the overlay covers stops: an open menu chooses nothing, a text edit keeps nothing.
    frame->cancelModalAndEditing();
    frame->enableTooltips(true, kTooltipDelayMs);
}

CView* GUIEditor::createStatusOverlay() {
    if (!frame || !processorStatus) return nullptr;
    const uint64 status = processorStatus->load();
    if (status & Mirelo::kStatusSampleRateOk) return nullptr;
    CView* overlay = addBitmapView("invalid.png", frame, 0, 0);
    if (!overlay) return nullptr;
    // Without its picture the overlay still has to cover the panel and catch its clicks.
    if (overlay->getViewSize().getWidth() <= 0 || overlay->getViewSize().getHeight() <= 0)
        overlay->setViewSize(CRect(0, 0, kEditorWidth, kEditorHeight));

    std::string bits;
    for (int32 bit = kStatusBitCount - 1; bit >= 0; --bit) bits += (status >> bit) & 1 ? '1' : '0';
    CTextLabel* label = makeOverlayLabel(kStatusLabelRect, bits.c_str());
    frame->addView(label);
    overlayLabel = label;

    const int32 l = language() == Mirelo::kLanguageJapanese ? 1 : 0;
    std::string message;
    for (int32 bit = 0; bit < kStatusBitCount; ++bit)
        if (!((status >> bit) & 1)) message += Mirelo::kStatusMessages[bit][l];
    overlay->setTooltipText(message.c_str());
    overlay->setTransparency(false);
    return overlay;
}

COnOffButton* GUIEditor::createButton(int32 id, int32 x, int32 y,
                                      const CResourceDescription& bitmap) {
    if (!frame) return nullptr;
    auto picture = makeOwned(new CBitmap(bitmap));
    const CRect size(x, y, x + picture->getWidth(), y + picture->getHeight() / 2);
    auto* button = new COnOffButton(size, this, id, picture, 0);
    button->setValueNormalized(static_cast<float>(normalizedValue(id)));
    frame->addView(button);
    return button;
}

CKnob* GUIEditor::createKnob(int32 id, int32 x, int32 y, const CResourceDescription& knob,
                             const CResourceDescription& handle) {
    if (!frame) return nullptr;
    auto background = makeOwned(new CBitmap(knob));
    auto handleBitmap = makeOwned(new CBitmap(handle));
    const CRect size(x, y, x + background->getWidth(), y + background->getHeight());
    auto* control = new CKnob(size, this, id, background, handleBitmap, CPoint(0, 0), 0);
    control->setDrawStyle(kHandleCircleDrawing | kCoronaDrawing);
    control->setValueNormalized(static_cast<float>(normalizedValue(id)));
    frame->addView(control);
    return control;
}

CAnimKnob* GUIEditor::createAnimKnob(int32 id, int32 x, int32 y, int32 frames,
                                     const CResourceDescription& bitmap) {
    if (!frame) return nullptr;
    if (frames < 1) frames = 1;
    auto strip = makeOwned(new CBitmap(bitmap));
    const CCoord frameHeight = strip->getHeight() / frames;
    const CRect size(x, y, x + strip->getWidth(), y + frameHeight);
    auto* control = new CAnimKnob(size, this, id, frames, frameHeight, strip);
    control->setValueNormalized(static_cast<float>(normalizedValue(id)));
    frame->addView(control);
    return control;
}

CHorizontalSlider* GUIEditor::createSlider(int32 id, int32 x, int32 y,
                                           const CResourceDescription& background,
                                           const CResourceDescription& handle, int32 insetMin,
                                           int32 insetMax) {
    if (!frame) return nullptr;
    auto track = makeOwned(new CBitmap(background));
    auto handleBitmap = makeOwned(new CBitmap(handle));
    const auto width = static_cast<int32>(track->getWidth());
    const CRect size(x, y, x + width, y + track->getHeight());
    auto* slider = new CHorizontalSlider(size, this, id, x + insetMin, x + width - insetMax,
                                         handleBitmap, track, CPoint(0, 0), kRight);
    slider->setOffsetHandle(CPoint(0, 0));
    slider->setStyle(kHorizontal);
    slider->setValueNormalized(static_cast<float>(normalizedValue(id)));
    frame->addView(slider);
    return slider;
}

CTextLabel* GUIEditor::createTextLabel(int32 x, int32 y, int32 width, int32 height,
                                       const char* text) {
    if (!frame) return nullptr;
    auto* label = new CTextLabel(CRect(x, y, x + width, y + height), text, nullptr, 0);
    styleText(label, kLabelFrame);
    frame->addView(label);
    return label;
}

CTextEdit* GUIEditor::createTextEdit(int32 id, int32 x, int32 y, int32 width, int32 height) {
    if (!frame) return nullptr;
    auto* edit = new CTextEdit(CRect(x, y, x + width, y + height), this, id, "", nullptr, 0);
    styleText(edit, kEditFrame);
    edit->setValueNormalized(static_cast<float>(normalizedValue(id)));
    frame->addView(edit);
    return edit;
}

void GUIEditor::updateValueText(int32 id) {
    if (!isEffectParam(id) || !valueTexts[id] || !controller) return;
    const CControl* control = controls[id];
    const ParamValue value = control ? control->getValueNormalized() : normalizedValue(id);
    String128 text = {};
    if (controller->getParamStringByValue(static_cast<ParamID>(id), value, text) != kResultOk)
        text[0] = 0;
    std::string shown;
    for (int32 i = 0; i < kValueTextLength && text[i]; ++i)
        shown += text[i] < 0x80 ? static_cast<char>(text[i]) : '?'; // keeps the text valid UTF-8
    CTextLabel* field = valueTexts[id];
    field->setVisible(false);
    field->setText(shown);
    field->setVisible(true);
    field->setDirty(true);
}

std::string formatFixed(double value, int32 decimals) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(decimals < 0 ? 0 : decimals);
    out << value;
    return out.str();
}

} // namespace Vst
} // namespace Steinberg
