#include "game/model/SavedGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/core/Files.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "game/core/Boost.h"
#include "game/model/UserNrbf.h"

namespace game {

namespace fs = std::filesystem;

namespace {

enum class Access { Unclaimed, Claimed, Refused };

struct State {
    std::optional<fs::path> folder;
    Access access = Access::Unclaimed;
    engine::FolderLock lock;
    // The file there could not be read or set aside: this game never saves over it.
    bool saveBlocked = false;
    // A folder thrown away after use: its saves are not synced to the disk.
    bool scratch = false;
};

State& S() {
    static State s;
    return s;
}

// Renames `from` to `to` unless `to` is taken. 0, EEXIST when taken, or another errno.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // Without the flag (a file system that has none): look first.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void SavedGame::SetDataFolder(const fs::path& folder) {
    State& s = S();
    s.lock.Release();
    s.access = Access::Unclaimed;
    s.saveBlocked = false;
    s.scratch = false;
    s.folder = folder;
}

void SavedGame::SetScratchDataFolder(const fs::path& folder) {
    SetDataFolder(folder);
    S().scratch = true;
}

bool SavedGame::IsScratchDataFolder() {
    return S().scratch;
}

std::function<void()>& SavedGame::SavedListener() {
    static std::function<void()> listener;
    return listener;
}

fs::path SavedGame::DataFolder() {
    State& s = S();
    if (!s.folder) {
        s.folder = PlayersFolder();  // empty without a home folder: nowhere to keep the game
    }
    return *s.folder;
}

fs::path SavedGame::PlayersFolder() {
    return engine::Platform::UserDataFolder(ORGANISATION, APPLICATION);
}

fs::path SavedGame::SavePath() {
    return DataFolder() / FILE_NAME;
}

bool SavedGame::ClaimDataFolder() {
    State& s = S();
    const fs::path folder = DataFolder();
    s.lock.Release();
    s.access = Access::Refused;
    if (folder.empty()) {
        engine::Log("No data folder (no home folder was found): progress will not be saved");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        engine::Logf("The data folder {} cannot be used ({}): progress will not be saved", folder.string(),
                     ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    // Anyone who may write in the folder could replace our files between two of our steps; a
    // sticky folder lets each user remove and rename only their own files.
    if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) {
        engine::Logf("The data folder {} can be written by every user: progress will not be saved there",
                     folder.string());
        return false;
    }
    std::string error;
    switch (s.lock.TryLock(folder, &error)) {
        case engine::FolderLock::Result::Locked:
            s.access = Access::Claimed;
            return true;
        case engine::FolderLock::Result::Busy:
            engine::Logf("Another game is using the data folder {}: this game's progress will not be saved",
                         folder.string());
            return false;
        case engine::FolderLock::Result::Failed:
            break;
    }
    engine::Logf("The data folder {} cannot be used ({}): progress will not be saved", folder.string(),
                 error);
    return false;
}

bool SavedGame::CanWriteDataFolder() {
    return S().access != Access::Refused && !DataFolder().empty();
}

std::string SavedGame::ValuesOutOfRange(const User& user) {
    for (int i = 0; i < User::NUM_LEVEL_ENTRIES; ++i) {
        if (user.LevelScores()[i] < 0)
            return fmt::format("level {} has a score of {}", i, user.LevelScores()[i]);
        const int stars = user.LevelStars()[i];
        if (stars < 0 || stars > User::MAX_STARS) return fmt::format("level {} has {} stars", i, stars);
    }
    for (int i = 0; i < User::NUM_POWER_UP_SLOTS; ++i) {
        const int type = user.Powerups()[i];
        if (type != -1 && !Boost::IsValidType(type))
            return fmt::format("boost slot {} holds boost type {}", i, type);
        const int index = user.PowerupsIndex()[i];
        if (index < -1 || index > User::MAX_ITEM_INDEX)
            return fmt::format("boost slot {} holds item index {}", i, index);
    }
    if (user.CurrCoins() < 0 || user.CurrCoins() > User::MAX_COINS)
        return fmt::format("a balance of {} coins", user.CurrCoins());
    const float potion = user.CurrPotion();
    if (!std::isfinite(potion) || potion < 0.0f || potion > User::MAX_POTION)
        return fmt::format("a potion of {}", potion);
    return {};
}

void SavedGame::RemoveLeftoverTemporaries(const fs::path& path) {
    // Every temporary file is a leftover of a save cut off only where no other game saves now:
    // in a folder this game holds, or one that nobody holds.
    State& s = S();
    if (s.access == Access::Claimed) return engine::Files::RemoveTemporaries(path);
    if (s.access == Access::Refused) return;
    engine::FolderLock probe;
    if (probe.TryLock(path.parent_path()) == engine::FolderLock::Result::Locked)
        engine::Files::RemoveTemporaries(path);
}

User SavedGame::LoadGame() {
    State& s = S();
    const fs::path folder = DataFolder();
    if (folder.empty()) {
        engine::Log("No game saved!");
        return User();
    }
    const fs::path path = folder / FILE_NAME;
    RemoveLeftoverTemporaries(path);

    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read = engine::Files::ReadRegularFile(path, MAX_FILE_SIZE);
    if (read.status == Status::Missing) {
        engine::Log("No game saved!");
        return User();
    }
    if (read.status == Status::Unreadable) {
        // Perhaps a good save we may not read: left as it is, and never saved over.
        s.saveBlocked = true;
        engine::Logf("Save file {} cannot be read ({}); starting a fresh game that will not be saved",
                     path.string(), read.error);
        return User();
    }
    std::string why = "it " + read.error;
    if (read.Ok()) {
        const auto* data = reinterpret_cast<const uint8_t*>(read.data.data());
        UserNrbf::DecodeResult decoded = UserNrbf::Decode(std::span<const uint8_t>(data, read.data.size()));
        if (decoded.user) {
            why = ValuesOutOfRange(*decoded.user);
            if (why.empty()) {
                engine::Log("Game Loaded");
                return *decoded.user;
            }
        } else {
            why = decoded.error;
        }
    }
    std::string error;
    const fs::path aside = SetAside(path, error);
    if (aside.empty()) {
        s.saveBlocked = true;
        engine::Logf(
            "Save file {} is not a saved game ({}) and could not be set aside ({}); starting a fresh game "
            "that will not be saved",
            path.string(), why, error);
    } else {
        engine::Logf("Save file {} is not a saved game ({}); set aside as {}; starting a fresh game",
                     path.string(), why, aside.string());
    }
    return User();
}

fs::path SavedGame::SetAside(const fs::path& file, std::string& error) {
    // Never over an earlier one: each is somebody's progress, or the evidence of what went wrong.
    for (int n = 0; n <= 1000; ++n) {
        fs::path target = file;
        target += BAD_SUFFIX;
        if (n > 0) target += fmt::format(".{}", n);
        const int err = RenameNoReplace(file, target);
        if (err == 0) return target;
        if (err != EEXIST) {
            error = std::strerror(err);
            return {};
        }
    }
    error = fmt::format("every name from {}{} to {}{}.1000 is taken", file.filename().string(), BAD_SUFFIX,
                        file.filename().string(), BAD_SUFFIX);
    return {};
}

bool SavedGame::SaveGame(const User& user) {
    State& s = S();
    const fs::path folder = DataFolder();
    if (s.access == Access::Refused || s.saveBlocked || folder.empty()) return false;
    const std::vector<uint8_t> bytes = UserNrbf::Encode(user);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool written = s.scratch ? engine::Files::ReplaceScratchFile(folder / FILE_NAME, data, error)
                                   : engine::Files::ReplaceFile(folder / FILE_NAME, data, error);
    if (!written) {
        engine::Logf("Game not saved: {}", error);
        return false;
    }
    engine::Log("Game Saved");
    if (SavedListener()) SavedListener()();
    return true;
}

void SavedGame::DeleteSave() {
    if (!CanWriteDataFolder()) return;  // another game's, or not ours to touch
    std::error_code ec;
    const fs::path path = SavePath();
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}

}  // namespace game
