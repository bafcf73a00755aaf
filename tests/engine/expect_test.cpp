// SORTLINE_EXPECT: the value of its condition, and in a build that checks (a debug build, the
// sanitizer suite) a stop with a line naming the condition when it is false.
#include <gtest/gtest.h>

#include "engine/core/Expect.h"

namespace {

// A guard as the game writes one: the fallback runs when the condition is false.
int Guarded(const int* p) {
    if (!SORTLINE_EXPECT(p)) return -1;
    return *p;
}

TEST(ExpectTest, AHeldExpectationIsItsConditionAndTheGuardGoesOn) {
    const int value = 7;
    EXPECT_EQ(Guarded(&value), 7);
    int evaluated = 0;
    EXPECT_TRUE(SORTLINE_EXPECT(++evaluated == 1));
    EXPECT_EQ(evaluated, 1);  // once, like the plain condition
}

#if defined(SORTLINE_EXPECT_CHECKS)
TEST(ExpectDeathTest, AFailedExpectationStopsTheProgramNamingItsCondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Guarded(nullptr), "expect_test.cpp:[0-9]+: expected p");
}
#else
TEST(ExpectTest, AFailedExpectationInARunThatDoesNotCheckTakesTheFallback) {
    EXPECT_EQ(Guarded(nullptr), -1);
}
#endif

}  // namespace
