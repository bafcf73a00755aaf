#include "RunningGame.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace RunningGame {

namespace {

// The socket's address: through the folder's descriptor (/proc/self/fd/N/...), so that it is the
// folder held, wherever it is now, and short enough for an address whatever the folder's path;
// by the folder's path where there is no /proc and the path fits.
bool Address(int folder, const fs::path& shown, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string path = fmt::format("/proc/self/fd/{}", folder);
    struct stat st {
    }, held{};
    if (::stat(path.c_str(), &st) == 0 && ::fstat(folder, &held) == 0 && st.st_ino == held.st_ino &&
        st.st_dev == held.st_dev)
        path += std::string("/") + SOCKET_NAME;
    else
        path = (shown / SOCKET_NAME).string();
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

// The process at the other end is one of our user's.
bool SameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::geteuid();
}

// Reads up to `size` bytes ending in a line end, waiting at most `ms` in all.
std::string ReadLine(int fd, int ms) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (line.size() < 64 && (line.empty() || line.back() != '\n')) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    return line;
}

bool SendAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::send(fd, text, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool AskToRaise(int folder, const fs::path& shown) {
    sockaddr_un addr{};
    if (folder < 0 || !Address(folder, shown, addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool raised = false;
    int rc;
    do rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    if (rc == 0 && SameUser(fd) && SendAll(fd, REQUEST)) raised = ReadLine(fd, ANSWER_WAIT_MS) == ANSWER;
    ::close(fd);
    return raised;
}

Listener::~Listener() {
    Stop();
}

void Listener::Stop() {
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
    if (m_folder < 0) return;
    // Removed only while it is still ours (the inode bound), never one a later holder made.
    struct stat st {};
    if (::fstatat(m_folder, SOCKET_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) &&
        st.st_ino == m_inode)
        ::unlinkat(m_folder, SOCKET_NAME, 0);
    ::close(m_folder);
    m_folder = -1;
}

bool Listener::Listen(int folder, const fs::path& shown) {
    Stop();
    auto fail = [&](const std::string& why) {
        engine::Logf("A second start on this data folder cannot find this game ({}): {}", why,
                     (shown / SOCKET_NAME).string());
        if (m_socket >= 0) ::close(m_socket);
        m_socket = -1;
        return false;
    };
    sockaddr_un addr{};
    if (!Address(folder, shown, addr)) return fail("the folder's path is too long");
    // A socket left by a game that was killed: the folder is ours now, so is the name.
    struct stat st {};
    if (::fstatat(folder, SOCKET_NAME, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISSOCK(st.st_mode)) return fail("something else has its name");
        ::unlinkat(folder, SOCKET_NAME, 0);
    }
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return fail(std::strerror(errno));
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        return fail(std::strerror(errno));
    // Only our user may connect; nobody can before listen(), so there is no moment it is open.
    if (::fchmodat(folder, SOCKET_NAME, 0700, 0) != 0 ||
        ::fstatat(folder, SOCKET_NAME, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode)) {
        const std::string why = std::strerror(errno);
        ::unlinkat(folder, SOCKET_NAME, 0);
        return fail(why);
    }
    m_inode = st.st_ino;
    m_folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (::listen(m_socket, 4) != 0) return fail(std::strerror(errno));
    return true;
}

void Listener::Poll(const std::function<void()>& raise) {
    if (m_socket < 0) return;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;  // none waiting (or a passing error: the next poll tries again)
        // The request is sent at once after the connect: a short wait, and only for our user.
        if (SameUser(fd) && ReadLine(fd, 200) == REQUEST) {
            raise();
            engine::Log("A second start on this data folder: this game's window is brought to the front");
            SendAll(fd, ANSWER);
        }
        ::close(fd);
    }
}

}  // namespace RunningGame
