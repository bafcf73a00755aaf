#pragma once
// Reading and writing the files of the player and of the command line without the usual traps:
// reads take regular files only, up to a size, and never wait on a pipe or a device; a file is
// replaced through a temporary file of its own in the same folder, created exclusively (never
// through a link someone left there), synced and renamed over the old one, so a cut-off write
// leaves the old file or the new one and two writers never share a temporary file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Files {
  public:
    // Temporary files of `name` are "<name>.tmp-XXXXXX" (and "<name>.tmp" from older builds).
    static constexpr const char* TEMP_MARK = ".tmp";

    struct ReadResult {
        enum class Status { Ok, Missing, NotAFile, TooLarge, Unreadable };
        Status status = Status::Missing;
        std::string data;   // the bytes, when Ok
        std::string error;  // what is wrong, for a message: "is a folder", "Permission denied" ...
        bool Ok() const { return status == Status::Ok; }
    };
    // Reads a regular file of at most `maxBytes` bytes (a link to one is followed).
    static ReadResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

    // Replaces `path` with `data` as a whole; false with the reason in `error` (the old file, if
    // any, is then left as it was). A `path` that is something other than a file or a link is
    // refused.
    static bool ReplaceFile(const std::filesystem::path& path, std::string_view data, std::string& error);
    // The same, for the file `name` in the folder open as `folder` (a descriptor): what is created,
    // renamed and synced is in that folder wherever it is now, and a link named `name` is replaced,
    // never followed. `shown` names the folder in messages. `errnoOut`, when given, receives the
    // error number of a failure (ENOSPC, EROFS ...), for the caller to say what it means. Not
    // `durable`: neither the file nor the folder is synced (a scratch file).
    static bool ReplaceFileAt(int folder, const std::string& name, std::string_view data, std::string& error,
                              const std::filesystem::path& shown, int* errnoOut = nullptr,
                              bool durable = true);
    // Reads the file `name` of the folder open as `folder`, as ReadRegularFile does.
    static ReadResult ReadRegularFileAt(int folder, const std::string& name, std::uintmax_t maxBytes);
    // Removes the file (or link) `name` of the folder open as `folder`; true when it is gone.
    static bool RemoveAt(int folder, const std::string& name);
    // Renames `from` to `to` in the folder open as `folder`, unless `to` is taken: 0, EEXIST when
    // taken, or another error number.
    static int RenameNoReplaceAt(int folder, const std::string& from, const std::string& to);
    // Opens `path` as a folder for the ...At calls (-1, with errno, when it is not one).
    static int OpenFolder(const std::filesystem::path& path);
    // The same without syncing the file or its folder to the disk: still whole, old or new, to
    // any reader, but not kept through a power cut. Only for files thrown away after use.
    static bool ReplaceScratchFile(const std::filesystem::path& path, std::string_view data,
                                   std::string& error);
    // Writes `data` to `path` in place (a picture, where a device or a pipe named on the command
    // line is a fair target, but not a link); false with the reason when any part of it cannot be
    // written.
    static bool WriteFile(const std::filesystem::path& path, std::string_view data, std::string& error);
    // Removes the temporary files of `path` that a cut-off ReplaceFile leaves behind. Only for a
    // folder that no other program writes in at the same time (see FolderLock).
    static void RemoveTemporaries(const std::filesystem::path& path);
    static void RemoveTemporariesAt(int folder, const std::string& name);
    static bool IsTemporaryOf(const std::string& fileName, const std::string& name);

  private:
    // Reads the file open as `fd` (a failed open's -1 with its errno), and closes it.
    static ReadResult ReadOpened(int fd, std::uintmax_t maxBytes);
    static bool Replace(const std::filesystem::path& path, std::string_view data, std::string& error,
                        bool durable);
};

}  // namespace engine
