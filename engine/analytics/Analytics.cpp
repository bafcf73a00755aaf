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

struct State {
    std::filesystem::path file;
    // The folder the file is in, when it is written through the folder's descriptor (OpenIn);
    // else -1, and `file` is opened by its path.
    int folder = -1;
    int fd = -1;               // open while an event is written
    bool tailChecked = false;  // the torn-line check, once per file
    long long events = 0;
    std::vector<nlohmann::json> recent;
    bool writeFailureLogged = false;
};

State& S() {
    static State s;
    return s;
}

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

void CloseFile(State& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

void CloseFolder(State& s) {
    if (s.folder >= 0) ::close(s.folder);
    s.folder = -1;
}

// The folder and name to open or rename `file` by.
int AtFolder(const State& s) {
    return s.folder >= 0 ? s.folder : AT_FDCWD;
}
std::string AtName(const State& s, const std::filesystem::path& file) {
    return s.folder >= 0 ? file.filename().string() : file.string();
}

void WriteFailed(State& s, const std::string& why) {
    if (!s.writeFailureLogged) Logf("Analytics: cannot write {}: {}", s.file.string(), why);
    s.writeFailureLogged = true;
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

bool OpenFile(State& s) {
    if (s.fd >= 0) return true;
    // Never through a link (someone else's file in a folder they can write), never a pipe.
    const int fd = ::openat(AtFolder(s), AtName(s, s.file).c_str(),
                            O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // O_NOFOLLOW's ELOOP: the log is a link, which is never written through.
        struct stat ls {};
        const bool link = errno == ELOOP && ::lstat(s.file.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode);
        WriteFailed(s, link ? "it is a link, which is never written through" : std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        WriteFailed(s, "not a regular file");
        return false;
    }
    if (!s.tailChecked) CutTornLine(fd, st.st_size);
    s.tailChecked = true;
    s.fd = fd;
    return true;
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

void Analytics::SetFile(const std::filesystem::path& path) {
    CloseFile(S());
    CloseFolder(S());
    S().file = path;
    S().tailChecked = false;
    S().writeFailureLogged = false;
}

void Analytics::Open(const std::filesystem::path& dataFolder) {
    SetFile(dataFolder / FILE_NAME);
}

void Analytics::OpenIn(int folder, const std::filesystem::path& shown) {
    SetFile(shown / FILE_NAME);
    S().folder = folder >= 0 ? ::fcntl(folder, F_DUPFD_CLOEXEC, 0) : -1;
}

const std::filesystem::path& Analytics::File() {
    return S().file;
}

std::filesystem::path Analytics::RolledFile() {
    const std::filesystem::path& f = S().file;
    if (f.empty()) return {};
    return f.parent_path() / (f.stem().string() + ".1" + f.extension().string());
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, nlohmann::json>>& params) {
    State& s = S();
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) p[key] = value;
    nlohmann::json event = {
        {"event", name}, {"params", std::move(p)}, {"seq", ++s.events}, {"time", UtcNow()}};
    // Invalid UTF-8 in a name or text is replaced, never thrown: an event cannot stop the game.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.recent.size() == RECENT_MAX) s.recent.erase(s.recent.begin());
    s.recent.push_back(nlohmann::json::parse(line));
    if (s.file.empty() || !OpenFile(s)) return;

    const std::string text = line + '\n';
    struct stat st {};
    if (::fstat(s.fd, &st) != 0) {
        WriteFailed(s, std::strerror(errno));
        return CloseFile(s);
    }
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) + text.size() > MAX_FILE_SIZE) {
        // Full: the file becomes the older one (the one before goes) and a new file starts.
        CloseFile(s);
        if (::renameat(AtFolder(s), AtName(s, s.file).c_str(), AtFolder(s),
                       AtName(s, RolledFile()).c_str()) != 0)
            return WriteFailed(
                s, "cannot roll it over to " + RolledFile().string() + ": " + std::strerror(errno));
        if (!OpenFile(s)) return;
        st.st_size = 0;
    }
    int err = 0;
    if (!AppendWhole(s.fd, text, st.st_size, err)) WriteFailed(s, std::strerror(err));
    // Opened for each event, as events are few: a file removed or moved meanwhile starts afresh.
    CloseFile(s);
}

long long Analytics::Events() {
    return S().events;
}

const std::vector<nlohmann::json>& Analytics::Recent() {
    return S().recent;
}

void Analytics::Reset() {
    State& s = S();
    CloseFile(s);
    CloseFolder(s);
    s.file.clear();
    s.tailChecked = false;
    s.events = 0;
    s.recent.clear();
    s.writeFailureLogged = false;
}

}  // namespace engine
