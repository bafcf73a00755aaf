#pragma once
// Drives one run of the game for the development tools: plays back a replay's events or lets the
// autoplay player act, records every pointer and key event with its frame for a new replay, and
// watches each level to its end (its score rows, stars, items lost, wrong bins, frames, state
// hash). Call BeforeStep once before every logic step.
//
// While a level's summary has no screen of its own to show it, a tap closes it (the game then
// loads the next level, or the same one again without a star), so sessions play on level after
// level through the pointer alone.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/LevelScore.h"
#include "game/core/User.h"
#include "game/dev/AutoPlayer.h"
#include "game/dev/Replay.h"

namespace engine {
class Scene;
}

namespace game {

struct LevelResult {
    int level = 0;
    LevelScore score;
    int stars = 0;
    int maxScore = 0;
    int itemsLost = 0;
    int wrongBins = 0;
    long long frames = 0;  // from the level's start to its summary
    std::string stateHash;
};

class DevSession {
  public:
    struct Options {
        std::optional<float> autoplaySkill;  // set: the autoplay player acts
        uint64_t autoplaySeed = 1;
        AutoPlayer::InputMode autoplayInput = AutoPlayer::InputMode::Pointer;  // what it plays through
        bool record = false;             // keep every event for a replay
        const Replay* replay = nullptr;  // events to play back (the replay outlives the session)
        int lastLevel = -1;              // Done() once this level's summary has opened
    };

    explicit DevSession(Options options);
    ~DevSession();
    DevSession(const DevSession&) = delete;
    DevSession& operator=(const DevSession&) = delete;

    // After the game scene is built, before its first step.
    void Attach(engine::Scene& scene);
    // Before logic step `frame` (0 for the first): injects the replay's or the player's events of
    // this frame, records them, and watches the level.
    void BeforeStep(long long frame);

    // The last level asked for has reached its summary.
    bool Done() const { return m_done; }
    // Every level that reached its summary, in order.
    const std::vector<LevelResult>& Results() const { return m_results; }
    // The events seen so far and the player's record as the game loaded it at start-up.
    const std::vector<ReplayEvent>& Recorded() const { return m_recorded; }
    const std::optional<User>& StartUser() const { return m_startUser; }
    const AutoPlayer* Player() const { return m_player.get(); }

    // The results as a JSON array, one object per level.
    static std::string ResultsJson(const std::vector<LevelResult>& results);

    // Called by the summary hook the session installs.
    void SummaryOpened(const LevelScore& score, std::function<void()> done, bool hasScreen);

  private:
    void WrapSummaryHook();
    std::optional<engine::Vec2> ScreenTapPoint() const;

    Options m_options;
    engine::Scene* m_scene = nullptr;
    std::unique_ptr<AutoPlayer> m_player;
    size_t m_nextReplayEvent = 0;
    std::vector<ReplayEvent> m_recorded;
    std::optional<User> m_startUser;
    std::vector<LevelResult> m_results;
    std::function<void()> m_pendingSummaryDone;
    bool m_done = false;
    long long m_levelStartFrame = 0;
    int m_wrongBins = 0;
    int m_levelChangeListener = -1;
    int m_scoreChangeListener = -1;
};

}  // namespace game
