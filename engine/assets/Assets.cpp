/*
 * Turns relative resource names into paths under one process-wide root, then reads files or lists
 * folders there. FindRoot only proposes a folder; it takes effect once passed to SetRoot, and
 * paths built earlier keep the old root. File reads go through Files::ReadRegularFile, whose
 * status separates a file that is absent from one that exists but cannot be used. TryLoadText
 * reports that difference through its error text, and LoadText turns it into one of two AssetError
 * messages.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
fs::path g_root = "resources";

// The text, or nothing: when there is no file at `p` quietly, else with the reason in `error`.
std::optional<std::string> ReadText(const fs::path& p, std::string& error) {
    Files::ReadResult read = Files::ReadRegularFile(p, Assets::MAX_FILE_SIZE);
    if (read.Ok()) return std::move(read.data);
    // Only the first reason is kept. Unreadable errors stand alone ("Permission denied"), while
    // the others need a subject: "it " plus "is a folder".
    if (read.status != Files::ReadResult::Status::Missing && error.empty())
        error = (read.status == Files::ReadResult::Status::Unreadable ? "" : "it ") + read.error;
    return std::nullopt;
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
    // For /usr/bin/sortline this tries /usr/bin/resources, then /usr/share/sortline/resources,
    // before moving on to the next candidate.
    for (const fs::path& exe : exes) {
        fs::path beside = exe.parent_path() / "resources";
        if (fs::is_directory(beside, ec)) return beside;
        // Installed layout: bin/sortline next to share/sortline/resources.
        fs::path shared = exe.parent_path().parent_path() / "share" / "sortline" / "resources";
        if (fs::is_directory(shared, ec)) return shared;
    }
    // Returned without checking that the folder exists, so a wrong value shows up only when a
    // resource is looked up. An empty value counts as unset.
    if (const char* env = std::getenv("SORTLINE_RESOURCES"); env && *env) return env;
    return "resources";
}

fs::path Assets::PathOf(const std::string& rel) {
    return g_root / rel;
}

std::string Assets::ReadFile(const fs::path& fullPath, const std::string& what, std::uintmax_t maxBytes) {
    Files::ReadResult read = Files::ReadRegularFile(fullPath, maxBytes);
    if (read.Ok()) return std::move(read.data);
    if (read.status == Files::ReadResult::Status::Missing)
        throw AssetError("missing resource: " + fullPath.string());
    const bool reason = read.status == Files::ReadResult::Status::Unreadable;
    throw AssetError("cannot load " + what + " " + fullPath.string() + ": " + (reason ? "" : "it ") +
                     read.error);
}

std::optional<std::string> Assets::TryLoadText(const std::string& rel, std::string* error) {
    fs::path p = PathOf(rel);
    std::string why;
    std::optional<std::string> text = ReadText(p, why);
    // "Texts/intro" is tried as given, then as intro.json, then as intro.txt. A file that exists
    // but cannot be read ends the search, so its reason is not hidden by a later match. A dot in
    // the last part counts as an extension: "level.1" gets no second try.
    if (!text && why.empty() && !p.has_extension()) {
        for (const char* ext : {".json", ".txt"}) {
            fs::path q = p;
            q += ext;
            if ((text = ReadText(q, why)) || !why.empty()) break;
        }
    }
    // An empty string here means the resource is missing; LoadText relies on that to choose its
    // message.
    if (!text && error) *error = why;
    return text;
}

std::string Assets::LoadText(const std::string& rel) {
    std::string why;
    if (auto s = TryLoadText(rel, &why)) return *s;
    if (!why.empty()) throw AssetError("cannot load " + PathOf(rel).string() + ": " + why);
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
        // Only the file's extension is lowered, so `exts` must hold lower-case entries with their
        // dot: ".ogg" matches "Theme.OGG", which is returned in its own case.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::find(exts.begin(), exts.end(), ext) != exts.end())
            names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
