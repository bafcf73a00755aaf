#pragma once
// The player's progress: the only record the save file holds. Member order is the saved order.
#include <array>

namespace game {

class User {
  public:
    // Level indices 0-10: the tutorial and the ten levels of the menu.
    static constexpr int NUM_LEVEL_ENTRIES = 11;
    // Slots of the boost tray.
    static constexpr int NUM_POWER_UP_SLOTS = 5;
    // The balance never goes beyond this (it still shows in full on the counters, grouped).
    static constexpr int MAX_COINS = 999'999'999;
    // Whole potions beyond 2^24 can no longer be counted one by one in a float.
    static constexpr float MAX_POTION = 16777216.0f;
    // Item indices are written with up to four digits in the level file.
    static constexpr int MAX_ITEM_INDEX = 9999;
    static constexpr int MAX_STARS = 3;
    using LevelArray = std::array<int, NUM_LEVEL_ENTRIES>;
    using SlotArray = std::array<int, NUM_POWER_UP_SLOTS>;

    // The fresh user of a first start: no scores or stars, empty slots (-1), no coins, no potion.
    User();

    LevelArray& LevelScores() { return m_levelScores; }
    const LevelArray& LevelScores() const { return m_levelScores; }
    LevelArray& LevelStars() { return m_levelStars; }
    const LevelArray& LevelStars() const { return m_levelStars; }
    // Per tray slot: the BoostTypes value held there, -1 when empty.
    SlotArray& Powerups() { return m_powerups; }
    const SlotArray& Powerups() const { return m_powerups; }
    // Per tray slot: that boost's item index, -1 when empty.
    SlotArray& PowerupsIndex() { return m_powerupsIndex; }
    const SlotArray& PowerupsIndex() const { return m_powerupsIndex; }
    int CurrCoins() const { return m_currCoins; }
    void SetCurrCoins(int v) { m_currCoins = v; }
    float CurrPotion() const { return m_currPotion; }
    void SetCurrPotion(float v) { m_currPotion = v; }

    // The highest level index with a score of at least 1 (gaps do not stop the scan); -1 for none.
    int GetHighestOpenLevel() const;

    bool operator==(const User&) const = default;

  private:
    LevelArray m_levelScores;
    LevelArray m_levelStars;
    SlotArray m_powerups;
    SlotArray m_powerupsIndex;
    int m_currCoins;
    float m_currPotion;
};

}  // namespace game
