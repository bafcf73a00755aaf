#include "engine/analytics/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t RECENT_MAX = 256;

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

// An earlier run cut off (a crash, a full disk) may have left part of a line at the end: cut back
// to the last whole line, so that the next event does not run on from it.
void CutTornLine(int fd, off_t size) {
    char buf[4096];
    for (off_t end = size; end > 0;) {
        const off_t start = std::max<off_t>(0, end - static_cast<off_t>(sizeof buf));
        const ssize_t n = ::pread(fd, buf, static_cast<size_t>(end - start), start);
        if (n != end - start) return;  // cannot tell: leave it as it is
        for (ssize_t i = n; i-- > 0;) {
            if (buf[i] != '\n') continue;
            const off_t keep = start + i + 1;
            if (keep != size) (void)!::ftruncate(fd, keep);
            return;
        }
        end = start;
    }
    if (size > 0) (void)!::ftruncate(fd, 0);  // not one whole line in it
}

// Appends `text` whole, or takes back the part that got in.
bool AppendWhole(int fd, const std::string& text, off_t sizeBefore, int& err) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            // Take back the part that got in; should even that fail, the next start cuts it.
            if (left != text.size()) (void)!::ftruncate(fd, sizeBefore);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Analytics::~Analytics() {
    CloseFile();
    CloseFolder();
}

void Analytics::CloseFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void Analytics::CloseFolder() {
    if (m_folder >= 0) ::close(m_folder);
    m_folder = -1;
}

int Analytics::AtFolder() const {
    return m_folder >= 0 ? m_folder : AT_FDCWD;
}

std::string Analytics::AtName(const std::filesystem::path& file) const {
    return m_folder >= 0 ? file.filename().string() : file.string();
}

void Analytics::WriteFailed(const std::string& why) {
    if (!m_writeFailureLogged) Logf("Analytics: cannot write {}: {}", m_file.string(), why);
    m_writeFailureLogged = true;
}

bool Analytics::OpenFile() {
    if (m_fd >= 0) return true;
    // Never through a link (someone else's file in a folder they can write), never a pipe.
    const int fd = ::openat(AtFolder(), AtName(m_file).c_str(),
                            O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // O_NOFOLLOW's ELOOP: the log is a link, which is never written through.
        struct stat ls {};
        const bool link = errno == ELOOP &&
                          ::fstatat(AtFolder(), AtName(m_file).c_str(), &ls, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(ls.st_mode);
        WriteFailed(link ? "it is a link, which is never written through" : std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        WriteFailed("not a regular file");
        return false;
    }
    if (!m_tailChecked) CutTornLine(fd, st.st_size);
    m_tailChecked = true;
    m_fd = fd;
    return true;
}

void Analytics::SetFile(const std::filesystem::path& path) {
    CloseFile();
    CloseFolder();
    m_file = path;
    m_tailChecked = false;
    m_writeFailureLogged = false;
}

void Analytics::Open(const std::filesystem::path& dataFolder) {
    SetFile(dataFolder / FILE_NAME);
}

void Analytics::OpenIn(int folder, const std::filesystem::path& shown) {
    SetFile(shown / FILE_NAME);
    m_folder = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : -1;
}

std::filesystem::path Analytics::RolledFile() const {
    if (m_file.empty()) return {};
    return m_file.parent_path() / (m_file.stem().string() + ".1" + m_file.extension().string());
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, nlohmann::json>>& params) {
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) p[key] = value;
    nlohmann::json event = {
        {"event", name}, {"params", std::move(p)}, {"seq", ++m_events}, {"time", UtcNow()}};
    // Invalid UTF-8 in a name or text is replaced, never thrown: an event cannot stop the game.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (m_recent.size() == RECENT_MAX) m_recent.erase(m_recent.begin());
    m_recent.push_back(nlohmann::json::parse(line));
    if (m_file.empty() || !OpenFile()) return;

    const std::string text = line + '\n';
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        WriteFailed(std::strerror(errno));
        return CloseFile();
    }
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) + text.size() > MAX_FILE_SIZE) {
        // Full: the file becomes the older one (the one before goes) and a new file starts.
        CloseFile();
        if (::renameat(AtFolder(), AtName(m_file).c_str(), AtFolder(), AtName(RolledFile()).c_str()) != 0)
            return WriteFailed("cannot roll it over to " + RolledFile().string() + ": " +
                               std::strerror(errno));
        if (!OpenFile()) return;
        st.st_size = 0;
    }
    int err = 0;
    if (!AppendWhole(m_fd, text, st.st_size, err)) WriteFailed(std::strerror(err));
    // Opened for each event, as events are few: a file removed or moved meanwhile starts afresh.
    CloseFile();
}

void Analytics::Reset() {
    CloseFile();
    CloseFolder();
    m_file.clear();
    m_tailChecked = false;
    m_events = 0;
    m_recent.clear();
    m_writeFailureLogged = false;
}

}  // namespace engine
