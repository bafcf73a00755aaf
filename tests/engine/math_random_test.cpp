// Float helpers the scoring rules depend on, and the seeded generator.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

// Checks three helpers independently: rounding against a table of ties, random draws by replaying
// a seed, and log capture through nested scopes.
TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
        float in, out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
    for (auto c : cases) EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 5));
    // Reseeding must restart the sequence, so the draws below are compared one by one.
    Random::Seed(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(0, 5), first[i]);
    bool seen[5] = {};
    for (int v : first) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        seen[v] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        // The float range accepts its upper bound, unlike the integer range above.
        ASSERT_LE(f, 2.0f);
    }
    // An empty integer range yields its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
}

TEST(Log, CaptureSeesLinesAndNests) {
    LogCapture outer;
    Log("one");
    {
        LogCapture inner;
        Logf("two {}", 2);
        EXPECT_EQ(inner.Lines(), (std::vector<std::string>{"two 2"}));
    }
    EXPECT_EQ(outer.Count("one"), 1);
    // The inner capture does not keep lines from the outer one.
    EXPECT_TRUE(outer.Contains("two"));
}
