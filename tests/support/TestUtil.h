#pragma once
// Small helpers shared by the suites.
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

}  // namespace testutil
