#include "engine/core/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Where a folder or file lives: its file system and, where the system tells, its mount (two
// mounts of one file system, as a bind mount makes, share the device but not the mount).
struct Place {
    dev_t device = 0;
    uint64_t mount = 0;  // 0: not known
    bool operator==(const Place& o) const {
        return device == o.device && (mount == 0 || o.mount == 0 || mount == o.mount);
    }
};

// The place of `name` in `dirfd` (of `dirfd` itself when `name` is empty), never through a link.
bool PlaceOf(int dirfd, const char* name, const struct stat& st, Place& out) {
    out.device = st.st_dev;
    out.mount = 0;
#if defined(__linux__) && defined(STATX_MNT_ID) && !defined(__EMSCRIPTEN__)
    struct statx sx {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(dirfd, name, flags, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID))
        out.mount = sx.stx_mnt_id;
#else
    (void)dirfd;
    (void)name;
#endif
    return true;
}

int OpenFolderAt(int dirfd, const char* name) {
    return ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool RemoveEntry(int parent, const char* name, const Place& parentPlace);

// Removes what is in the open folder `fd` (on `place`); false when anything is left.
bool RemoveContents(int fd, const Place& place) {
    const int listFd = ::dup(fd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    bool all = true;
    for (const std::string& n : names) all = RemoveEntry(fd, n.c_str(), place) && all;
    return all;
}

bool RemoveEntry(int parent, const char* name, const Place& parentPlace) {
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    Place place;
    PlaceOf(parent, name, st, place);
    if (!(place == parentPlace)) return false;  // a mount: neither it nor what it holds is ours
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    const int fd = OpenFolderAt(parent, name);
    if (fd < 0) return false;
    struct stat opened {};
    // The folder opened is the one looked at (not one put in its place meanwhile).
    const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    const bool emptied = same && RemoveContents(fd, place);
    ::close(fd);
    return emptied && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

bool TryHold(int fd) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

TempFolder TempFolder::Make(const std::string& prefix, std::string& error) {
    TempFolder t;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no usable temporary folder (" + ec.message() + "; see TMPDIR)";
        return t;
    }
    std::string name = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(name.data())) {  // mode 0700: no one else can enter it
        error = fmt::format("cannot make a folder in {}: {}", base.string(), std::strerror(errno));
        return t;
    }
    const fs::path path = name;
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int held =
        dir < 0 ? -1 : ::openat(dir, HELD_MARK, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (dir >= 0) ::close(dir);
    if (held < 0 || !TryHold(held)) {
        error = fmt::format("cannot hold {}: {}", path.string(), std::strerror(errno));
        if (held >= 0) ::close(held);
        t.m_path = path;
        t.Remove();
        return t;
    }
    t.m_path = path;
    t.m_held = held;
    return t;
}

TempFolder::TempFolder(TempFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_held(std::exchange(other.m_held, -1)) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        m_path = std::exchange(other.m_path, {});
        m_held = std::exchange(other.m_held, -1);
    }
    return *this;
}

TempFolder::~TempFolder() {
    Remove();
}

void TempFolder::Remove() {
    // Removed while still held, so that no other run's clean-up starts on it meanwhile.
    if (!m_path.empty()) RemoveTree(m_path);
    if (m_held >= 0) ::close(m_held);
    m_held = -1;
    m_path.clear();
}

bool TempFolder::RemoveTree(const fs::path& path) {
    const fs::path parentPath = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return false;
    struct stat st {};
    Place place;
    const bool ok = ::fstat(parent, &st) == 0 && PlaceOf(parent, "", st, place) &&
                    RemoveEntry(parent, path.filename().c_str(), place);
    ::close(parent);
    return ok;
}

int TempFolder::RemoveStale(const std::string& prefix, std::chrono::seconds minAge) {
    std::error_code ec;
    const fs::path basePath = fs::temp_directory_path(ec);
    if (ec) return 0;
    const int base = ::open(basePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return 0;
    struct stat baseStat {};
    Place basePlace;
    if (::fstat(base, &baseStat) != 0 || !PlaceOf(base, "", baseStat, basePlace)) {
        ::close(base);
        return 0;
    }
    const auto now = std::chrono::system_clock::now();
    std::vector<std::string> candidates;
    fs::directory_iterator it(basePath, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.starts_with(prefix)) candidates.push_back(n);
    }
    int removed = 0;
    for (const std::string& n : candidates) {
        struct stat st {};
        if (::fstatat(base, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;  // a link, a file, or another user's
        Place place;
        PlaceOf(base, n.c_str(), st, place);
        if (!(place == basePlace)) continue;  // a mount point of that name
        const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
        if (now - changed < minAge) continue;  // just made: its program may not hold it yet
        const int fd = OpenFolderAt(base, n.c_str());
        if (fd < 0) continue;
        struct stat opened {};
        bool free = ::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
                    TryHold(fd);  // a game's lock on its data folder
        int held = -1;
        if (free) {
            held = ::openat(fd, HELD_MARK, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (held >= 0) {
                struct stat hs {};
                free = ::fstat(held, &hs) == 0 && S_ISREG(hs.st_mode) && TryHold(held);
            } else if (errno != ENOENT) {
                free = false;
            }
        }
        // Both locks kept until it is gone: no other run starts on it meanwhile.
        if (free && RemoveContents(fd, place) && ::unlinkat(base, n.c_str(), AT_REMOVEDIR) == 0) ++removed;
        if (held >= 0) ::close(held);
        ::close(fd);
    }
    ::close(base);
    return removed;
}

}  // namespace engine
