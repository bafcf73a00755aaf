#pragma once
// A recorded session: what is needed to play it again and end in exactly the same state. The
// file is plain text, one record a line, written by Replay::ToText and read back by
// Replay::Parse, which accepts exactly that shape and refuses anything else with a reason:
//
//   SORTLINE-REPLAY 1
//   build play 1 levels:1a2b3c4d catalogue:5e6f7a8b
//   seed 42
//   size 1080x1920
//   level 1
//   user <11 scores> <11 stars> <5 slots> <5 slot indices> <coins> <potion as 8 hex digits>
//   down <frame> <x> <y>        pointer pressed at screen pixel (x, y) before logic frame <frame>
//   move <frame> <x> <y>
//   up <frame> <x> <y>
//   cancel <frame> <x> <y>      a held pointer ended without a release (focus lost, new screen size)
//   key <frame> <keycode>       a key released
//   frames <N>                  logic frames the session ran
//   end
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "game/core/User.h"

namespace game {

struct ReplayEvent {
    long long frame = 0;
    engine::Input::Event::Kind kind = engine::Input::Event::Kind::Down;
    float x = 0, y = 0;
    int32_t key = 0;
    bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
    static constexpr const char* MAGIC = "SORTLINE-REPLAY 1";
    // Refused beyond these: a replay of many hours of play stays far below both.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 64u * 1024 * 1024;
    static constexpr size_t MAX_EVENTS = 2'000'000;
    static constexpr long long MAX_FRAMES = 60LL * 60 * 60 * 24;  // a day of play at 60 frames a second
    // Pointer positions are screen pixels; a mouse dragged outside the window can go a little
    // beyond the screen, never this far.
    static constexpr float MAX_COORDINATE = 100000.0f;
    static constexpr int MAX_LEVEL = 10000;

    std::string build;
    uint64_t seed = 0;
    int width = 0, height = 0;
    int startLevel = 0;
    User user;
    std::vector<ReplayEvent> events;
    long long frames = 0;

    bool operator==(const Replay&) const = default;

    // The version of the rules of play: raised by a change that makes the same input play
    // differently (a new rule, a changed constant of the flow, the items or the field) while the
    // levels and the catalogue's pictures stay as they were.
    static constexpr int PLAY_VERSION = 1;

    // The build a replay written now carries: the play version and hashes of the level data and
    // of the catalogue's pictures, what a replay depends on beyond its own lines.
    static std::string CurrentBuild();

    std::string ToText() const;
    // The lines after the first, up to and with the user line; one event's line.
    std::string HeaderText() const;
    static std::string EventLine(const ReplayEvent& e);
    // Hands one event to the input, as the player's device would have.
    static void Inject(const ReplayEvent& e);

    struct ParseResult;
    static ParseResult Parse(std::string_view text);
    // Reads and parses a file; a file too large or unreadable is refused with a reason.
    static ParseResult ReadFile(const std::filesystem::path& path);
    // Writes the text to `path`; false with a reason in `error` when it cannot, or when a file
    // that is not a recording is there (CheckRecordFile).
    bool WriteFile(const std::filesystem::path& path, std::string& error) const;
    // Empty when a recording may be written to `path`: nothing is there, or a recording is; else
    // why not (--record never overwrites a file of another kind).
    static std::string CheckRecordFile(const std::filesystem::path& path);
};

struct Replay::ParseResult {
    std::optional<Replay> replay;
    std::string error;  // why the text is not a replay (line number first)
};

}  // namespace game
