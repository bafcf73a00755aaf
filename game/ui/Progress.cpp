#include "game/ui/Progress.h"

#include <algorithm>

#include "engine/i18n/Localization.h"
#include "game/core/User.h"
#include "game/field/ManagerView.h"
#include "game/model/Settings.h"

namespace game {

int NextLevelToPlay(const User& user) {
    // A level finished at the relaxed pace opens the next one too.
    int highest = user.GetHighestOpenLevel();
    const User::LevelArray& relaxed = Settings::Current().RelaxedScores();
    for (int i = highest + 1; i < User::NUM_LEVEL_ENTRIES; ++i)
        if (relaxed[static_cast<size_t>(i)] >= 1) highest = i;
    return std::min(ManagerView::NUM_LEVELS, std::max(1, highest + 1));
}

int SplashLevel(const User& user) {
    // Nothing in the record (no save yet, or one written before anything was won): a first start.
    return user == User() ? 0 : NextLevelToPlay(user);
}

std::string FormatBalance(long long amount) {
    return engine::Localization::FormatNumber(amount);
}

}  // namespace game
