#pragma once
// The n-th record the kill test's saver writes, and the test for "is this record n for some n".
#include "game/core/User.h"

inline game::User RecordFor(int n) {
    game::User u;
    for (int i = 0; i < game::User::NUM_LEVEL_ENTRIES; ++i) {
        u.LevelScores()[i] = n * 100 + i;
        u.LevelStars()[i] = (n + i) % 4;
    }
    for (int i = 0; i < game::User::NUM_POWER_UP_SLOTS; ++i) {
        u.Powerups()[i] = (n + i) % 3;
        u.PowerupsIndex()[i] = (n * 7 + i) % 11;
    }
    u.SetCurrCoins(n * 3);
    u.SetCurrPotion(static_cast<float>(n % 100) / 100.0f);
    return u;
}

// n when `u` is exactly RecordFor(n), else 0.
inline int RecordNumber(const game::User& u) {
    int n = u.CurrCoins() / 3;
    return n > 0 && RecordFor(n) == u ? n : 0;
}
