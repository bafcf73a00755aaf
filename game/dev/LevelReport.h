#pragma once
// The designers' table: every level played many times by the autoplay player at several skills,
// each run with its own seed and a fresh player record, summed up per level and skill (mean
// total, share of runs with 0, 1, 2 and 3 stars, the level's maximum score).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/dev/DevSession.h"

namespace game {

// The report's scratch folders in the system's temporary folder: "<prefix>XXXXXX", held while it
// runs; one left by a killed report is removed by the next developer run.
inline constexpr const char* LEVEL_REPORT_FOLDER_PREFIX = "sortline-report-";

struct LevelReportOptions {
    int runs = 10;
    std::vector<float> skills{0.5f, 0.7f, 0.9f};
    int firstLevel = 1, lastLevel = 10;
    uint64_t seed = 1;                                             // run k of a level uses seed + k
    AutoPlayer::InputMode input = AutoPlayer::InputMode::Pointer;  // what the player plays through
};

// Plays `level` once at `skill` from a fresh record (the save in the current data folder is
// removed first) and returns its result; nothing when the level did not end within an hour of
// game time.
std::optional<LevelResult> PlayLevelOnce(int level, float skill, uint64_t seed,
                                         AutoPlayer::InputMode input = AutoPlayer::InputMode::Pointer);

// Parses "0.5,0.7,0.9": skills from 0 to 1. False when malformed.
bool ParseSkills(const std::string& text, std::vector<float>& out);

// --level-report: plays the levels and prints the Markdown table to `out`. Runs in a fresh
// temporary data folder, so the player's own save is never touched. Returns the exit code.
int RunLevelReport(const LevelReportOptions& options, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace game
