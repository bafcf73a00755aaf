#pragma once
// The saved game: one User record in "gamesave.save" in the data folder, as an MS-NRBF stream.
// Loading a file that is not such a stream, or whose values are outside what the game can hold, sets
// it aside ("gamesave.save.bad", numbered when taken) and starts fresh, so a damaged file is never
// silently overwritten. Saving writes a temporary file of its own in the same folder, syncs it and
// renames it over the old one: an interrupted save leaves the old file or the new one, never part
// of either. One game at a time writes in a data folder (ClaimDataFolder).
#include <filesystem>
#include <functional>
#include <string>

#include "game/core/User.h"

namespace game {

class SavedGame {
  public:
    static constexpr const char* FILE_NAME = "gamesave.save";
    static constexpr const char* BAD_SUFFIX = ".bad";
    // A saved User is about 400 bytes; anything far larger is not one, and is not read whole.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 64 * 1024;
    // The names the platform's per-user folder of the game is found by.
    static constexpr const char* ORGANISATION = "Sortline";
    static constexpr const char* APPLICATION = "Sortline";

    // The player's own folder: the platform's per-user data folder for the game
    // (~/.local/share/Sortline/Sortline, under $XDG_DATA_HOME when set); empty without a home.
    static std::filesystem::path PlayersFolder();

    // The folder the save lives in: set by the program (its --data-dir, or the platform's
    // per-user data folder). Until set, the platform's folder for the game. Empty when there is
    // none (no home folder): nothing is then read or written.
    static void SetDataFolder(const std::filesystem::path& folder);
    // A folder thrown away after use (a resumed level's replay plays in one): saves there are
    // whole files as everywhere, but not synced to the disk, which nothing there needs to survive.
    static void SetScratchDataFolder(const std::filesystem::path& folder);
    // True while the data folder is such a folder (what else writes there follows it).
    static bool IsScratchDataFolder();
    static std::filesystem::path DataFolder();
    static std::filesystem::path SavePath();

    // Claims the data folder for this game for as long as the program runs. Refused, with one log
    // line, when there is no folder, when users other than its owner may write in it or in the
    // folder that holds it (and that one is not sticky: they could swap our files, or the folder
    // itself, for links), or when another game holds it; the game then runs on without writing
    // there: no saves, no settings, no events (CanWriteDataFolder). When another game holds it,
    // this one waits for it (TryAgain). Choosing another folder (SetDataFolder) gives up the claim.
    //
    // A claimed folder is kept open, and every file is written, replaced and removed through that
    // descriptor (WriteFolder): a folder moved during play is written where it is now, a removed
    // one is written no more, and nothing takes its name from us.
    static bool ClaimDataFolder();
    // False once a claim was refused. A folder never claimed (tools, tests) may be written.
    static bool CanWriteDataFolder();
    // Why the progress of this game is not being saved now, for the notice on the screen.
    enum class Trouble {
        None,
        NoFolder,        // no home folder
        FolderUnusable,  // not a folder, cannot be made or opened
        OpenToAll,       // other users may write in it, or in the folder that holds it
        OtherGame,       // another game holds it (this one waits)
        SaveUnreadable,  // the save there cannot be read, or set aside
        DiskFull,        // the last save failed for want of space (tried again)
        ReadOnly,        // the last save was refused by the folder's rights (tried again)
        FolderRemoved,   // the folder was removed during play
        WriteFailed,     // the last save failed otherwise (tried again)
    };
    static Trouble CurrentTrouble();
    // The term key of the notice that says it ("" for None).
    static const char* TroubleKey(Trouble trouble);
    // Changes each time the folder this game writes in changes (a claim, a new folder), so that a
    // writer holding a copy of its descriptor (the event log) takes the new one.
    static int FolderGeneration();
    // The claimed folder's descriptor (borrowed: valid until the claim changes); -1 when none.
    static int ClaimedFolder();
    // Asks again for what kept the progress from being saved: the folder another game held (once
    // it is free this game takes it, reads what the other game saved, merges `record` into it with
    // Merge and saves that), or a save that failed (saved again). True when `record` was changed.
    // Called every few seconds while there is trouble, and once more at the end of the program.
    static bool TryAgain(User& record);
    // `record` holds what this game has not saved (it differs from what it last read or wrote).
    static bool Unsaved(const User& record);
    // What a game that kept playing while another one saved should save: `theirs` (the save as
    // it is now) with the changes this game made since it read `base` (its `ours`): a level's
    // best score and stars the larger of the two, coins and the potion moved by this game's
    // difference, a boost slot this game changed as this game left it.
    static User Merge(const User& base, const User& ours, const User& theirs);

    // The folder to write in, for one piece of work: the claimed folder's descriptor, or one
    // opened by path for a folder never claimed; none (Fd() < 0) when this game may not write.
    class WriteFolder {
      public:
        WriteFolder();
        ~WriteFolder();
        WriteFolder(const WriteFolder&) = delete;
        WriteFolder& operator=(const WriteFolder&) = delete;
        int Fd() const { return m_fd; }
        explicit operator bool() const { return m_fd >= 0; }

      private:
        int m_fd = -1;
        bool m_owned = false;
    };
    // The folder to read the player's files from: the claimed (or waited-for) folder's
    // descriptor, else one opened by path; -1 when there is none.
    class ReadFolder {
      public:
        ReadFolder();
        ~ReadFolder();
        ReadFolder(const ReadFolder&) = delete;
        ReadFolder& operator=(const ReadFolder&) = delete;
        int Fd() const { return m_fd; }

      private:
        int m_fd = -1;
        bool m_owned = false;
    };

    // Why `user` holds values the game never gives a player (a NaN or a huge potion, negative
    // coins, stars beyond three, a boost type that does not exist ...); empty when it holds none.
    static std::string ValuesOutOfRange(const User& user);

    // The saved user, or a fresh one when there is no file ("No game saved!") or the file is not a
    // saved game (it is set aside, with a log line saying why). A file that is there but cannot be
    // read (no permission) is left alone, and this game does not save over it.
    static User LoadGame();
    // Writes the user; logs "Game Saved", or one line saying why it could not, and returns false
    // then (the old file is left as it was). False without a line when this game does not save
    // (its start said why).
    static bool SaveGame(const User& user);
    // Removes the save file if there is one; the record in memory is not touched.
    static void DeleteSave();
    // Called after every save that was written (the level journal writes itself then, so that a
    // kill never finds a save newer than the journal); one listener, empty for none.
    static std::function<void()>& SavedListener();

  private:
    static std::string SetAside(int folder, std::string& error);
    static void RemoveLeftoverTemporaries();
    static bool Write(const User& user);
};

}  // namespace game
