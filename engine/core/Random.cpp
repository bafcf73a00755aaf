/*
 * Turns a 64-bit seed into four 32-bit state words and steps them with shifts, rotations and xors.
 * Integer and float draws each consume exactly one NextU32, so the sequence depends only on the
 * state and on the order of calls.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
inline uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    m_seed = seed;
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    m_state.s[0] = static_cast<uint32_t>(a);
    m_state.s[1] = static_cast<uint32_t>(a >> 32);
    m_state.s[2] = static_cast<uint32_t>(b);
    m_state.s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero under the xors of NextU32 and yield 0 forever.
    if ((m_state.s[0] | m_state.s[1] | m_state.s[2] | m_state.s[3]) == 0) m_state.s[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
    uint32_t* s = m_state.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] changes below; reordering these steps alters the sequence of every seed.
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int RandomGenerator::Range(int a, int b) {
    if (b <= a) return a;
    // The difference is taken in 64 bits because b - a can overflow int. For Range(10, 16) span is
    // 6, and a draw of 0x80000000 gives r = 3, so 13.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift keeps the result unbiased enough for a game and identical everywhere.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float RandomGenerator::Value() {
    // The top 24 bits fit a float exactly; the largest, 0xFFFFFF, gives exactly 1.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF);
}

float RandomGenerator::Range(float a, float b) {
    return a + (b - a) * Value();
}

}  // namespace engine
