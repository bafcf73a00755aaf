#pragma once
// Plain log lines to standard error, so that standard output carries only what a command was
// asked for (a report, a table) and can be piped. Tests install a capture to read what was logged.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line (a newline is added) to standard error and to every active capture.
void Log(std::string_view line);

template <typename... Args>
void Logf(fmt::format_string<Args...> f, Args&&... args) {
    Log(fmt::format(f, std::forward<Args>(args)...));
}

// While alive, collects every logged line; nests (inner and outer captures both see lines).
// `echo` false keeps the lines off standard error while the capture lives (quiet tests).
class LogCapture {
  public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(std::string_view text) const;  // any line containing text
    int Count(std::string_view line) const;      // lines exactly equal to line
    void Clear() { m_lines.clear(); }

  private:
    friend void Log(std::string_view line);
    std::vector<std::string> m_lines;
    bool m_echo;
};

}  // namespace engine
