#include "game/scene/SettingsScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/model/Settings.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/VolumeSlider.h"

namespace game {

using namespace ScreenKit;

namespace SettingsScreen {

namespace {

// A row of a caption and a volume slider (bar, knob, value); each value it takes is applied by
// `change`, with the row's last value saved when the finger lets go.
VolumeSlider* VolumeRow(Scene& scene, GameObject* box, const std::string& name, const char* caption,
                        const char* key, float y, void (*change)(int, bool)) {
    engine::Text* text = Label(scene, name + "Caption", box, caption, ROW_SIZE, {250, 130}, {-275, y},
                               TEXT_DARK, engine::Text::Align::Left);
    Localized(text, key);
    // The touch area is as tall as a button; the bar is drawn thinner inside it.
    GameObject* track = Rect(scene, name, box, {460, 130}, {70, y});
    auto* slider = track->AddComponent<VolumeSlider>();
    VolumeSlider::Parts parts;
    parts.track = track->AddComponent<engine::Button>();
    GameObject* bar = Rect(scene, "Bar", track, {400, 40}, {0, 0});
    Picture(scene, "Frame", bar, "progress_frame", {428, 64})->SetPreserveAspect(false);
    parts.fill = Picture(scene, "Fill", bar, "progress_fill", {400, 40});
    parts.fill->SetPreserveAspect(false);
    parts.bar = bar->GetComponent<engine::RectTransform>();
    engine::UIImage* knob = Picture(scene, "Knob", track, "button", {64, 84});
    knob->SetPreserveAspect(false);
    parts.knob = knob->gameObject()->GetComponent<engine::RectTransform>();
    parts.value = Label(scene, name + "Value", box, "100", ROW_SIZE, {110, 130}, {365, y}, TEXT_DARK,
                        engine::Text::Align::Right);
    slider->SetParts(parts);
    slider->onValueChanged.AddListener([change](int value, bool final) { change(value, final); });
    return slider;
}

}  // namespace

SettingsPanel* Build(Scene& scene, GameObject* canvas) {
    GameObject* root = FullRect(scene, ScreenTemplates::SETTINGS_PANEL, canvas);
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<SettingsPanel>();
    SettingsPanel::Parts parts;
    // One box for both pages, as tall as the reference canvas allows. The first page holds sound,
    // the two volumes, vibration, the symbols and the languages; the second the comfort switches.
    // Close stays in one place on both, beside the button that turns the page.
    GameObject* box = Rect(scene, "Box", root, {900, 1800}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("settings_panel"))->SetRaycastTarget(true);
    GameObject* first = Rect(scene, ScreenTemplates::SETTINGS_FIRST_PAGE, box, {900, 1800}, {0, 0});
    GameObject* second = Rect(scene, ScreenTemplates::SETTINGS_SECOND_PAGE, box, {900, 1800}, {0, 0});
    parts.firstPage = first;
    parts.secondPage = second;
    Localized(Label(scene, "Caption", first, "Settings", BANNER_SIZE, {800, 100}, {0, 790}, TEXT_DARK),
              "settings");
    Localized(Label(scene, "Caption", second, "Comfort", BANNER_SIZE, {800, 100}, {0, 790}, TEXT_DARK),
              "comfort");
    // Rows of a caption and an on/off button. A long caption takes two lines before it is set
    // smaller; the captions beside each other share one size.
    auto row = [&](GameObject* page, const char* name, const char* caption, const char* key, float y,
                   engine::Text*& value) {
        engine::Text* text = Label(scene, std::string(name) + "Caption", page, caption, ROW_SIZE, {460, 148},
                                   {-170, y}, TEXT_DARK, engine::Text::Align::Left);
        text->SetWrap(true);
        text->SetBalancedWrap(true);
        Localized(text, key);
        return WideButton(scene, name, page, "button", {300, 140}, {250, y}, "On", nullptr, &value);
    };
    constexpr float ROW_STEP = 150;
    float y = 635;
    parts.soundButton =
        row(first, ScreenTemplates::SETTINGS_SOUND_BUTTON, "Sound", "sound", y, parts.soundValue);
    parts.musicSlider =
        VolumeRow(scene, first, ScreenTemplates::SETTINGS_MUSIC_SLIDER, "Music", "music", y -= ROW_STEP,
                  [](int v, bool final) { Settings::ChangeMusicVolume(v, final); });
    parts.effectsSlider =
        VolumeRow(scene, first, ScreenTemplates::SETTINGS_EFFECTS_SLIDER, "Effects", "effects", y -= ROW_STEP,
                  [](int v, bool final) { Settings::ChangeEffectsVolume(v, final); });
    parts.vibrationButton = row(first, ScreenTemplates::SETTINGS_VIBRATION_BUTTON, "Vibration", "vibration",
                                y -= ROW_STEP, parts.vibrationValue);
    parts.symbolsButton = row(first, ScreenTemplates::SETTINGS_SYMBOLS_BUTTON, "Colour-blind symbols",
                              "colourBlindSymbols", y -= ROW_STEP, parts.symbolsValue);
    Localized(Label(scene, "LanguageCaption", first, "Language", ROW_SIZE, {800, 80}, {0, -120}, TEXT_DARK),
              "language");
    for (size_t i = 0; i < SettingsPanel::NUM_LANGUAGES; ++i) {
        const float x = i % 2 == 0 ? -200.0f : 200.0f;
        const float ly = i < 2 ? -250.0f : -400.0f;
        parts.languageButtons[i] =
            WideButton(scene, std::string(ScreenTemplates::LANGUAGE_BUTTON) + Settings::LANGUAGES[i], first,
                       "button_orange", {380, 140}, {x, ly}, SettingsPanel::LANGUAGE_NAMES[i], nullptr);
        engine::Ref<SettingsPanel> ref(view);
        parts.languageButtons[i]->onClick.AddListener([ref, i] {
            if (SettingsPanel* p = ref.Get()) p->LanguageClicked(i);
        });
    }
    // The second page has the room to set its rows further apart: their captions take two lines
    // in most languages, and larger text fills them.
    constexpr float COMFORT_STEP = 190;
    y = 635;
    parts.relaxedButton = row(second, ScreenTemplates::SETTINGS_RELAXED_BUTTON, "Relaxed pace", "relaxedPace",
                              y, parts.relaxedValue);
    parts.lessMotionButton = row(second, ScreenTemplates::SETTINGS_LESS_MOTION_BUTTON, "Less motion",
                                 "lessMotion", y -= COMFORT_STEP, parts.lessMotionValue);
    parts.largerTextButton = row(second, ScreenTemplates::SETTINGS_LARGER_TEXT_BUTTON, "Larger text",
                                 "largerText", y -= COMFORT_STEP, parts.largerTextValue);
    // The bottom row, below both pages: the page's turn on the left (Comfort on the first, Back on
    // the second, orange like the other choices that lead somewhere), Close on the right.
    parts.comfortButton = WideButton(scene, ScreenTemplates::SETTINGS_COMFORT_BUTTON, box, "button_orange",
                                     {380, 160}, {-200, -720}, "Comfort", "comfort");
    parts.backButton = WideButton(scene, ScreenTemplates::SETTINGS_BACK_BUTTON, box, "button_orange",
                                  {380, 160}, {-200, -720}, "Back", "back");
    parts.closeButton = WideButton(scene, ScreenTemplates::SETTINGS_CLOSE_BUTTON, box, "button", {380, 160},
                                   {200, -720}, "Close", "close");
    parts.switchOn = UiPic("button");
    parts.switchOff = UiPic("button_off");
    view->SetParts(parts);
    view->ShowFirstPage();
    OnClick(parts.soundButton, view, &SettingsPanel::SoundClicked);
    OnClick(parts.symbolsButton, view, &SettingsPanel::SymbolsClicked);
    OnClick(parts.relaxedButton, view, &SettingsPanel::RelaxedPaceClicked);
    OnClick(parts.lessMotionButton, view, &SettingsPanel::LessMotionClicked);
    OnClick(parts.largerTextButton, view, &SettingsPanel::LargerTextClicked);
    OnClick(parts.vibrationButton, view, &SettingsPanel::VibrationClicked);
    OnClick(parts.comfortButton, view, &SettingsPanel::ShowSecondPage);
    OnClick(parts.backButton, view, &SettingsPanel::ShowFirstPage);
    OnClick(parts.closeButton, view, &SettingsPanel::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace SettingsScreen

}  // namespace game
