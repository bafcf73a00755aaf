/*
 * Fills in a fresh user and finds the furthest level scored.
 */
#include "game/core/User.h"

namespace game {

User::User() : m_currCoins(0), m_currPotion(0) {
    m_levelScores.fill(0);
    m_levelStars.fill(0);
    m_powerups.fill(-1);
    m_powerupsIndex.fill(-1);
}

int User::GetHighestOpenLevel() const {
    int highest = -1;
    for (int i = 0; i < NUM_LEVEL_ENTRIES; ++i)
        if (m_levelScores[i] >= 1) highest = i;
    // Scores 5, 0, 7 at indices 0-2 give 2.
    return highest;
}

}  // namespace game
