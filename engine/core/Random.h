#pragma once
// The one seedable random generator of the game. Same seed, same sequence, on every platform:
// the generator (xoshiro128**) and the conversions are our own, not the standard library's
// distributions, whose results differ between implementations.
#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Float in [a, b] (both ends included).
    static float Range(float a, float b);
    // Float in [0, 1].
    static float Value();
    static uint32_t NextU32();

    // Full generator state, so replays and tests can save and restore it.
    struct State {
        uint32_t s[4];
    };
    static State GetState();
    static void SetState(const State& st);
};

}  // namespace engine
