#include "game/model/SavedGame.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "game/model/UserNrbf.h"

namespace fs = std::filesystem;

namespace {
std::optional<fs::path> g_dataFolder;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file's bytes, or the reason they cannot be read as a save.
std::optional<std::vector<uint8_t>> ReadSave(const fs::path& path, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "not a regular file";
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    if (size > SavedGame::MAX_FILE_SIZE) {
        why = "file of " + std::to_string(size) + " bytes is far too large";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot open: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Read at most one byte past the limit, whatever the size said a moment ago.
    std::vector<uint8_t> bytes(static_cast<size_t>(SavedGame::MAX_FILE_SIZE) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        why = "read error";
        return std::nullopt;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > SavedGame::MAX_FILE_SIZE) {
        why = "file is far too large";
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

void SavedGame::SetDataFolder(const fs::path& folder) {
    g_dataFolder = folder;
}

fs::path SavedGame::DataFolder() {
    if (!g_dataFolder) {
        if (char* pref = SDL_GetPrefPath("Sortline", "Sortline")) {
            g_dataFolder = fs::path(pref);
            SDL_free(pref);
        } else {
            g_dataFolder = fs::path(".");
        }
    }
    return *g_dataFolder;
}

fs::path SavedGame::SavePath() {
    return DataFolder() / FILE_NAME;
}

User SavedGame::LoadGame() {
    const fs::path path = SavePath();
    std::error_code ec;
    // A temporary file is only ever left by a save that was cut off; the real file is intact.
    fs::path temp = path;
    temp += TEMP_SUFFIX;
    fs::remove(temp, ec);

    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) {
        engine::Log("No game saved!");
        return User();
    }
    std::string why;
    if (auto bytes = ReadSave(path, why)) {
        UserNrbf::DecodeResult decoded = UserNrbf::Decode(*bytes);
        if (decoded.user) {
            engine::Log("Game Loaded");
            return *decoded.user;
        }
        why = decoded.error;
    }
    const fs::path aside = SetAside(path);
    if (aside.empty())
        engine::Logf(
            "Save file {} is not a saved game ({}) and could not be set aside; starting a fresh game",
            path.string(), why);
    else
        engine::Logf("Save file {} is not a saved game ({}); set aside as {}; starting a fresh game",
                     path.string(), why, aside.string());
    return User();
}

fs::path SavedGame::SetAside(const fs::path& file) {
    std::error_code ec;
    fs::path target = file;
    target += BAD_SUFFIX;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n <= 1000; ++n) {
        target = file;
        target += std::string(BAD_SUFFIX) + "." + std::to_string(n);
    }
    fs::rename(file, target, ec);
    return ec ? fs::path() : target;
}

bool SavedGame::SaveGame(const User& user) {
    const fs::path folder = DataFolder();
    const fs::path path = folder / FILE_NAME;
    fs::path temp = path;
    temp += TEMP_SUFFIX;
    const std::vector<uint8_t> bytes = UserNrbf::Encode(user);

    std::error_code ec;
    fs::create_directories(folder, ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Logf("Game not saved: cannot create {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int err = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        engine::Logf("Game not saved: cannot write {}: {}", temp.string(), std::strerror(err));
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        engine::Logf("Game not saved: cannot replace {}: {}", path.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    SyncFolder(folder);
    engine::Log("Game Saved");
    return true;
}

void SavedGame::DeleteSave() {
    std::error_code ec;
    const fs::path path = SavePath();
    if (fs::is_regular_file(path, ec)) fs::remove(path, ec);
}
