#pragma once
// Resource lookup: a root folder (next to the executable, or given with --resources) and paths
// relative to it. A missing resource is an AssetError naming the full path. Every resource file is
// read through ReadFile: regular files only, up to a size, never waiting on a pipe or a device.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Assets {
  public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // The "resources" folder next to the executable (argv0), else SORTLINE_RESOURCES, else ./resources.
    static std::filesystem::path FindRoot(const char* argv0);

    // Full path of a resource; does not check that it exists.
    static std::filesystem::path PathOf(const std::string& rel);
    // The largest resource file read (a picture, a sound, a text); fonts may be larger.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 64u << 20;
    static constexpr std::uintmax_t MAX_FONT_SIZE = 256u << 20;

    // The bytes of the resource file `fullPath`, `what` naming it in the message of the AssetError
    // thrown when it cannot be used: "missing resource: PATH" when there is none, else "cannot
    // load WHAT PATH: it is a folder" (not a regular file, larger than the limit, unreadable).
    static std::string ReadFile(const std::filesystem::path& fullPath, const std::string& what,
                                std::uintmax_t maxBytes = MAX_FILE_SIZE);

    // Reads a text resource. `rel` may omit the extension (".json" and ".txt" are tried).
    static std::string LoadText(const std::string& rel);
    // Nothing when there is no such resource, or when it cannot be read (then `error`, when
    // given, says why: "it is a folder", "Permission denied" ...).
    static std::optional<std::string> TryLoadText(const std::string& rel, std::string* error = nullptr);
    // File names (with extension) in a resource folder whose extension is one of `exts`,
    // sorted by file name (plain byte order). Throws AssetError when the folder is missing.
    static std::vector<std::string> ListFolder(const std::string& relFolder,
                                               const std::vector<std::string>& exts);
};

}  // namespace engine
