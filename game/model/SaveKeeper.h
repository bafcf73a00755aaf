#pragma once
// Keeps asking for what stops the player's progress from being saved: every few seconds of real
// time (paced by a clock, not by logic frames: a headless run plays thousands a second) it asks
// SavedGame::TryAgain with the record in play, so that a game that found its folder held by
// another one takes it as soon as that one closes (and merges what the other saved meanwhile), and
// a save that failed (a full disk, a folder made read-only) is made again once it can be. Asked
// once more at the end of the program, so a short run that outlived the other game still saves
// (with progress to keep, waiting a few seconds for the other game to go).
// The program steps it before every logic step, beside the level journal.
#include <functional>

namespace game {

class SaveKeeper {
  public:
    static constexpr double INTERVAL_SECONDS = 2.0;
    // At the end, how long progress not yet saved waits for the other game to leave the folder.
    static constexpr double FINISH_WAIT_SECONDS = 3.0;

    // `clock`: seconds of real time (a steady clock when empty).
    explicit SaveKeeper(std::function<double()> clock = {});
    void BeforeStep();
    void Finish();

  private:
    void Ask();

    std::function<double()> m_clock;
    double m_last = 0;
};

}  // namespace game
