#pragma once
// Scoring rules of a level. For now: the level's maximum-score estimate, the yardstick for stars.
#include <map>
#include <string>

#include "game/core/Level.h"

class ScoringController {
  public:
    static constexpr int BASE_ITEM_SCORE = 1000;
    static constexpr float SAVE_ALL_ITEMS = 0.15f;
    static constexpr float PERFECT_GAME = 0.25f;

    // The score of an ideal run of the level's item list with the general multiplier capped at
    // `maxCombo` (the game passes the level's index): multipliers run 1, 2, ..., maxCombo, then
    // 2, ..., maxCombo again; then the save-all-items, longest-combo and perfect-game shares.
    // Special scores come from ModelManager::Instance (none when there is no instance).
    static int GetMaxScoreLevel(const Level& level, int maxCombo);
    static int GetMaxScoreLevel(const Level& level, int maxCombo,
                                const std::map<std::string, int>& specialScores);
};
