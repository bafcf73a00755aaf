#pragma once
// Folders of a run's own in the system's temporary folder ("<prefix>XXXXXX", mode 0700), and their
// removal: by the run at its end, and by a later run when the one that made it was killed.
//
// A folder is held from the moment it is made until it is removed: a lock on the file HELD_MARK
// inside it, so that another run's clean-up never takes it, even while the run's saves go to
// another folder for a while (a replay, a level report). A folder whose own lock a game holds
// (FolderLock, as on a data folder) counts as held too.
//
// Removal never follows a link (a link is removed, not what it names) and never enters another
// file system or mount (a bind mount or a mount placed inside is left as it is, with its contents).
#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class TempFolder {
  public:
    static constexpr const char* HELD_MARK = ".held";

    TempFolder() = default;
    // Makes and holds a new folder; an empty Path() with the reason in `error` when there is no
    // usable temporary folder.
    static TempFolder Make(const std::string& prefix, std::string& error);
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return m_path; }
    // Removes the folder with what is in it (see above) and lets go of it.
    void Remove();

    // Removes `path` and everything under it on its own mount, links as links; false when
    // anything is left (a mount inside, a file that could not go).
    static bool RemoveTree(const std::filesystem::path& path);
    // Removes this user's folders "<prefix>*" in the system's temporary folder that are older than
    // `minAge` and that no running program holds: those of runs that were killed. A link, a mount
    // point or a folder of another user of that name is never touched. How many went.
    static int RemoveStale(const std::string& prefix, std::chrono::seconds minAge);

  private:
    std::filesystem::path m_path;
    int m_held = -1;
};

}  // namespace engine
