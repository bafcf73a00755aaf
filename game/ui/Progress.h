#pragma once
// What the screens say of the player's progress, the same on each: the level to play next (the
// menu's open button, the store's offers, the keys' first button), the level the splash starts,
// and the one format of scores and balances (menu, HUD, summary, counters, store, garden).
#include <string>

namespace game {

class User;

// The level to play next: one past the highest level with a score (at the level's pace in the
// record, or at the relaxed pace in the settings), from 1 to 10.
int NextLevelToPlay(const User& user);
// The level the splash starts: the tutorial (0) for a player whose record holds nothing yet
// (no score, star, boost, coin or potion: a first start), so the first game teaches before it
// scores; it hands over to level 1 when it ends. Any progress: the level to play next.
int SplashLevel(const User& user);
// "1,234,567" with the language's group separator, no decimals.
std::string FormatBalance(long long amount);

}  // namespace game
