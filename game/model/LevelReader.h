#pragma once
// Reads the level file: a JSON array of exactly eleven level objects (the tutorial and the ten levels
// of the menu). Keys missing from an object read as 0, an empty array or an empty text; "isOver"
// present at all marks a belt that runs over another. A file that breaks the rules the game relies
// on throws Error, whose one message names the file, the level index and the key.
#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/Level.h"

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

    // Builds the levels of `text`. Random entries come from `model.GetRandomItemGroupType`; every
    // entry and bin sign is checked against `model`'s catalogue, which must be built already.
    static std::vector<Level> Read(const std::string& text, const std::string& fileName, ModelManager& model);
};
