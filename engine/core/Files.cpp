#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// 0, or the errno of a folder whose new entry may not be on the disk yet.
int SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Some file systems cannot sync a folder at all (EINVAL): nothing more can be done there.
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

std::string RandomSuffix(size_t length) {
    static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
    std::string s(length, 'a');
    for (char& c : s) c = CHARS[rng() % (sizeof CHARS - 1)];
    return s;
}

std::string Describe(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    return "is not a regular file";
}

}  // namespace

Files::ReadResult Files::ReadRegularFile(const fs::path& path, std::uintmax_t maxBytes) {
    ReadResult r;
    // Non-blocking, so that opening a pipe or a device does not wait for a writer; the type is
    // checked on the open descriptor, so what is read is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    data.resize(got);
    r.status = ReadResult::Status::Ok;
    r.data = std::move(data);
    return r;
}

bool Files::ReplaceFile(const fs::path& path, std::string_view data, std::string& error) {
    return Replace(path, data, error, true);
}

bool Files::ReplaceScratchFile(const fs::path& path, std::string_view data, std::string& error) {
    return Replace(path, data, error, false);
}

bool Files::Replace(const fs::path& path, std::string_view data, std::string& error, bool durable) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = fmt::format("{} {}", path.string(), Describe(st.st_mode));
        return false;
    }
    const fs::path folder = path.parent_path();
    // A name of our own: O_EXCL never opens a file (or follows a link) that is already there.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path;
        temp += std::string(TEMP_MARK) + "-" + RandomSuffix(6);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", temp.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, data.data(), data.size());
    int err = ok ? 0 : errno;
    if (ok && durable && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        error = fmt::format("cannot write {}: {}", temp.string(), std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = fmt::format("cannot replace {}: {}", path.string(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (!durable) return true;  // a scratch file: nothing is synced
    // The new file is in place, but a crash could still take the rename back: not a save to
    // count on, and the caller says so.
    if (const int err = SyncFolder(folder); err != 0) {
        error = fmt::format(
            "{} was written, but its folder could not be synced ({}): it may not "
            "survive a crash",
            path.string(), std::strerror(err));
        return false;
    }
    return true;
}

bool Files::WriteFile(const fs::path& path, std::string_view data, std::string& error) {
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
    return fileName == mark || (fileName.size() > mark.size() + 1 && fileName.starts_with(mark + "-"));
}

void Files::RemoveTemporaries(const fs::path& path) {
    std::error_code ec;
    const std::string name = path.filename().string();
    fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!IsTemporaryOf(it->path().filename().string(), name)) continue;
        // Files and links only (unlinking a link leaves what it points to alone).
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(it->path().c_str());
    }
}

}  // namespace engine
