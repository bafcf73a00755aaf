#pragma once
// The journal of the level in play: while a level is played, the session's input goes to
// "level.journal" in the data folder, so that a game killed in the background, a closed tab or a
// power cut loses nothing. The game plays the same from the same seed and input: on the next start
// the session is played again headless, at full speed, up to the journal's last frame, and the
// player finds the level at that moment, paused ("Resumed level N at frame F").
//
// The journal is a recording of the session since the program started (seed, screen, start
// level, the player's record as loaded, every pointer and key event with its frame, as a replay
// holds them), the frames at which the game was paused from outside a frame (the app going to the
// background, a resume), and a last line naming the frames run and the level in play:
//
//   SORTLINE-JOURNAL 1
//   build play 1 levels:1a2b3c4d catalogue:5e6f7a8b
//   seed 42
//   size 1080x1920
//   level -1
//   user ...
//   down 130 540 960          (the event lines of a replay)
//   pause 400                 paused before logic frame 400
//   at 460 3                  460 logic frames run; level 3 in play
//
// The file is written whole through Files::ReplaceFile twice a second of real time while a level is
// in play, and at every pause or background, so a kill at any moment leaves the last whole journal (never
// part of one); it is removed as soon as no level is in play (the summary opens, the player leaves for the
// menu). It stops being kept, and is removed, once it would grow past MAX_FILE_SIZE, or when the screen
// changes size (the session would no longer play the same on a screen of one size).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/dev/Replay.h"
#include "game/scene/GameScene.h"

namespace engine {
class Scene;
}

namespace game {

class LevelJournal {
  public:
    static constexpr const char* FILE_NAME = "level.journal";
    static constexpr const char* MAGIC = "SORTLINE-JOURNAL 1";
    // A set-aside journal is renamed to "level.journal.bad" (one at a time, the newest kept).
    static constexpr const char* BAD_SUFFIX = ".bad";
    // About forty thousand events: a long session of constant dragging. Past it the session is not
    // journalled any more; the file is rewritten whole, so it must stay small.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 1024 * 1024;
    // Written again once this much real time has passed (so at least once a second): paced by the
    // clock, not by logic frames, as a headless run plays thousands of frames a second and each
    // write is synced to the disk.
    static constexpr double FLUSH_SECONDS = 0.5;

    // What a journal holds: the session as a replay (`frames` is the journal's last frame), the
    // pauses from outside a frame, and the level that was in play.
    struct Session {
        Replay replay;
        std::vector<long long> pauses;
        int level = -1;
        bool operator==(const Session&) const = default;
    };
    static std::string ToText(const Session& session);
    struct ParseResult {
        std::optional<Session> session;
        std::string error;  // why the text is not a journal (line number first)
    };
    // Accepts exactly the shape ToText writes.
    static ParseResult Parse(std::string_view text);

    // The journal's place: "level.journal" in the data folder.
    static std::filesystem::path Path();

    // The journal a start may resume from: nothing when there is none; one that cannot be used
    // (unreadable, damaged, another build's levels) is set aside with one log line.
    static std::optional<Session> FindResumable();
    // Sets the journal aside with one log line naming why ("Level journal set aside: ...").
    static void SetAside(const std::string& why);

    // Plays `session` in `scene` (built here with `options`, and its screen size the session's)
    // headless up to its last frame, in a temporary data folder holding the player's record as the
    // session began, then pauses the level. True when the level is then in play and the record the
    // replay reached is the player's save as it is: the scene is the resumed game, and the data
    // folder the player's again (claimed again when `claimFolders`, as the program claims it; the
    // page has no other game to keep out). False with why in `error` otherwise (the data folder is
    // the player's again; the scene is spent and must be replaced).
    static bool Resume(engine::Scene& scene, const Session& session, GameSceneOptions options,
                       std::string& error, bool claimFolders = true);

    // A journal for a new session (seed and start level as the scene is built with).
    LevelJournal(uint64_t seed, int startLevel);
    // A journal that goes on from a resumed session.
    explicit LevelJournal(const Session& resumed);
    ~LevelJournal();
    LevelJournal(const LevelJournal&) = delete;
    LevelJournal& operator=(const LevelJournal&) = delete;

    // After the game scene is built (and, for a resumed session, played to its moment).
    void Attach(engine::Scene& scene);
    // Before every logic step of the app: keeps the frame's events and writes or removes the file.
    void BeforeStep();
    // Writes the journal now if a level is in play (the app is going to the background).
    void Flush();
    // The clock that paces the writes, in seconds (by default the system's steady clock; a test
    // gives the game's time, as it passes in a game played at its own speed).
    void SetClock(std::function<double()> seconds) { m_clock = std::move(seconds); }

    // False once the session stopped being journalled (too long, a new screen size, no folder).
    bool Kept() const { return m_kept; }

  private:
    class AppEvents;
    void Write(int level, long long frame);
    void Remove();
    void Stop(const std::string& why);

    Session m_session;
    engine::Scene* m_scene = nullptr;
    long long m_frame = 0;
    std::function<double()> m_clock;
    double m_lastWrite = 0;
    bool m_startTaken = false;
    bool m_wasPaused = false;
    bool m_written = false;
    bool m_kept = true;
    std::optional<engine::Vec2> m_screen;
    std::string m_events;  // the event and pause lines so far
};

}  // namespace game
