/*
 * Fits the caption's box and switches the two number texts by whether the level is 0, skipping
 * texts that are null.
 */
#include "game/ui/InGameHUDView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void InGameHUDView::ShowLevel(int level) {
    const bool tutorial = level == 0;
    if (engine::Text* caption = m_parts.levelText) {
        const Parts::Box& box = tutorial ? m_parts.tutorialBox : m_parts.levelBox;
        if (engine::RectTransform* rect = engine::RectOf(caption->gameObject())) rect->SetSize(box.size);
        caption->gameObject()->transform().SetLocalPosition(box.centre);
    }
    // Set both ways on each call, so a level shown after the tutorial gets its numbers back.
    for (engine::Text* number : {m_parts.scoreText, m_parts.itemsLeftText})
        if (number) number->gameObject()->SetActive(!tutorial);
}

}  // namespace game
