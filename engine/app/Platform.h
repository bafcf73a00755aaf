#pragma once
// What the platform says about where a program keeps things of its own.
#include <filesystem>
#include <string>

namespace engine {

class Platform {
  public:
    // The per-user folder for the files of `application` by `organisation` (on Linux
    // $XDG_DATA_HOME/<organisation>/<application>, else ~/.local/share/...), made if it is not
    // there yet; empty when the platform has none (no home folder).
    static std::filesystem::path UserDataFolder(const std::string& organisation,
                                                const std::string& application);
};

}  // namespace engine
