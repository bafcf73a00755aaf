/*
 * Turns resource names into paths under one process-wide root and reads the files whole. The root
 * is the relative folder "resources" until SetRoot replaces it; FindRoot only proposes a folder
 * and leaves the setting to its caller. Loading and listing both go through PathOf, so a new root
 * applies from the next call on.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path g_root = "resources";

// Empty means the path is no regular file or cannot be opened; an empty file gives an empty
// string, which still counts as found.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

void Assets::SetRoot(const fs::path& root) {
    g_root = root;
}
const fs::path& Assets::Root() {
    return g_root;
}

fs::path Assets::FindRoot(const char* argv0) {
    std::error_code ec;
    // Where the program really is: /proc/self/exe, since argv[0] is only "sortline" when the
    // program was found on the PATH (an installed game). argv[0] is the fallback.
    std::vector<fs::path> exes;
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec && !self.empty()) exes.push_back(self);
    if (argv0) {
        fs::path given = fs::weakly_canonical(fs::path(argv0), ec);
        if (!ec) exes.push_back(given);
    }
    // With /opt/g/bin/sortline this tries /opt/g/bin/resources, then
    // /opt/g/share/sortline/resources.
    for (const fs::path& exe : exes) {
        fs::path beside = exe.parent_path() / "resources";
        if (fs::is_directory(beside, ec)) return beside;
        // Installed layout: bin/sortline next to share/sortline/resources.
        fs::path shared = exe.parent_path().parent_path() / "share" / "sortline" / "resources";
        if (fs::is_directory(shared, ec)) return shared;
    }
    // An empty variable counts as unset. Neither this folder nor the last fallback is checked for
    // existence.
    if (const char* env = std::getenv("SORTLINE_RESOURCES"); env && *env) return env;
    return "resources";
}

fs::path Assets::PathOf(const std::string& rel) {
    return g_root / rel;
}

std::optional<std::string> Assets::TryLoadText(const std::string& rel) {
    fs::path p = PathOf(rel);
    if (auto s = ReadFile(p)) return s;
    // The exact name wins, then "a" tries "a.json" before "a.txt". A name like "v1.2" already has
    // an extension (".2") and gets no second try.
    if (!p.has_extension()) {
        for (const char* ext : {".json", ".txt"}) {
            fs::path q = p;
            q += ext;
            if (auto s = ReadFile(q)) return s;
        }
    }
    return std::nullopt;
}

std::string Assets::LoadText(const std::string& rel) {
    if (auto s = TryLoadText(rel)) return *s;
    throw AssetError("missing resource: " + PathOf(rel).string());
}

std::vector<std::string> Assets::ListFolder(const std::string& relFolder,
                                            const std::vector<std::string>& exts) {
    fs::path dir = PathOf(relFolder);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw AssetError("missing resource folder: " + dir.string());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        // Only the file's side is lowered, so `exts` needs lower-case entries with their dot:
        // "A.PNG" matches ".png".
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(exts.begin(), exts.end(), ext) != exts.end())
            names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
