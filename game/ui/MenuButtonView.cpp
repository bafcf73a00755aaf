/*
 * Draws a level button from its record. Init first strips the button to a bare state, then adds
 * score, stars, lock and highlight in layers, where later steps override earlier ones, so their
 * order matters.
 */
#include "game/ui/MenuButtonView.h"

#include <string>

#include "engine/core/Expect.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/Progress.h"

namespace game {

// Touches the first numStars children and leaves the rest as they are, which is why Init hides
// them all first. A count above the number of children stops at the last child.
void MenuButtonView::ShowStars(int numStars, bool show) {
    engine::GameObject* holder = m_parts.starsHolder;
    if (!SORTLINE_EXPECT(holder)) return;
    for (int i = 0; i < numStars && i < static_cast<int>(holder->ChildCount()); ++i)
        holder->Child(static_cast<size_t>(i))->SetActive(show);
}

int MenuButtonView::StarsShown() const {
    int n = 0;
    if (m_parts.starsHolder)
        for (const auto& child : m_parts.starsHolder->Children()) n += child->ActiveSelf() ? 1 : 0;
    return n;
}

void MenuButtonView::Init(int index, int highscore, int numStars, bool showLock, bool currLevel,
                          bool relaxed) {
    // Each refresh starts from the bare button, so it shows the record as it is now, also when the
    // record shrank (a deleted save).
    if (m_parts.starsHolder) ShowStars(static_cast<int>(m_parts.starsHolder->ChildCount()), false);
    if (m_parts.highScore) m_parts.highScore->gameObject()->SetActive(false);
    if (m_parts.levelIndex) m_parts.levelIndex->SetText(std::to_string(index + 1));
    if (m_parts.highScore)
        m_parts.highScore->SetColor(relaxed ? engine::Color{1, 1, 1, 1} : m_parts.scoreColour);
    // Colour and alpha are set on every refresh, so a button that showed a relaxed result returns
    // to full stars.
    if (m_parts.starsHolder)
        for (const auto& child : m_parts.starsHolder->Children())
            if (auto* star = child->GetComponent<engine::UIImage>())
                star->SetColor({1, 1, 1, relaxed ? RELAXED_STAR_ALPHA : 1.0f});
    if (highscore >= 1) {
        if (m_parts.highScore) {
            m_parts.highScore->gameObject()->SetActive(true);
            m_parts.highScore->SetText(FormatBalance(highscore));
        }
        ShowStars(numStars, true);
    }
    if (showLock) {
        if (m_parts.bin) m_parts.bin->SetSprite(m_parts.binLocked);
    } else {
        // An open level shows its stars even with a score of 0; the current level takes them back
        // below.
        ShowStars(numStars, true);
    }
    if (m_parts.lockImage) m_parts.lockImage->SetActive(showLock);
    if (m_parts.levelIndex) m_parts.levelIndex->gameObject()->SetActive(!showLock);
    if (m_parts.selected) m_parts.selected->SetEnabled(currLevel);
    // The current level has the last word: it gets the open bin, and the highlight stays while it
    // has no score yet. With a score of 0 its stars are hidden again.
    if (currLevel) {
        if (m_parts.bin) m_parts.bin->SetSprite(m_parts.binUnLocked);
        if (highscore != 0) {
            if (m_parts.selected) m_parts.selected->SetEnabled(false);
        } else {
            ShowStars(numStars, false);
        }
    } else if (!showLock) {
        if (m_parts.bin) m_parts.bin->SetSprite(m_parts.binUnLocked);
    }
    if (m_parts.button) m_parts.button->SetInteractable(!showLock);
}

}  // namespace game
