#pragma once
// The game's real scene run without a window or an app, as fast as it steps: the level report,
// the benchmarks and the tests play sessions through it. Each run starts from the same point as
// the program does: time at zero, the input cleared, the random generator seeded, the screen size
// given, and the saved game read from the current data folder.
#include <cstdint>
#include <memory>

namespace engine {
class Scene;
}
class DevSession;
struct GameContext;

struct HeadlessRunSpec {
    uint64_t seed = 1;
    int width = 1080, height = 1920;
    int startLevel = 1;        // the level the scene starts (-1: none)
    long long maxFrames = -1;  // stop after this many logic steps (-1: no limit)
    bool stopWhenDone = true;  // stop once the session's last level has reached its summary
};

class HeadlessRun {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;

    // Builds the scene for `spec`; `session` (may be null) is attached to it.
    HeadlessRun(const HeadlessRunSpec& spec, DevSession* session);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    // One logic step, the session's events first.
    void Step();
    // Steps until the frame limit, or the session is done; returns the frames run in all.
    long long Run();
    long long Frames() const { return m_frames; }
    engine::Scene& Scene();
    const GameContext& Parts() const;

  private:
    struct Impl;
    HeadlessRunSpec m_spec;
    DevSession* m_session;
    long long m_frames = 0;
    std::unique_ptr<Impl> m_impl;
};
