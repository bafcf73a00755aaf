#pragma once
// Reads the level file: a JSON array of exactly eleven level objects (the tutorial and the ten levels
// of the menu). Keys missing from an object read as 0, an empty array or an empty text; "isOver"
// present at all marks a belt that runs over another. A file that breaks the rules the game relies
// on throws Error, whose one message names the file, the level index and the key. Every number
// must be one a level can be played with: centres on the play field (10.8 x 16.2 world units
// around the origin), belts that carry items onto it at a pace a player can follow.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/Level.h"

namespace game {

class ModelManager;

class LevelReader {
  public:
    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    // The tutorial (index 0) and the ten levels.
    static constexpr int NUM_LEVEL_ENTRIES = 11;
    // Upper bound on a level's random entries, so a stray number cannot exhaust memory.
    static constexpr int MAX_RANDOM_ITEMS = 10000;
    // Upper bound on a level's final item list (entries, random ones and specials): over forty
    // minutes of play at the shortest interval.
    static constexpr int MAX_LEVEL_ITEMS = 10000;
    // The file: the game's own is a few kilobytes.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 4 * 1024 * 1024;
    // Arrays and objects inside each other: the format itself needs five (file, level, bins, bin,
    // centre).
    static constexpr int MAX_DEPTH = 10;

    // The play field is 10.8 x 16.2 world units around the origin: bin and belt centres lie on it.
    static constexpr float FIELD_HALF_WIDTH = 5.4f;
    static constexpr float FIELD_HALF_HEIGHT = 8.1f;
    // A belt from half a unit (an item is about one unit across) to the field's whole width.
    static constexpr float MIN_BELT_WIDTH = 0.5f;
    static constexpr float MAX_BELT_WIDTH = 10.8f;
    // Belt speed, either sign, in units a second: an item takes from one second to over a minute
    // to cross the field's 10.8 units of width (the pace-ups raise it by a fifth).
    static constexpr float MIN_BELT_SPEED = 0.15f;
    static constexpr float MAX_BELT_SPEED = 10.8f;
    // Seconds between two items on a belt (the pace-ups shorten it by a fifth).
    static constexpr float MIN_CREATE_INTERVAL = 0.25f;
    static constexpr float MAX_CREATE_INTERVAL = 30.0f;

    // Builds the levels of `text`. Random entries come from `model.GetRandomItemGroupType`; every
    // entry and bin sign is checked against `model`'s catalogue, which must be built already.
    static std::vector<Level> Read(const std::string& text, const std::string& fileName, ModelManager& model);
    // Reads the levels file at `path` (a regular file of at most MAX_FILE_SIZE bytes) and builds
    // its levels; a file that cannot be read throws Error too.
    static std::vector<Level> ReadFile(const std::filesystem::path& path, ModelManager& model);
};

}  // namespace game
