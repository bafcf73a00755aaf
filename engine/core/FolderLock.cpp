#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_locked(std::exchange(other.m_locked, false)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_locked = std::exchange(other.m_locked, false);
    }
    return *this;
}

FolderLock::Result FolderLock::TryLock(const std::filesystem::path& folder, std::string* error) {
    Release();
    // The folder itself carries the lock (flock on its descriptor): no lock file to leave behind
    // or to be planted, and the lock goes with the process. Not inherited by programs we start.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return Result::Failed;
    }
    m_fd = fd;
    const Result r = TryAgain();
    if (r == Result::Failed) {
        if (error) *error = std::strerror(errno);
        Release();
    }
    return r;
}

FolderLock::Result FolderLock::TryAgain() {
    if (m_fd < 0) {
        errno = EBADF;
        return Result::Failed;
    }
    if (m_locked) return Result::Locked;
    int rc;
    do rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_locked = true;
        return Result::Locked;
    }
    return errno == EWOULDBLOCK ? Result::Busy : Result::Failed;
}

void FolderLock::Release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

}  // namespace engine
