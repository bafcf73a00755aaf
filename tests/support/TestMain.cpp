// Test entry point: a quiet, device-free environment (dummy video and audio drivers, OpenAL's
// null backend), the repository's resources and fixtures, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    // Values already in the environment win, so a developer can point a run elsewhere.
    setenv("SORTLINE_RESOURCES", SORTLINE_TEST_RESOURCES, 0);
    setenv("SORTLINE_FIXTURES", SORTLINE_TEST_FIXTURES, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ::testing::InitGoogleTest(&argc, argv);
    engine::Assets::SetRoot(std::getenv("SORTLINE_RESOURCES"));
    engine::Random::Seed(12345);
    return RUN_ALL_TESTS();
}
