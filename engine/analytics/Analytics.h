#pragma once
// Analytics events: a name and named parameters, appended one JSON object a line to a file
// ("analytics.jsonl" in the data folder once Open is called):
//   {"event":"level_started","params":{"level":3},"seq":1,"time":"2024-05-01T10:00:00Z"}
// Fire and forget: when the file cannot be written the event is dropped after one log line, and
// the game goes on. Without a file the events are only counted and kept in memory.
// Each event is written as one whole line or not at all (a disk that fills up mid-line has the
// part cut off again, and a torn last line left by a crash is cut when the file is next opened).
// The file is never followed through a link. It is kept under MAX_FILE_SIZE by rolling it over
// to one older file ("analytics.1.jsonl", replacing the one before), so about twice that is kept.
// A process has one log, in its services (engine/scene/Services.h), which its scenes share.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Analytics {
  public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr const char* ROLLED_FILE_NAME = "analytics.1.jsonl";
    static constexpr std::uintmax_t MAX_FILE_SIZE = 1024 * 1024;

    Analytics() = default;
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Appends to `path` from now on (empty: no file).
    void SetFile(const std::filesystem::path& path);
    // Appends to <dataFolder>/analytics.jsonl.
    void Open(const std::filesystem::path& dataFolder);
    // Appends to analytics.jsonl in the folder open as `folder` (a descriptor, of which a copy is
    // kept: the file follows that folder wherever it is moved); `shown` names it in messages.
    void OpenIn(int folder, const std::filesystem::path& shown);
    const std::filesystem::path& File() const { return m_file; }
    // Where the file goes when it is full: "analytics.1.jsonl" beside "analytics.jsonl".
    std::filesystem::path RolledFile() const;

    void LogEvent(const std::string& name,
                  const std::vector<std::pair<std::string, nlohmann::json>>& params = {});

    // Events logged since start-up (or the last Reset).
    long long Events() const { return m_events; }
    // The most recent events (up to 256), oldest first.
    const std::vector<nlohmann::json>& Recent() const { return m_recent; }
    // Forgets the file, the count and the recent events.
    void Reset();

  private:
    void CloseFile();
    void CloseFolder();
    // The folder and the name to open or rename `file` by.
    int AtFolder() const;
    std::string AtName(const std::filesystem::path& file) const;
    void WriteFailed(const std::string& why);
    bool OpenFile();

    std::filesystem::path m_file;
    // The folder the file is in, when it is written through the folder's descriptor (OpenIn);
    // else -1, and the file is opened by its path.
    int m_folder = -1;
    int m_fd = -1;               // open while an event is written
    bool m_tailChecked = false;  // the torn-line check, once per file
    long long m_events = 0;
    std::vector<nlohmann::json> m_recent;
    bool m_writeFailureLogged = false;
};

}  // namespace engine
