#include "game/model/SavedGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

enum class Access { Unclaimed, Claimed, Waiting, Refused };

struct State {
    std::optional<fs::path> folder;
    Access access = Access::Unclaimed;
    // The claimed folder, open and locked; or, while another game holds it, open and waited for.
    engine::FolderLock lock;
    // The file there could not be read or set aside: this game never saves over it.
    bool saveBlocked = false;
    SavedGame::Trouble trouble = SavedGame::Trouble::None;
    // The record as this game last read or wrote it: what another game's saves are told from.
    std::optional<User> base;
    // The last save failed: it is made again (TryAgain).
    bool savePending = false;
    int generation = 0;
    // A folder thrown away after use: its saves are not synced to the disk.
    bool scratch = false;
};

// Built on first use, so callers do not depend on the order in which statics are set up. The lock
// inside lives as long as the program, and so does a claim.
State& S() {
    static State s;
    return s;
}

bool IsWriteTrouble(SavedGame::Trouble t) {
    using T = SavedGame::Trouble;
    return t == T::DiskFull || t == T::ReadOnly || t == T::WriteFailed;
}

// What a failed write in the folder open as `fd` means for the player.
SavedGame::Trouble WriteTrouble(int fd, int err) {
    using T = SavedGame::Trouble;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) return T::FolderRemoved;
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return T::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return T::ReadOnly;
        default:
            return T::WriteFailed;
    }
}

// Users other than the owner may write in the folder with this mode, and it is not sticky.
bool OpenToOthers(const struct stat& st) {
    return (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX);
}

}  // namespace

SavedGame::WriteFolder::WriteFolder() {
    State& s = S();
    if (s.access == Access::Claimed) {
        m_fd = s.lock.Descriptor();
        return;
    }
    if (s.access != Access::Unclaimed) return;
    // A folder never claimed (the tools, tests): opened for this piece of work, made if need be.
    const fs::path folder = DataFolder();
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    m_fd = engine::Files::OpenFolder(folder);
    m_owned = m_fd >= 0;
}

SavedGame::WriteFolder::~WriteFolder() {
    if (m_owned) ::close(m_fd);
}

SavedGame::ReadFolder::ReadFolder() {
    State& s = S();
    if (s.lock.Descriptor() >= 0) {
        m_fd = s.lock.Descriptor();
        return;
    }
    const fs::path folder = DataFolder();
    if (folder.empty()) return;
    m_fd = engine::Files::OpenFolder(folder);
    m_owned = m_fd >= 0;
}

SavedGame::ReadFolder::~ReadFolder() {
    if (m_owned) ::close(m_fd);
}

void SavedGame::SetDataFolder(const fs::path& folder) {
    State& s = S();
    s.lock.Release();
    s.access = Access::Unclaimed;
    s.saveBlocked = false;
    s.trouble = Trouble::None;
    s.base.reset();
    s.savePending = false;
    s.scratch = false;
    s.folder = folder;
    ++s.generation;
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
        // The answer is kept, even an empty one, so the folder stays the same for the whole run.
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
    ++s.generation;
    auto refuse = [&s](Trouble why) {
        s.trouble = why;
        return false;
    };
    if (folder.empty()) {
        engine::Log("No data folder (no home folder was found): progress will not be saved");
        return refuse(Trouble::NoFolder);
    }
    // The one time the folder is made by its name: from here on it is used through its descriptor.
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    engine::FolderLock lock;
    const engine::FolderLock::Result taken = lock.TryLock(folder, &error);
    struct stat st {};
    if (taken == engine::FolderLock::Result::Failed || ::fstat(lock.Descriptor(), &st) != 0) {
        engine::Logf("The data folder {} cannot be used ({}): progress will not be saved", folder.string(),
                     ec              ? ec.message()
                     : error.empty() ? std::string("not a folder")
                                     : error);
        return refuse(Trouble::FolderUnusable);
    }
    // Anyone who may write in the folder could replace our files between two of our steps; a
    // sticky folder lets each user remove and rename only their own files.
    if (OpenToOthers(st)) {
        engine::Logf("The data folder {} can be written by every user: progress will not be saved there",
                     folder.string());
        return refuse(Trouble::OpenToAll);
    }
    // Anyone who may write in the folder that holds it could swap the folder itself for a link
    // (to another of the player's folders) before it is opened.
    struct stat parent {};
    const int up = ::openat(lock.Descriptor(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool parentOpen = up >= 0 && ::fstat(up, &parent) == 0 && OpenToOthers(parent);
    if (up >= 0) ::close(up);
    // And the folder its name lies in, which is another one when the name is a link.
    struct stat named {};
    fs::path name = folder;
    if (!name.has_filename()) name = name.parent_path();  // "a/b/" names b
    const fs::path above = name.parent_path().empty() ? fs::path(".") : name.parent_path();
    const bool namedOpen = ::stat(above.c_str(), &named) == 0 && OpenToOthers(named);
    if (parentOpen || namedOpen) {
        engine::Logf(
            "The data folder {} is in a folder every user can write in: progress will not be saved there",
            folder.string());
        return refuse(Trouble::OpenToAll);
    }
    s.lock = std::move(lock);
    if (taken == engine::FolderLock::Result::Busy) {
        s.access = Access::Waiting;
        engine::Logf(
            "Another game is using the data folder {}: this game's progress will not be saved until it "
            "closes",
            folder.string());
        return refuse(Trouble::OtherGame);
    }
    s.access = Access::Claimed;
    s.trouble = Trouble::None;
    // A folder we may not write in (made read-only, a read-only mount) says so before the first
    // save fails; the game asks again (TryAgain) and saves once it may.
    if (::faccessat(s.lock.Descriptor(), ".", W_OK, AT_EACCESS) != 0) {
        engine::Logf("The data folder {} cannot be written ({}): progress will not be saved until it can",
                     folder.string(), std::strerror(errno));
        s.trouble = Trouble::ReadOnly;
    }
    return true;
}

bool SavedGame::CanWriteDataFolder() {
    const Access a = S().access;
    return (a == Access::Claimed || a == Access::Unclaimed) && !DataFolder().empty();
}

SavedGame::Trouble SavedGame::CurrentTrouble() {
    State& s = S();
    if (s.saveBlocked && s.trouble == Trouble::None) return Trouble::SaveUnreadable;
    return s.trouble;
}

const char* SavedGame::TroubleKey(Trouble trouble) {
    switch (trouble) {
        case Trouble::None:
            return "";
        case Trouble::NoFolder:
            return "notSavedNoFolder";
        case Trouble::FolderUnusable:
            return "notSavedFolderUnusable";
        case Trouble::OpenToAll:
            return "notSavedOpenToAll";
        case Trouble::OtherGame:
            return "notSavedOtherGame";
        case Trouble::SaveUnreadable:
            return "notSavedUnreadable";
        case Trouble::DiskFull:
            return "notSavedDiskFull";
        case Trouble::ReadOnly:
            return "notSavedReadOnly";
        case Trouble::FolderRemoved:
            return "notSavedRemoved";
        case Trouble::WriteFailed:
            return "notSavedWriteFailed";
    }
    return "";
}

int SavedGame::FolderGeneration() {
    return S().generation;
}

int SavedGame::ClaimedFolder() {
    return S().access == Access::Claimed ? S().lock.Descriptor() : -1;
}

// Reports the first bad value it meets. The decoder checks the stream's structure but not these
// ranges, so LoadGame needs both.
std::string SavedGame::ValuesOutOfRange(const User& user) {
    for (int i = 0; i < User::NUM_LEVEL_ENTRIES; ++i) {
        if (user.LevelScores()[i] < 0)
            return fmt::format("level {} has a score of {}", i, user.LevelScores()[i]);
        const int stars = user.LevelStars()[i];
        if (stars < 0 || stars > User::MAX_STARS) return fmt::format("level {} has {} stars", i, stars);
    }
    for (int i = 0; i < User::NUM_POWER_UP_SLOTS; ++i) {
        const int type = user.Powerups()[i];
        // A slot may hold -1 in place of a boost type, and the same goes for its item index below.
        if (type != -1 && !Boost::IsValidType(type))
            return fmt::format("boost slot {} holds boost type {}", i, type);
        const int index = user.PowerupsIndex()[i];
        if (index < -1 || index > User::MAX_ITEM_INDEX)
            return fmt::format("boost slot {} holds item index {}", i, index);
    }
    if (user.CurrCoins() < 0 || user.CurrCoins() > User::MAX_COINS)
        return fmt::format("a balance of {} coins", user.CurrCoins());
    const float potion = user.CurrPotion();
    // A NaN is false in both comparisons and would slip through them, hence the test for a finite
    // number first.
    if (!std::isfinite(potion) || potion < 0.0f || potion > User::MAX_POTION)
        return fmt::format("a potion of {}", potion);
    return {};
}

void SavedGame::RemoveLeftoverTemporaries() {
    // Every temporary file is a leftover of a save cut off only where no other game saves now:
    // in a folder this game holds, or one that nobody holds.
    State& s = S();
    if (s.access == Access::Claimed)
        return engine::Files::RemoveTemporariesAt(s.lock.Descriptor(), FILE_NAME);
    if (s.access != Access::Unclaimed) return;
    engine::FolderLock probe;
    if (probe.TryLock(DataFolder()) == engine::FolderLock::Result::Locked)
        engine::Files::RemoveTemporariesAt(probe.Descriptor(), FILE_NAME);
}

namespace {

// What reading the save found.
struct ReadSave {
    enum class Kind { Missing, Loaded, Unreadable, NotASave } kind = ReadSave::Kind::Missing;
    User user;
    std::string why;  // Unreadable, NotASave: what is wrong
};

ReadSave ReadSaveFile(int folder) {
    ReadSave r;
    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read =
        engine::Files::ReadRegularFileAt(folder, SavedGame::FILE_NAME, SavedGame::MAX_FILE_SIZE);
    if (read.status == Status::Missing) return r;
    if (read.status == Status::Unreadable) {
        r.kind = ReadSave::Kind::Unreadable;
        r.why = read.error;
        return r;
    }
    r.kind = ReadSave::Kind::NotASave;
    r.why = "it " + read.error;
    if (!read.Ok()) return r;
    const auto* data = reinterpret_cast<const uint8_t*>(read.data.data());
    UserNrbf::DecodeResult decoded = UserNrbf::Decode(std::span<const uint8_t>(data, read.data.size()));
    if (!decoded.user) {
        r.why = decoded.error;
        return r;
    }
    r.why = SavedGame::ValuesOutOfRange(*decoded.user);
    if (r.why.empty()) {
        r.kind = ReadSave::Kind::Loaded;
        r.user = *decoded.user;
    }
    return r;
}

}  // namespace

User SavedGame::LoadGame() {
    State& s = S();
    const fs::path folder = DataFolder();
    const ReadFolder in;
    if (folder.empty() || in.Fd() < 0) {
        engine::Log("No game saved!");
        s.base = User();
        return User();
    }
    const fs::path path = folder / FILE_NAME;
    RemoveLeftoverTemporaries();
    s.saveBlocked = false;
    const ReadSave read = ReadSaveFile(in.Fd());
    switch (read.kind) {
        case ReadSave::Kind::Missing:
            engine::Log("No game saved!");
            s.base = User();
            return User();
        case ReadSave::Kind::Loaded:
            engine::Log("Game Loaded");
            s.base = read.user;
            return read.user;
        case ReadSave::Kind::Unreadable:
            // Perhaps a good save we may not read: left as it is, and never saved over.
            s.saveBlocked = true;
            engine::Logf("Save file {} cannot be read ({}); starting a fresh game that will not be saved",
                         path.string(), read.why);
            return User();
        case ReadSave::Kind::NotASave:
            break;
    }
    s.base = User();
    const WriteFolder out;
    if (!out) {
        // Not ours to move: the game that holds the folder sees to it, or this one once it may.
        engine::Logf("Save file {} is not a saved game ({}); starting a fresh game", path.string(), read.why);
        return User();
    }
    std::string error;
    const std::string aside = SetAside(out.Fd(), error);
    if (aside.empty()) {
        s.saveBlocked = true;
        engine::Logf(
            "Save file {} is not a saved game ({}) and could not be set aside ({}); starting a fresh game "
            "that will not be saved",
            path.string(), read.why, error);
    } else {
        engine::Logf("Save file {} is not a saved game ({}); set aside as {}; starting a fresh game",
                     path.string(), read.why, (folder / aside).string());
    }
    return User();
}

std::string SavedGame::SetAside(int folder, std::string& error) {
    // Never over an earlier one: each is somebody's progress, or the evidence of what went wrong.
    const std::string file = FILE_NAME;
    for (int n = 0; n <= 1000; ++n) {
        std::string target = file + BAD_SUFFIX;
        if (n > 0) target += fmt::format(".{}", n);
        const int err = engine::Files::RenameNoReplaceAt(folder, file, target);
        if (err == 0) return target;
        if (err != EEXIST) {
            error = std::strerror(err);
            return {};
        }
    }
    error = fmt::format("every name from {}{} to {}{}.1000 is taken", file, BAD_SUFFIX, file, BAD_SUFFIX);
    return {};
}

bool SavedGame::Write(const User& user) {
    State& s = S();
    const WriteFolder out;
    if (!out) {
        // Only a folder never claimed gets here (a claimed one is open): it cannot be opened.
        if (s.access == Access::Unclaimed && !DataFolder().empty()) {
            engine::Logf("Game not saved: cannot open the data folder {}: {}", DataFolder().string(),
                         std::strerror(errno));
            s.trouble = Trouble::WriteFailed;
        }
        return false;
    }
    const std::vector<uint8_t> bytes = UserNrbf::Encode(user);
    std::string error;
    int err = 0;
    if (!engine::Files::ReplaceFileAt(
            out.Fd(), FILE_NAME, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            error, DataFolder(), &err, !s.scratch)) {
        s.savePending = true;
        const Trouble why = WriteTrouble(out.Fd(), err);
        if (why == Trouble::FolderRemoved) {
            // Gone for good: its name may be taken again, but not by us.
            s.savePending = false;
            engine::Logf("Game not saved: the data folder {} was removed", DataFolder().string());
        } else {
            engine::Logf("Game not saved: {}", error);
        }
        s.trouble = why;
        return false;
    }
    s.savePending = false;
    if (IsWriteTrouble(s.trouble)) s.trouble = Trouble::None;
    s.base = user;
    engine::Log("Game Saved");
    if (SavedListener()) SavedListener()();
    return true;
}

bool SavedGame::SaveGame(const User& user) {
    State& s = S();
    if (s.saveBlocked || DataFolder().empty() || !CanWriteDataFolder()) return false;
    if (s.trouble == Trouble::FolderRemoved) return false;  // said once, when it was found
    return Write(user);
}

void SavedGame::DeleteSave() {
    if (!CanWriteDataFolder()) return;  // another game's, or not ours to touch
    const WriteFolder out;
    if (!out) return;
    struct stat st {};
    if (::fstatat(out.Fd(), FILE_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        engine::Files::RemoveAt(out.Fd(), FILE_NAME);
}

User SavedGame::Merge(const User& base, const User& ours, const User& theirs) {
    User m = theirs;
    for (int i = 0; i < User::NUM_LEVEL_ENTRIES; ++i) {
        m.LevelScores()[i] = std::max(ours.LevelScores()[i], theirs.LevelScores()[i]);
        m.LevelStars()[i] = std::max(ours.LevelStars()[i], theirs.LevelStars()[i]);
    }
    for (int i = 0; i < User::NUM_POWER_UP_SLOTS; ++i) {
        const bool changed =
            ours.Powerups()[i] != base.Powerups()[i] || ours.PowerupsIndex()[i] != base.PowerupsIndex()[i];
        if (!changed) continue;
        m.Powerups()[i] = ours.Powerups()[i];
        m.PowerupsIndex()[i] = ours.PowerupsIndex()[i];
    }
    const long long coins = static_cast<long long>(theirs.CurrCoins()) + ours.CurrCoins() -
                            static_cast<long long>(base.CurrCoins());
    m.SetCurrCoins(static_cast<int>(std::clamp<long long>(coins, 0, User::MAX_COINS)));
    const double potion = static_cast<double>(theirs.CurrPotion()) + ours.CurrPotion() - base.CurrPotion();
    m.SetCurrPotion(static_cast<float>(std::clamp<double>(potion, 0.0, User::MAX_POTION)));
    return m;
}

bool SavedGame::Unsaved(const User& record) {
    return S().base != record;
}

bool SavedGame::TryAgain(User& record) {
    State& s = S();
    if (s.access == Access::Claimed) {
        struct stat st {};
        if (s.trouble != Trouble::FolderRemoved && ::fstat(s.lock.Descriptor(), &st) == 0 &&
            st.st_nlink == 0) {
            engine::Logf("The data folder {} was removed: progress will not be saved", DataFolder().string());
            s.trouble = Trouble::FolderRemoved;
            s.savePending = false;
            return false;
        }
        if (s.savePending && IsWriteTrouble(s.trouble)) {
            Write(record);
        } else if (s.trouble == Trouble::ReadOnly &&
                   ::faccessat(s.lock.Descriptor(), ".", W_OK, AT_EACCESS) == 0) {
            s.trouble = Trouble::None;
            if (Unsaved(record)) Write(record);
        }
        return false;
    }
    if (s.access != Access::Waiting || s.lock.TryAgain() != engine::FolderLock::Result::Locked) return false;
    s.access = Access::Claimed;
    s.trouble = Trouble::None;
    ++s.generation;
    engine::Logf("The other game has left the data folder {}: this game's progress is saved from now on",
                 DataFolder().string());
    RemoveLeftoverTemporaries();
    // What the other game saved while this one played.
    s.saveBlocked = false;
    const ReadSave read = ReadSaveFile(s.lock.Descriptor());
    std::optional<User> theirs;
    if (read.kind == ReadSave::Kind::Unreadable) {
        s.saveBlocked = true;
        engine::Logf("Save file {} cannot be read ({}); this game's progress will not be saved",
                     SavePath().string(), read.why);
        return false;
    }
    if (read.kind == ReadSave::Kind::NotASave) {
        std::string error;
        const std::string aside = SetAside(s.lock.Descriptor(), error);
        if (aside.empty()) {
            s.saveBlocked = true;
            engine::Logf(
                "Save file {} is not a saved game ({}) and could not be set aside ({}); this game's "
                "progress will not be saved",
                SavePath().string(), read.why, error);
            return false;
        }
        engine::Logf("Save file {} is not a saved game ({}); set aside as {}", SavePath().string(), read.why,
                     (DataFolder() / aside).string());
    }
    if (read.kind == ReadSave::Kind::Loaded) theirs = read.user;
    const User merged = theirs ? Merge(s.base.value_or(User()), record, *theirs) : record;
    const bool changed = merged != record;
    record = merged;
    if (theirs && merged == *theirs)
        s.base = merged;
    else
        Write(merged);
    return changed;
}

}  // namespace game
