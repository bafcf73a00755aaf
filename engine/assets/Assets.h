#pragma once
// Resource lookup: a root folder (next to the executable, or given with --resources) and paths
// relative to it. A missing resource is an AssetError naming the full path.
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
    // Reads a text resource. `rel` may omit the extension (".json" and ".txt" are tried).
    static std::string LoadText(const std::string& rel);
    static std::optional<std::string> TryLoadText(const std::string& rel);
    // File names (with extension) in a resource folder whose extension is one of `exts`,
    // sorted by file name (plain byte order). Throws AssetError when the folder is missing.
    static std::vector<std::string> ListFolder(const std::string& relFolder,
                                               const std::vector<std::string>& exts);
};

}  // namespace engine
