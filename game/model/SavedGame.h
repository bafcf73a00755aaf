#pragma once
// The saved game: one User record in "gamesave.save" in the data folder, as an MS-NRBF stream.
// Loading a file that is not such a stream sets it aside ("gamesave.save.bad", numbered when taken)
// and starts fresh, so a damaged file is never silently overwritten. Saving writes a temporary file
// in the same folder, syncs it and renames it over the old one: an interrupted save leaves the old
// file or the new one, never part of either.
#include <filesystem>
#include <string>

#include "game/core/User.h"

class SavedGame {
  public:
    static constexpr const char* FILE_NAME = "gamesave.save";
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr const char* BAD_SUFFIX = ".bad";
    // A saved User is about 400 bytes; anything far larger is not one, and is not read whole.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 64 * 1024;

    // The folder the save lives in: set by the program (its --data-dir, or the platform's
    // per-user data folder). Until set, the platform's folder for the game.
    static void SetDataFolder(const std::filesystem::path& folder);
    static std::filesystem::path DataFolder();
    static std::filesystem::path SavePath();

    // The saved user, or a fresh one when there is no file ("No game saved!") or the file is not a
    // saved game (it is set aside, with a log line saying why).
    static User LoadGame();
    // Writes the user; logs "Game Saved", or one line saying why it could not, and returns false
    // then (the old file is left as it was).
    static bool SaveGame(const User& user);
    // Removes the save file if there is one; the record in memory is not touched.
    static void DeleteSave();

  private:
    static std::filesystem::path SetAside(const std::filesystem::path& file);
};
