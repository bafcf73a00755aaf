#include "game/ui/Progress.h"

#include <algorithm>

#include "engine/i18n/Localization.h"
#include "game/core/User.h"
#include "game/field/ManagerView.h"

int NextLevelToPlay(const User& user) {
    return std::min(ManagerView::NUM_LEVELS, std::max(1, user.GetHighestOpenLevel() + 1));
}

int SplashLevel(const User& user) {
    // Nothing in the record (no save yet, or one written before anything was won): a first start.
    return user == User() ? 0 : NextLevelToPlay(user);
}

std::string FormatBalance(long long amount) {
    return engine::Localization::FormatNumber(amount);
}
