/*
 * Reads and replaces files through raw POSIX descriptors, so that checks and operations apply to
 * one opened object instead of a path looked up twice. Both read entry points open a descriptor
 * and hand it to ReadOpened, which closes it on all its exits. Replacing goes through
 * ReplaceFileAt: create a temporary file, write, sync, close, rename, sync the folder, in that
 * order. Failures travel through errno, which has to be read before another system call overwrites
 * it. The class keeps no state; the folder descriptors callers pass in stay theirs to close.
 */
#include "engine/core/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Loops because write may take only part of the data. On false, errno holds the reason, which
// callers read before closing the descriptor.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A return of 0 sets no errno, so one is supplied; going round again could loop forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string RandomSuffix(size_t length) {
    static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, so no lock is needed; the process id is mixed into the seed so
    // that processes differ even if random_device gave them the same value.
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
    std::string s(length, 'a');
    // sizeof counts the terminating zero, hence the - 1: indexes run from 0 to 35.
    for (char& c : s) c = CHARS[rng() % (sizeof CHARS - 1)];
    return s;
}

std::string Describe(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    return "is not a regular file";
}

}  // namespace

Files::ReadResult Files::ReadRegularFile(const fs::path& path, std::uintmax_t maxBytes) {
    // Non-blocking, so that opening a pipe or a device does not wait for a writer; the type is
    // checked on the open descriptor, so what is read is what was checked.
    return ReadOpened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), maxBytes);
}

Files::ReadResult Files::ReadOpened(int fd, std::uintmax_t maxBytes) {
    ReadResult r;
    // The caller must pass a failed open straight in, with no call between, as errno still
    // describes that open here.
    if (fd < 0) {
        // No such file, or a path through something that is not a folder: nothing there.
        r.status = errno == ENOENT || errno == ENOTDIR ? ReadResult::Status::Missing
                                                       : ReadResult::Status::Unreadable;
        r.error = std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.status = ReadResult::Status::Unreadable;
        r.error = std::strerror(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = ReadResult::Status::NotAFile;
        r.error = Describe(st.st_mode);
        ::close(fd);
        return r;
    }
    // Refuses an oversized file before allocating for it. The loop below still counts the bytes,
    // since the file may grow after fstat.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.status = ReadResult::Status::TooLarge;
        r.error = fmt::format("is larger than {} bytes", maxBytes);
        ::close(fd);
        return r;
    }
    // At most one byte past the limit, whatever the size said a moment ago.
    std::string data(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
        // The spare byte lets an unchanged file reach its end without a resize: 10 bytes go into
        // an 11-byte buffer and the next read returns 0. If the file grew, the buffer does too, up
        // to maxBytes + 1. With a limit of 100, a full buffer of 101 bytes ends the loop and is
        // reported as TooLarge below.
        if (got == data.size()) {
            if (data.size() > maxBytes) break;
            data.resize(std::min<std::uintmax_t>(maxBytes + 1, data.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = ReadResult::Status::Unreadable;
            r.error = std::strerror(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        r.status = ReadResult::Status::TooLarge;
        r.error = fmt::format("is larger than {} bytes", maxBytes);
        return r;
    }
    // Cuts off the zero bytes that were never read into.
    data.resize(got);
    r.status = ReadResult::Status::Ok;
    r.data = std::move(data);
    return r;
}

int Files::OpenFolder(const fs::path& path) {
    // A bare file name has an empty parent path, which open would reject; it means the current
    // folder.
    return ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool Files::ReplaceFile(const fs::path& path, std::string_view data, std::string& error) {
    return Replace(path, data, error, true);
}

bool Files::ReplaceScratchFile(const fs::path& path, std::string_view data, std::string& error) {
    return Replace(path, data, error, false);
}

bool Files::Replace(const fs::path& path, std::string_view data, std::string& error, bool durable) {
    const fs::path folder = path.parent_path();
    const int fd = OpenFolder(folder);
    if (fd < 0) {
        error = fmt::format("cannot open the folder of {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    const bool ok = ReplaceFileAt(fd, path.filename().string(), data, error, folder, nullptr, durable);
    ::close(fd);
    return ok;
}

bool Files::ReplaceFileAt(int folder, const std::string& name, std::string_view data, std::string& error,
                          const fs::path& shown, int* errnoOut, bool durable) {
    const fs::path path = shown / name;
    // Takes the error number by value, so callers save errno before cleaning up or formatting the
    // message.
    auto fail = [&](int err, std::string message) {
        if (errnoOut) *errnoOut = err;
        error = std::move(message);
        return false;
    };
    struct stat st {};
    // rename would replace a pipe or a device without complaint, so those are turned away here. A
    // name that does not exist yet passes, and so does a link, which is itself replaced.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
        !S_ISLNK(st.st_mode))
        return fail(EISDIR, fmt::format("{} {}", path.string(), Describe(st.st_mode)));
    // A name of our own: O_EXCL never opens a file (or follows a link) that is already there.
    std::string temp;
    int fd = -1;
    // Only a name already taken is worth another try with a new suffix; other errors, such as a
    // read-only file system, end the loop at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = name + TEMP_MARK + "-" + RandomSuffix(6);
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        return fail(err, fmt::format("cannot create {}: {}", (shown / temp).string(), std::strerror(err)));
    }
    bool ok = WriteAll(fd, data.data(), data.size());
    int err = ok ? 0 : errno;
    // The data must reach the disk before the rename does, or a crash could leave the final name
    // on an incomplete file.
    if (ok && durable && ::fsync(fd) != 0) ok = false, err = errno;
    // close runs whether or not the write succeeded, and can itself report a late write error; the
    // first error is the one kept.
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlinkat(folder, temp.c_str(), 0);
        return fail(err, fmt::format("cannot write {}: {}", (shown / temp).string(), std::strerror(err)));
    }
    // Both names are in the same folder, so the rename is a single atomic step: a reader opening
    // the name gets the old file or the new one.
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        err = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        return fail(err, fmt::format("cannot replace {}: {}", path.string(), std::strerror(err)));
    }
    if (!durable) return true;  // a scratch file: nothing is synced
    // The new file is in place, but a crash could still take the rename back: not a save to
    // count on, and the caller says so. Some file systems cannot sync a folder at all (EINVAL):
    // nothing more can be done there.
    if (::fsync(folder) != 0 && errno != EINVAL) {
        err = errno;
        return fail(err, fmt::format("{} was written, but its folder could not be synced ({}): it may not "
                                     "survive a crash",
                                     path.string(), std::strerror(err)));
    }
    return true;
}

Files::ReadResult Files::ReadRegularFileAt(int folder, const std::string& name, std::uintmax_t maxBytes) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return ReadOpened(fd, maxBytes);
}

bool Files::RemoveAt(int folder, const std::string& name) {
    return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
}

int Files::RenameNoReplaceAt(int folder, const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    // The kernel checks and renames in one step here, so a file that appears at the last moment is
    // not overwritten.
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean that the flag or the call is not supported, so the fallback below is tried;
    // anything else, EEXIST included, is the answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // Without the flag (a file system that has none): look first.
    struct stat st {};
    // Links are not followed, so a link that points nowhere still counts as taken.
    if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

bool Files::WriteFile(const fs::path& path, std::string_view data, std::string& error) {
    // Opens the target itself, with no temporary file and no rename, so a device or a pipe
    // receives the bytes. O_NOCTTY keeps a terminal named here from becoming the controlling one.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, data.data(), data.size());
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) error = fmt::format("cannot write {}: {}", path.string(), std::strerror(err));
    return ok;
}

bool Files::IsTemporaryOf(const std::string& fileName, const std::string& name) {
    const std::string mark = name + TEMP_MARK;
    // At least one character must follow the dash: for "a", both "a.tmp" and "a.tmp-x" match,
    // "a.tmp-" does not. The suffix's length and characters are not checked.
    return fileName == mark || (fileName.size() > mark.size() + 1 && fileName.starts_with(mark + "-"));
}

void Files::RemoveTemporaries(const fs::path& path) {
    const int fd = OpenFolder(path.parent_path());
    if (fd < 0) return;
    RemoveTemporariesAt(fd, path.filename().string());
    ::close(fd);
}

void Files::RemoveTemporariesAt(int folder, const std::string& name) {
    // A descriptor of its own for the listing (closedir closes it).
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    // On success the DIR owns listFd and closedir closes it; on failure it is still ours to close.
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    // Names are collected first and removed after the listing ends, so the folder does not change
    // under readdir.
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (IsTemporaryOf(e->d_name, name)) found.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& f : found) {
        // Files and links only (unlinking a link leaves what it points to alone).
        struct stat st {};
        if (::fstatat(folder, f.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlinkat(folder, f.c_str(), 0);
    }
}

}  // namespace engine
