#include "game/ui/LocalizedText.h"

#include <algorithm>

#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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
    if (!text || m_key.empty()) return;
    if (m_baseFontSize <= 0) m_baseFontSize = text->FontSize();
    m_shownLanguage = engine::Localization::Language();
    text->SetFontSize(m_baseFontSize);
    text->SetText(engine::Localization::Get(m_key));
    const engine::RectTransform* rect = engine::RectOf(gameObject());
    const float room = rect ? rect->Size().x : 0;
    const float width = text->PreferredWidth();
    if (room > 0 && width > room) text->SetFontSize(m_baseFontSize * std::max(MIN_FONT_FACTOR, room / width));
}
