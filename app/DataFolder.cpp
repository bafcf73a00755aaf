#include "DataFolder.h"

#include <SDL.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

std::optional<DataFolder> DataFolder::Choose(const std::string& given, bool developerRun,
                                             std::string& error) {
    std::error_code ec;
    if (!given.empty()) {
        fs::create_directories(given, ec);
        return DataFolder(given, false);
    }
    if (!developerRun) {
        const fs::path players = PlayersFolder();
        fs::create_directories(players, ec);
        return DataFolder(players, false);
    }
    // mkdtemp makes a folder no one else can have made or can enter (mode 0700).
    std::string pattern = (fs::temp_directory_path(ec) / "sortline-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
        error =
            std::string("cannot make a temporary data folder: ") + (ec ? ec.message() : std::strerror(errno));
        return std::nullopt;
    }
    engine::Log("Data folder: " + pattern + " (temporary, removed at exit)");
    return DataFolder(pattern, true);
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::exchange(other.m_temporary, false)) {}

DataFolder::~DataFolder() {
    if (!m_temporary || m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

fs::path DataFolder::PlayersFolder() {
    if (char* pref = SDL_GetPrefPath("Sortline", "Sortline")) {
        fs::path dir = pref;
        SDL_free(pref);
        return dir;
    }
    return {};  // no home folder: no folder for the player's files (the claim says so)
}
