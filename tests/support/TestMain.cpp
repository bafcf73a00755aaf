// Test entry point: points the asset root at the repository's resources and runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* r = std::getenv("SORTLINE_RESOURCES"); r && *r) engine::Assets::SetRoot(r);
    engine::Random::Seed(12345);
    return RUN_ALL_TESTS();
}
