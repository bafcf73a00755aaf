#pragma once
// Command-line tools of the game, run instead of the game itself. Each returns the exit code:
// 0 on success, 2 when the input is not valid (the reason is printed to `err`). The report goes to
// `out`.
#include <cstdio>
#include <string>

namespace game {

// --check-levels [FILE]: validates a levels file (empty: the game's own) against the item catalogue
// and prints one row per level: index, bins, belts, item count, create interval, maximum score.
int RunCheckLevels(const std::string& fileOrEmpty, std::FILE* out = stdout, std::FILE* err = stderr);

// --dump-save FILE: prints the six members of a save file as JSON.
int RunDumpSave(const std::string& file, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace game
