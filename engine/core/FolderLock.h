#pragma once
// An exclusive lock on a folder, held from TryLock until Release or the end of the object (or of
// the program: the system drops it when the process ends, however it ends). Programs that write
// in one folder take it first, so that only one of them writes there at a time.
#include <filesystem>
#include <string>

namespace engine {

class FolderLock {
  public:
    enum class Result { Locked, Busy, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting: Busy when another holder has it, Failed (with the reason in
    // `error`) when the folder cannot be opened.
    Result TryLock(const std::filesystem::path& folder, std::string* error = nullptr);
    bool Held() const { return m_fd >= 0; }
    void Release();

  private:
    int m_fd = -1;
};

}  // namespace engine
