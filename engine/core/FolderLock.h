#pragma once
// An exclusive lock on a folder, held from TryLock until Release or the end of the object (or of
// the program: the system drops it when the process ends, however it ends). Programs that write
// in one folder take it first, so that only one of them writes there at a time.
//
// The lock is on the folder itself, through a descriptor of it that the object keeps open: the
// holder writes its files relative to that descriptor (Descriptor()), so what it writes goes to
// the folder it locked wherever that folder is moved, and never to whatever later takes its name.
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

    // Opens the folder and takes the lock without waiting: Busy when another holder has it (the
    // folder stays open, so that TryAgain asks for the same folder), Failed (with the reason in
    // `error`) when the folder cannot be opened.
    Result TryLock(const std::filesystem::path& folder, std::string* error = nullptr);
    // Asks again for the lock of the folder a Busy TryLock opened; Failed when none is open.
    Result TryAgain();
    bool Held() const { return m_locked; }
    // The folder while it is open (locked, or waited for); -1 when none is.
    int Descriptor() const { return m_fd; }
    void Release();

  private:
    int m_fd = -1;
    bool m_locked = false;
};

}  // namespace engine
