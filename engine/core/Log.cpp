/*
 * Passes each log line to the captures that are alive and then, unless one of them is quiet, to
 * standard error. Captures join a shared list when constructed and leave it when destroyed; one
 * mutex guards that list and is held through the write, so lines from several threads come out
 * whole and in the order the captures see.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
std::mutex g_logMutex;
std::vector<LogCapture*> g_captures;
}  // namespace

void Log(std::string_view line) {
    std::lock_guard lock(g_logMutex);
    bool echo = true;
    for (LogCapture* c : g_captures) {
        c->m_lines.emplace_back(line);
        // One quiet capture is enough to silence standard error, even inside an echoing one; the
        // loop runs on so the others still get the line.
        if (!c->m_echo) echo = false;
    }
    if (echo) {
        // One write per line: standard error is unbuffered, and a line must not be split.
        std::string whole(line);
        whole += '\n';
        std::fwrite(whole.data(), 1, whole.size(), stderr);
    }
}

LogCapture::LogCapture(bool echo) : m_echo(echo) {
    std::lock_guard lock(g_logMutex);
    g_captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_logMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view line) const {
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

}  // namespace engine
