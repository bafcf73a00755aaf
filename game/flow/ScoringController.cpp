#include "game/flow/ScoringController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Math.h"
#include "game/model/ModelManager.h"

namespace {
// The entries that score their special value in the estimate; any other entry counts the base score.
constexpr const char* SPECIAL_ENTRIES[] = {"Diamond",    "SilverBar", "Pearls",     "RedCoin",
                                           "OrangeCoin", "GreenCoin", "YellowCoin", "PurpleCoin"};

int ToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
}  // namespace

int ScoringController::GetMaxScoreLevel(const Level& level, int maxCombo) {
    static const std::map<std::string, int> NONE;
    return GetMaxScoreLevel(
        level, maxCombo, ModelManager::Instance ? ModelManager::Instance->LotBagItemsSpecialScore() : NONE);
}

int ScoringController::GetMaxScoreLevel(const Level& level, int maxCombo,
                                        const std::map<std::string, int>& specialScores) {
    int64_t a = 0;
    int b = 0;
    for (const std::string& s : level.Items()) {
        const int f = std::min(b + 1, maxCombo);
        int v = BASE_ITEM_SCORE;
        if (std::find(std::begin(SPECIAL_ENTRIES), std::end(SPECIAL_ENTRIES), s) !=
            std::end(SPECIAL_ENTRIES)) {
            auto it = specialScores.find(s);
            v = it != specialScores.end() ? it->second : 0;
        }
        a += static_cast<int64_t>(v) * f;
        b = f == maxCombo ? 1 : f;
    }
    int total = ToInt(a);
    total += engine::Mathf::RoundToInt(static_cast<float>(total) * SAVE_ALL_ITEMS);
    const int64_t product = static_cast<int64_t>(total) * maxCombo;
    total += engine::Mathf::RoundToInt(static_cast<float>(product) / 10.0f);
    const float divisor = static_cast<float>(std::max(10 - maxCombo, 1));
    return total + engine::Mathf::RoundToInt(static_cast<float>(total) * PERFECT_GAME / divisor);
}
