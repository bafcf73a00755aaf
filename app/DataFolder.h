#pragma once
// Where this run keeps the player's files (the saved game, settings.json, analytics.jsonl, level
// pictures): the folder given with --data-dir; else, for a developer's run, a fresh temporary
// folder, named in one log line and removed when the object goes; else the player's own per-user
// folder. This is the one place that makes the choice; whatever must happen to the folder before
// the game uses it (a lock, a check of its rights) belongs beside the call in main.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/TempFolder.h"

class DataFolder {
  public:
    // Temporary folders are "<TEMP>/sortline-data-XXXXXX", held by this object from the moment
    // they are made until they are removed (engine::TempFolder), whatever folder the run's saves
    // go to meanwhile. One that nobody holds and that is older than STALE_AGE was left by a run
    // that was killed, and the next developer run removes it.
    static constexpr const char* TEMPORARY_PREFIX = "sortline-data-";
    static constexpr std::chrono::seconds STALE_AGE{60};

    // Chooses the folder and makes sure it exists. Nothing, and `error` set, when a temporary
    // folder cannot be made.
    static std::optional<DataFolder> Choose(const std::string& given, bool developerRun, std::string& error);

    DataFolder(DataFolder&& other) noexcept;
    DataFolder& operator=(DataFolder&&) = delete;
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    // Removes the folder with everything in it when it is a temporary one (on its own mount and
    // never through a link: see engine::TempFolder).
    ~DataFolder() = default;

    const std::filesystem::path& Path() const { return m_path; }
    bool Temporary() const { return !m_temporary.Path().empty(); }

    // The player's own folder: the platform's per-user data folder for the game.
    static std::filesystem::path PlayersFolder();

  private:
    explicit DataFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    explicit DataFolder(engine::TempFolder temporary)
        : m_path(temporary.Path()), m_temporary(std::move(temporary)) {}

    std::filesystem::path m_path;
    engine::TempFolder m_temporary;  // empty for a folder that is not the run's own
};
