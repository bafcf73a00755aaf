#pragma once
// The program's development options around one run of the game: --autoplay[=SKILL], --levels A-B,
// --record FILE, --replay FILE, --report json, and the state hash printed at the end of every
// headless run. The program calls Prepare before it opens the app, Attach once the scene is built,
// BeforeStep before every logic step, and Finish when the run is over.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/TempFolder.h"
#include "game/dev/AutoPlayer.h"
#include "game/dev/DevSession.h"
#include "game/dev/Replay.h"

namespace engine {
class App;
class Scene;
}  // namespace engine

namespace game {

struct DevToolOptions {
    std::optional<float> autoplaySkill;
    std::optional<int> lastLevel;  // --levels A-B: stop after B
    std::string recordFile;
    std::string replayFile;
    bool reportJson = false;
    bool headless = false;
    AutoPlayer::InputMode autoplayInput = AutoPlayer::InputMode::Pointer;  // --autoplay-input
};

class DevTools {
  public:
    // A replay plays in a folder "sortline-replay-XXXXXXXX" in the system's temporary folder; one
    // that no run holds and that is older than this is left from a killed run and removed.
    static constexpr const char* REPLAY_FOLDER_PREFIX = "sortline-replay-";
    static constexpr std::chrono::seconds STALE_REPLAY_FOLDER_AGE{60};

    explicit DevTools(DevToolOptions options);
    ~DevTools();
    DevTools(const DevTools&) = delete;
    DevTools& operator=(const DevTools&) = delete;

    // Reads the replay, if any. What the run will use: a replay overrides the seed, the screen size,
    // the start level and the frame count with its own, and plays in a fresh temporary data folder
    // holding the player's record as it was when it was recorded. Returns an error message, or empty.
    std::string Prepare(uint64_t& seed, int& width, int& height, int& startLevel, long long& frames);
    // Whether the run needs a session at all (otherwise BeforeStep does nothing).
    bool Active() const { return static_cast<bool>(m_session); }
    void Attach(engine::Scene& scene, engine::App& app);
    void BeforeStep();
    // Writes the recording, prints the report (standard output) and logs the state hash; returns the
    // exit code.
    int Finish(int exitCode);

  private:
    DevToolOptions m_options;
    std::optional<Replay> m_replay;
    std::unique_ptr<DevSession> m_session;
    engine::App* m_app = nullptr;
    uint64_t m_seed = 0;
    int m_width = 0, m_height = 0, m_startLevel = 0;
    engine::TempFolder m_replayFolder;
};

}  // namespace game
