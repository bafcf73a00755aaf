/*
 * Polls the save trouble and touches the notice only when it differs from the last one seen.
 */
#include "game/ui/SaveNoticeView.h"

#include "engine/scene/GameObject.h"
#include "game/ui/LocalizedText.h"

namespace game {

void SaveNoticeView::SetParts(const Parts& parts) {
    m_parts = parts;
}

void SaveNoticeView::Start() {
    m_seen = SavedGame::CurrentTrouble();
    Show(m_seen);
}

void SaveNoticeView::Update() {
    const SavedGame::Trouble now = SavedGame::CurrentTrouble();
    // Compared with m_seen, not m_shown: otherwise the next frame would wipe a notice put up by
    // calling Show directly.
    if (now == m_seen) return;
    m_seen = now;
    Show(now);
}

void SaveNoticeView::Show(SavedGame::Trouble trouble) {
    m_shown = trouble;
    if (!m_parts.plate || !m_parts.reason) return;
    m_parts.plate->SetActive(trouble != SavedGame::Trouble::None);
    if (trouble != SavedGame::Trouble::None) m_parts.reason->SetKey(SavedGame::TroubleKey(trouble));
}

}  // namespace game
