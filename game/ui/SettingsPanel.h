#pragma once
// The settings panel, opened from the menu, in two pages. The first: sound on or off, the music's
// and the effects' volume (two sliders), vibration, the colour-blind symbols on or off and the
// language of the texts (English, German, Spanish, French, each named in its own language). The
// second, behind the Comfort button: a relaxed pace, less motion and larger text. Close is on
// both; Back (and the back key) turns from the second page to the first. The panel always opens
// on its first page. Each choice applies and is saved at once. A switch that is on shows its word
// on the green button, one that is off on a slate one, so the two states read apart at a glance.
// Also the sound button's picture, which follows the sound setting wherever the button is (menu,
// pause panel).
#include <array>
#include <memory>

#include "engine/scene/Component.h"
#include "game/model/Settings.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
struct Sprite;
}  // namespace engine

namespace game {

class VolumeSlider;

class SettingsPanel : public engine::Component {
  public:
    static constexpr size_t NUM_LANGUAGES = Settings::LANGUAGES.size();
    // The languages' names as their speakers write them.
    static constexpr std::array<const char*, NUM_LANGUAGES> LANGUAGE_NAMES{"English", "Deutsch", "Español",
                                                                           "Français"};

    struct Parts {
        engine::Button* soundButton = nullptr;
        engine::Text* soundValue = nullptr;
        engine::Button* symbolsButton = nullptr;
        engine::Text* symbolsValue = nullptr;
        engine::Button* relaxedButton = nullptr;
        engine::Text* relaxedValue = nullptr;
        engine::Button* lessMotionButton = nullptr;
        engine::Text* lessMotionValue = nullptr;
        engine::Button* largerTextButton = nullptr;
        engine::Text* largerTextValue = nullptr;
        engine::Button* vibrationButton = nullptr;
        engine::Text* vibrationValue = nullptr;
        std::array<engine::Button*, NUM_LANGUAGES> languageButtons{};
        // The music's and the effects' volume (the Sound switch stays the master mute).
        VolumeSlider* musicSlider = nullptr;
        VolumeSlider* effectsSlider = nullptr;
        engine::Button* closeButton = nullptr;
        // The two pages (children of the box), and the buttons below them that turn from one to the
        // other.
        engine::GameObject* firstPage = nullptr;
        engine::GameObject* secondPage = nullptr;
        engine::Button* comfortButton = nullptr;
        engine::Button* backButton = nullptr;
        // The pictures of a switch that is on and of one that is off.
        std::shared_ptr<engine::Sprite> switchOn, switchOff;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    // Opens the panel on its first page.
    void Show();
    void Hide();
    bool Visible() const;
    void ShowFirstPage();
    void ShowSecondPage();
    bool OnSecondPage() const;
    // The back key: from the second page to the first, from the first out of the panel.
    void Back();

    void SoundClicked();
    void SymbolsClicked();
    void RelaxedPaceClicked();
    void LessMotionClicked();
    void LargerTextClicked();
    void VibrationClicked();
    void LanguageClicked(size_t index);
    // Brings the values on the buttons and the marked language up to date.
    void Refresh();
    // The language marked as chosen: the setting's, or the one in use when it follows the system.
    static std::string ShownLanguage();

  private:
    void ShowPage(bool second);
    void ShowSwitch(engine::Button* button, engine::Text* value, bool on);

    Parts m_parts;
};

// The picture of a sound on/off button, kept in step with the sound setting.
class SoundButtonView : public engine::Component {
  public:
    void SetPictures(engine::UIImage* image, std::shared_ptr<engine::Sprite> on,
                     std::shared_ptr<engine::Sprite> off);
    void Update() override;
    void OnEnable() override { Update(); }

  private:
    engine::UIImage* m_image = nullptr;
    std::shared_ptr<engine::Sprite> m_on, m_off;
};

}  // namespace game
