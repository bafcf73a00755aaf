/*
 * Shows the current settings on the panel's controls and passes clicks on to Settings. The panel
 * keeps no copy of a setting: a click handler changes the value in Settings, then Refresh reads
 * everything back and redraws the switches, sliders and language buttons. Paging only toggles
 * which objects are active. SoundButtonView works apart from this by polling the sound setting, so
 * it follows a change made elsewhere too.
 */
#include "game/ui/SettingsPanel.h"

#include <utility>

#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/VolumeSlider.h"

namespace game {

namespace {

// The chosen language's button shows in its own colour, the others dimmed.
const engine::Color CHOSEN{1, 1, 1, 1};
const engine::Color NOT_CHOSEN{0.5f, 0.5f, 0.55f, 1};

// The word is looked up at the time of the call, so text already on a button keeps its old
// language until the next Refresh.
std::string OnOff(bool on) {
    return engine::Localization::Get(on ? "on" : "off");
}

}  // namespace

void SettingsPanel::Show() {
    gameObject()->SetActive(true);
    // Hide leaves the pages as they were, so the page from the last visit has to be reset here.
    ShowFirstPage();
    Refresh();
}

void SettingsPanel::ShowPage(bool second) {
    for (auto [page, shown] : {std::pair{m_parts.firstPage, !second}, std::pair{m_parts.secondPage, second}})
        if (page) page->SetActive(shown);
    // The button that turns the page sits below the pages: Comfort on the first, Back on the second.
    if (m_parts.comfortButton) m_parts.comfortButton->gameObject()->SetActive(!second);
    if (m_parts.backButton) m_parts.backButton->gameObject()->SetActive(second);
}

void SettingsPanel::ShowFirstPage() {
    ShowPage(false);
}

void SettingsPanel::ShowSecondPage() {
    ShowPage(true);
}

bool SettingsPanel::OnSecondPage() const {
    // ActiveSelf asks for the page's own flag, whether or not the panel around it is showing.
    // Without a second page the answer is false, so Back closes the panel.
    return m_parts.secondPage && m_parts.secondPage->ActiveSelf();
}

void SettingsPanel::Back() {
    if (OnSecondPage())
        ShowFirstPage();
    else
        Hide();
}

void SettingsPanel::Hide() {
    gameObject()->SetActive(false);
}

bool SettingsPanel::Visible() const {
    return gameObject()->ActiveInHierarchy();
}

void SettingsPanel::SoundClicked() {
    Settings::ChangeSound(!Settings::Current().SoundOn());
    Refresh();
}

void SettingsPanel::SymbolsClicked() {
    Settings::ChangeColourBlindSymbols(!Settings::Current().ColourBlindSymbols());
    Refresh();
}

void SettingsPanel::RelaxedPaceClicked() {
    Settings::ChangeRelaxedPace(!Settings::Current().RelaxedPace());
    Refresh();
}

void SettingsPanel::LessMotionClicked() {
    Settings::ChangeLessMotion(!Settings::Current().LessMotion());
    Refresh();
}

void SettingsPanel::LargerTextClicked() {
    Settings::ChangeLargerText(!Settings::Current().LargerText());
    Refresh();
}

void SettingsPanel::VibrationClicked() {
    Settings::ChangeVibration(!Settings::Current().Vibration());
    Refresh();
}

void SettingsPanel::LanguageClicked(size_t index) {
    // The index is unsigned, so a negative number passed by a caller wraps to a huge one and is
    // refused here as well.
    if (index >= NUM_LANGUAGES) return;
    Settings::ChangeLanguage(Settings::LANGUAGES[index]);
    // Redraws the whole panel, not just the language buttons, because the on and off words change
    // with the language.
    Refresh();
}

std::string SettingsPanel::ShownLanguage() {
    const std::string& chosen = Settings::Current().Language();
    // An empty setting means no language was picked. The button of the language in use is then
    // lit, while the setting itself stays empty.
    return chosen.empty() ? engine::Localization::Language() : chosen;
}

// The word and the picture are independent: a missing text, button, image or sprite skips only its
// own part.
void SettingsPanel::ShowSwitch(engine::Button* button, engine::Text* value, bool on) {
    if (value) value->SetText(OnOff(on));
    if (!button) return;
    const auto& picture = on ? m_parts.switchOn : m_parts.switchOff;
    if (auto* image = button->gameObject()->GetComponent<engine::UIImage>(); image && picture)
        image->SetSprite(picture);
}

void SettingsPanel::Refresh() {
    const Settings& s = Settings::Current();
    ShowSwitch(m_parts.soundButton, m_parts.soundValue, s.SoundOn());
    ShowSwitch(m_parts.symbolsButton, m_parts.symbolsValue, s.ColourBlindSymbols());
    if (m_parts.musicSlider) m_parts.musicSlider->SetValue(s.MusicVolume());
    if (m_parts.effectsSlider) m_parts.effectsSlider->SetValue(s.EffectsVolume());
    ShowSwitch(m_parts.relaxedButton, m_parts.relaxedValue, s.RelaxedPace());
    ShowSwitch(m_parts.lessMotionButton, m_parts.lessMotionValue, s.LessMotion());
    ShowSwitch(m_parts.largerTextButton, m_parts.largerTextValue, s.LargerText());
    ShowSwitch(m_parts.vibrationButton, m_parts.vibrationValue, s.Vibration());
    const std::string shown = ShownLanguage();
    // Button i stands for Settings::LANGUAGES[i], the same index LanguageClicked takes, so both
    // must keep one order.
    for (size_t i = 0; i < NUM_LANGUAGES; ++i) {
        engine::Button* b = m_parts.languageButtons[i];
        if (!b) continue;
        if (auto* image = b->gameObject()->GetComponent<engine::UIImage>())
            image->SetColor(shown == Settings::LANGUAGES[i] ? CHOSEN : NOT_CHOSEN);
    }
}

void SoundButtonView::SetPictures(engine::UIImage* image, std::shared_ptr<engine::Sprite> on,
                                  std::shared_ptr<engine::Sprite> off) {
    m_image = image;
    m_on = std::move(on);
    m_off = std::move(off);
    // Sets the picture at once instead of leaving the old one up until the next frame.
    Update();
}

void SoundButtonView::Update() {
    if (!m_image) return;
    const auto& wanted = Settings::Current().SoundOn() ? m_on : m_off;
    // Compares sprites first, so the image is touched only when the setting or the pictures have
    // changed.
    if (m_image->GetSprite() != wanted) m_image->SetSprite(wanted);
}

}  // namespace game
