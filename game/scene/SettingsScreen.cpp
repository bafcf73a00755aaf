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

using namespace ScreenKit;

namespace SettingsScreen {

SettingsPanel* Build(Scene& scene, GameObject* canvas) {
    GameObject* root = FullRect(scene, ScreenTemplates::SETTINGS_PANEL, canvas);
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<SettingsPanel>();
    SettingsPanel::Parts parts;
    // The panel is as tall as the reference canvas allows: six switches, the languages and close.
    GameObject* box = Rect(scene, "Box", root, {900, 1800}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("settings_panel"))->SetRaycastTarget(true);
    Localized(Label(scene, "Caption", box, "Settings", BANNER_SIZE, {800, 100}, {0, 790}, TEXT_DARK),
              "settings");
    // Rows of a caption and an on/off button. A long caption takes two lines before it is set
    // smaller; the captions beside each other share one size.
    auto row = [&](const char* name, const char* caption, const char* key, float y, engine::Text*& value) {
        engine::Text* text = Label(scene, std::string(name) + "Caption", box, caption, ROW_SIZE, {460, 148},
                                   {-170, y}, TEXT_DARK, engine::Text::Align::Left);
        text->SetWrap(true);
        text->SetBalancedWrap(true);
        Localized(text, key);
        return WideButton(scene, name, box, "button", {300, 140}, {250, y}, "On", nullptr, &value);
    };
    constexpr float ROW_STEP = 150;
    float y = 635;
    parts.soundButton = row(ScreenTemplates::SETTINGS_SOUND_BUTTON, "Sound", "sound", y, parts.soundValue);
    parts.symbolsButton = row(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON, "Colour-blind symbols",
                              "colourBlindSymbols", y -= ROW_STEP, parts.symbolsValue);
    parts.relaxedButton = row(ScreenTemplates::SETTINGS_RELAXED_BUTTON, "Relaxed pace", "relaxedPace",
                              y -= ROW_STEP, parts.relaxedValue);
    parts.lessMotionButton = row(ScreenTemplates::SETTINGS_LESS_MOTION_BUTTON, "Less motion", "lessMotion",
                                 y -= ROW_STEP, parts.lessMotionValue);
    parts.largerTextButton = row(ScreenTemplates::SETTINGS_LARGER_TEXT_BUTTON, "Larger text", "largerText",
                                 y -= ROW_STEP, parts.largerTextValue);
    parts.vibrationButton = row(ScreenTemplates::SETTINGS_VIBRATION_BUTTON, "Vibration", "vibration",
                                y -= ROW_STEP, parts.vibrationValue);
    Localized(Label(scene, "LanguageCaption", box, "Language", ROW_SIZE, {800, 80}, {0, -235}, TEXT_DARK),
              "language");
    for (size_t i = 0; i < SettingsPanel::NUM_LANGUAGES; ++i) {
        const float x = i % 2 == 0 ? -200.0f : 200.0f;
        const float ly = i < 2 ? -365.0f : -515.0f;
        parts.languageButtons[i] =
            WideButton(scene, std::string(ScreenTemplates::LANGUAGE_BUTTON) + Settings::LANGUAGES[i], box,
                       "button_orange", {380, 140}, {x, ly}, SettingsPanel::LANGUAGE_NAMES[i], nullptr);
        engine::Ref<SettingsPanel> ref(view);
        parts.languageButtons[i]->onClick.AddListener([ref, i] {
            if (SettingsPanel* p = ref.Get()) p->LanguageClicked(i);
        });
    }
    parts.closeButton = WideButton(scene, ScreenTemplates::SETTINGS_CLOSE_BUTTON, box, "button", {440, 160},
                                   {0, -720}, "Close", "close");
    parts.switchOn = UiPic("button");
    parts.switchOff = UiPic("button_off");
    view->SetParts(parts);
    OnClick(parts.soundButton, view, &SettingsPanel::SoundClicked);
    OnClick(parts.symbolsButton, view, &SettingsPanel::SymbolsClicked);
    OnClick(parts.relaxedButton, view, &SettingsPanel::RelaxedPaceClicked);
    OnClick(parts.lessMotionButton, view, &SettingsPanel::LessMotionClicked);
    OnClick(parts.largerTextButton, view, &SettingsPanel::LargerTextClicked);
    OnClick(parts.vibrationButton, view, &SettingsPanel::VibrationClicked);
    OnClick(parts.closeButton, view, &SettingsPanel::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace SettingsScreen
