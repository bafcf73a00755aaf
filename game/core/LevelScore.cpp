/*
 * Totals the five point rows once per call, so rows set afterwards leave the total unchanged.
 */
#include "game/core/LevelScore.h"

namespace game {

void LevelScore::SetTotalAndBaseScores(int levelBaseScore, int maxScore) {
    m_levelBaseScore = levelBaseScore;
    m_maxScore = maxScore;
    m_totalScore =
        m_recycleScore + m_lotBagScore + m_saveAllItemsScore + m_longestComboScore + m_perfectGameScore;
}

}  // namespace game
