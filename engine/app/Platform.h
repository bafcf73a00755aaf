#pragma once
// What the platform says about where a program keeps things of its own, and what the desktop
// asks of it.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Platform {
  public:
    // The per-user folder for the files of `application` by `organisation`: on Linux
    // $XDG_DATA_HOME/<organisation>/<application>, else $HOME/.local/share/... (an empty or
    // relative value counts as unset, as the XDG rules say); elsewhere the platform's own. Made
    // (mode 0700) if it is not there yet and it can be; empty when there is none (no home folder).
    static std::filesystem::path UserDataFolder(const std::string& organisation,
                                                const std::string& application);
    // Whether the desktop asks for less motion: GNOME's "enable-animations" (read with gsettings,
    // only when gsettings is on the PATH) set to false says yes, true says no. nullopt when the
    // desktop says nothing that can be read (no gsettings, no such key, another platform).
    static std::optional<bool> DesktopPrefersLessMotion();
    // The reading of gsettings' answer to "get org.gnome.desktop.interface enable-animations".
    static std::optional<bool> LessMotionFromAnimations(const std::string& answer);
};

}  // namespace engine
