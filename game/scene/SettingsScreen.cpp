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
    GameObject* box = Rect(scene, "Box", root, {900, 1560}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("settings_panel"))->SetRaycastTarget(true);
    Localized(Label(scene, "Caption", box, "Settings", BANNER_SIZE, {800, 100}, {0, 680}, TEXT_DARK),
              "settings");
    // From the top: sound, the two volumes, the symbols, the languages, close.
    // Two rows of a caption and an on/off button. A long caption takes two lines before it is set
    // smaller; the captions beside each other share one size.
    auto row = [&](const char* name, const char* caption, const char* key, float y, engine::Text*& value) {
        engine::Text* text = Label(scene, std::string(name) + "Caption", box, caption, ROW_SIZE, {460, 130},
                                   {-170, y}, TEXT_DARK, engine::Text::Align::Left);
        text->SetWrap(true);
        text->SetBalancedWrap(true);
        Localized(text, key);
        return WideButton(scene, name, box, "button", {300, 150}, {250, y}, "On", nullptr, &value);
    };
    parts.soundButton = row(ScreenTemplates::SETTINGS_SOUND_BUTTON, "Sound", "sound", 520, parts.soundValue);
    parts.musicSlider = VolumeRow(scene, box, ScreenTemplates::SETTINGS_MUSIC_SLIDER, "Music", "music", 370,
                                  [](int v, bool final) { Settings::ChangeMusicVolume(v, final); });
    parts.effectsSlider =
        VolumeRow(scene, box, ScreenTemplates::SETTINGS_EFFECTS_SLIDER, "Effects", "effects", 230,
                  [](int v, bool final) { Settings::ChangeEffectsVolume(v, final); });
    parts.symbolsButton = row(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON, "Colour-blind symbols",
                              "colourBlindSymbols", 80, parts.symbolsValue);
    Localized(Label(scene, "LanguageCaption", box, "Language", ROW_SIZE, {800, 80}, {0, -70}, TEXT_DARK),
              "language");
    for (size_t i = 0; i < SettingsPanel::NUM_LANGUAGES; ++i) {
        const float x = i % 2 == 0 ? -200.0f : 200.0f;
        const float y = i < 2 ? -210.0f : -370.0f;
        parts.languageButtons[i] =
            WideButton(scene, std::string(ScreenTemplates::LANGUAGE_BUTTON) + Settings::LANGUAGES[i], box,
                       "button_orange", {380, 150}, {x, y}, SettingsPanel::LANGUAGE_NAMES[i], nullptr);
        engine::Ref<SettingsPanel> ref(view);
        parts.languageButtons[i]->onClick.AddListener([ref, i] {
            if (SettingsPanel* p = ref.Get()) p->LanguageClicked(i);
        });
    }
    parts.closeButton = WideButton(scene, ScreenTemplates::SETTINGS_CLOSE_BUTTON, box, "button", {440, 170},
                                   {0, -600}, "Close", "close");
    parts.switchOn = UiPic("button");
    parts.switchOff = UiPic("button_off");
    view->SetParts(parts);
    OnClick(parts.soundButton, view, &SettingsPanel::SoundClicked);
    OnClick(parts.symbolsButton, view, &SettingsPanel::SymbolsClicked);
    OnClick(parts.closeButton, view, &SettingsPanel::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace SettingsScreen
