#pragma once
// A fingerprint of the game's state: the level and its status, the scoring counters, the player's
// record and every live item (catalogue item, status, exact position and velocity). Two runs that
// end with the same hash ended in the same state; a headless run prints it as its last line.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class StateHash {
  public:
    // 64-bit FNV-1a, continuing from `h`.
    static uint64_t Fnv1a(std::string_view bytes, uint64_t h = 14695981039346656037ull);
    // The hash of the running game (through the controllers' instances); a fixed value when no
    // game is running.
    static uint64_t Compute();
    // Compute() as 16 hex digits.
    static std::string ComputeText();
};

}  // namespace game
