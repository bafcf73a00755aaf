#pragma once
// The seedable random generator of the game. Same seed, same sequence, on every platform: the
// generator (xoshiro128**) and the conversions are our own, not the standard library's
// distributions, whose results differ between implementations.
//
// Each scene has two generators of its own (RandomGenerator): the play stream, which decides
// everything a level's play and score can depend on (item choices, positions, rotations, lot-bag
// rolls), and the effects stream, for what only changes how things look or sound (particles,
// belt stains, which praise word or sound variant). Random draws from the play stream of the
// scene being run, Random::Effects() from its effects stream (while no scene is, from the
// process's two). A change in how anything looks, however many numbers it draws, can then never
// change how a level plays: a recording plays the same before and after it.
#include <cstdint>

namespace engine {

class RandomGenerator {
  public:
    // Full generator state, so replays and tests can save and restore it.
    struct State {
        uint32_t s[4];
    };

    void Seed(uint64_t seed);
    uint64_t CurrentSeed() const { return m_seed; }
    // Integer in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Float in [a, b] (both ends included).
    float Range(float a, float b);
    // Float in [0, 1].
    float Value();
    uint32_t NextU32();
    State GetState() const { return m_state; }
    void SetState(const State& st) { m_state = st; }

  private:
    State m_state{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0A1B2C3Du}};
    uint64_t m_seed = 0;
};

class Random {
  public:
    using State = RandomGenerator::State;

    static void Seed(uint64_t seed) { s_generator->Seed(seed); }
    static uint64_t CurrentSeed() { return s_generator->CurrentSeed(); }
    static int Range(int a, int b) { return s_generator->Range(a, b); }
    static float Range(float a, float b) { return s_generator->Range(a, b); }
    static float Value() { return s_generator->Value(); }
    static uint32_t NextU32() { return s_generator->NextU32(); }
    static State GetState() { return s_generator->GetState(); }
    static void SetState(const State& st) { s_generator->SetState(st); }

    // The play stream drawn from now, and the effects stream: the scene that becomes the one
    // being run hands in its own (null: the process's generators again).
    static RandomGenerator& Current() { return *s_generator; }
    static RandomGenerator& Effects() { return *s_effects; }
    static void SetCurrent(RandomGenerator* play, RandomGenerator* effects) {
        s_generator = play ? play : &s_process;
        s_effects = effects ? effects : &s_processEffects;
    }

  private:
    static inline RandomGenerator s_process;
    static inline RandomGenerator s_processEffects;
    static inline RandomGenerator* s_generator = &s_process;
    static inline RandomGenerator* s_effects = &s_processEffects;
};

}  // namespace engine
