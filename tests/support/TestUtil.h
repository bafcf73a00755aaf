#pragma once
// Small helpers shared by the suites.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace testutil {

inline std::filesystem::path Fixtures() {
    const char* f = std::getenv("SORTLINE_FIXTURES");
    return f && *f ? std::filesystem::path(f) : std::filesystem::path("tests/fixtures");
}

// A fresh temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// Steps the scene `frames` times at 1/60 s.
inline void StepFrames(engine::Scene& s, int frames, float dt = 1.0f / 60.0f, bool render = false) {
    for (int i = 0; i < frames; ++i) s.Step(dt, render);
}

// While alive, files this process writes may grow to `bytes` only: a disk that is full. A write
// past it writes what fits and fails (EFBIG), as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace testutil
