/*
 * Keeps a caption in step with the language by comparing, each frame and on enabling, the language
 * last shown with the one in use.
 */
#include "game/ui/LocalizedText.h"

#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void LocalizedText::SetKey(std::string key) {
    m_key = std::move(key);
    Refresh();
}

engine::Text* LocalizedText::Field() {
    return gameObject() ? gameObject()->GetComponent<engine::Text>() : nullptr;
}

void LocalizedText::Start() {
    Refresh();
}

void LocalizedText::OnEnable() {
    if (m_shownLanguage != engine::Localization::Language()) Refresh();
}

void LocalizedText::Update() {
    if (m_shownLanguage != engine::Localization::Language()) Refresh();
}

void LocalizedText::Refresh() {
    engine::Text* text = Field();
    // Returning before m_shownLanguage is set leaves the mismatch in place, so Update tries again
    // until there is a field and a key.
    if (!text || m_key.empty()) return;
    m_shownLanguage = engine::Localization::Language();
    if (!text->BestFit()) text->SetBestFit(true, text->FontSize() * MIN_FONT_FACTOR);
    text->SetText(engine::Localization::Get(m_key));
}

}  // namespace game
