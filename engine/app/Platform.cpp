#include "engine/app/Platform.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

std::filesystem::path Platform::UserDataFolder(const std::string& organisation,
                                               const std::string& application) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Our own reading of the rules rather than SDL's: SDL takes an empty XDG_DATA_HOME for the
    // root folder and a relative one for a folder under the current one, and says nothing but
    // "no folder" when it cannot make the folder (a file in its way); the caller makes it, and
    // says why when it cannot.
    const auto absolute = [](const char* name) -> std::optional<std::filesystem::path> {
        const char* v = std::getenv(name);
        if (!v || !*v || v[0] != '/') return std::nullopt;
        return std::filesystem::path(v);
    };
    std::optional<std::filesystem::path> base = absolute("XDG_DATA_HOME");
    if (!base) {
        const std::optional<std::filesystem::path> home = absolute("HOME");
        if (!home) return {};
        base = *home / ".local" / "share";
    }
    // Made as SDL made it, and as the XDG rules ask: each missing folder on the way with mode
    // 0700 (the player's files are the player's alone). What cannot be made is left to the
    // caller, which says why.
    const std::filesystem::path folder = *base / organisation / application;
    std::filesystem::path on;
    for (const std::filesystem::path& part : folder) {
        on /= part;
        if (on != on.root_path()) ::mkdir(on.c_str(), 0700);
    }
    return folder;
#else
    char* pref = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!pref) return {};
    std::filesystem::path folder = pref;
    SDL_free(pref);
    return folder;
#endif
}

std::optional<bool> Platform::LessMotionFromAnimations(const std::string& answer) {
    std::string_view a = answer;
    while (!a.empty() && (a.back() == '\n' || a.back() == ' ' || a.back() == '\r')) a.remove_suffix(1);
    if (a == "false") return true;
    if (a == "true") return false;
    return std::nullopt;
}

std::optional<bool> Platform::DesktopPrefersLessMotion() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Only a gsettings found on the PATH is run: without one, nothing is asked and nothing fails.
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    bool found = false;
    for (std::string_view rest = path; !rest.empty() && !found;) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;
        std::error_code ec;
        found = std::filesystem::is_regular_file(std::filesystem::path(dir) / "gsettings", ec);
    }
    if (!found) return std::nullopt;
    FILE* pipe = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r");
    if (!pipe) return std::nullopt;
    std::string answer;
    char buffer[64];
    while (answer.size() < 256 && std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
    pclose(pipe);
    return LessMotionFromAnimations(answer);
#else
    return std::nullopt;
#endif
}

}  // namespace engine
