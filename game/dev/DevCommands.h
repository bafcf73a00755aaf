#pragma once
// Command-line tools of the game, run instead of the game itself. Each returns the exit code:
// 0 on success, 2 when the input is not valid (the reason is printed to stderr).
#include <string>

// --check-levels [FILE]: validates a levels file (empty: the game's own) against the item catalogue
// and prints one row per level: index, bins, belts, item count, create interval, maximum score.
int RunCheckLevels(const std::string& fileOrEmpty);

// --dump-save FILE: prints the six members of a save file as JSON.
int RunDumpSave(const std::string& file);
