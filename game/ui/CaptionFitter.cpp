/*
 * Resizes a button to its caption and centres the caption's box on the button's face; Update calls
 * Fit again only when the text differs from the one last fitted, so a change of outline or font
 * alone resizes nothing.
 */
#include "game/ui/CaptionFitter.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void CaptionFitter::SetParts(const Parts& parts) {
    m_parts = parts;
    m_fittedText.clear();
    Fit();
}

void CaptionFitter::Fit() {
    engine::Text* caption = m_parts.caption;
    engine::RectTransform* rect = engine::RectOf(gameObject());
    engine::RectTransform* captionRect = caption ? engine::RectOf(caption->gameObject()) : nullptr;
    if (!rect || !captionRect) return;
    m_fittedText = caption->GetText();
    const float insets = m_parts.faceInsetLeft + m_parts.faceInsetRight;
    // The caption at its own size, its outline on either side, and the face's margins.
    const float wanted =
        caption->PreferredWidth() + 2 * caption->OutlineWidth() + 2 * m_parts.margin + insets;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const float width = std::clamp(wanted, m_parts.minWidth, std::max(m_parts.minWidth, m_parts.maxWidth));
    const engine::Vec2 size = rect->Size();
    rect->SetSize({width, size.y});
    const float faceWidth = width - insets;
    // Measured from the button's centre: width 300 with insets 10 and 30 gives a face 260 wide,
    // centred at -150 + 10 + 130 = -10.
    const float faceCentre = -width * 0.5f + m_parts.faceInsetLeft + faceWidth * 0.5f;
    captionRect->SetSize({std::max(1.0f, faceWidth - 2 * m_parts.margin), captionRect->Size().y});
    caption->gameObject()->transform().SetLocalPosition(
        {faceCentre, caption->gameObject()->transform().LocalPosition().y});
}

void CaptionFitter::Update() {
    if (m_parts.caption && m_parts.caption->GetText() != m_fittedText) Fit();
}

}  // namespace game
