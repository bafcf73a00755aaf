#pragma once
// SORTLINE_EXPECT(condition): a state the code cannot be in, said where the code would otherwise
// pass over it in silence. It is the condition's value, so it stands in the guard it checks:
//
//     if (!SORTLINE_EXPECT(m_parts.text)) return;  // the template always sets it
//
// In a build that checks (NDEBUG unset: a debug build; or built with AddressSanitizer: the
// sanitizer suite), a false condition stops the program at once with one line naming it and its
// place. Elsewhere (the release build, the package) it is only the condition: the guard's fallback
// runs, as a player's game goes on rather than stop.
// Only for what cannot happen: a guard that a test or a normal run reaches is a fallback of its
// own and stays a plain `if`.
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORTLINE_EXPECT_CHECKS 1
#endif
#endif
#if !defined(SORTLINE_EXPECT_CHECKS) && (defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG))
#define SORTLINE_EXPECT_CHECKS 1
#endif

namespace engine {

// Says which expectation failed, and where, on standard error; then aborts.
[[noreturn]] void ExpectationFailed(const char* condition, const char* file, int line);

}  // namespace engine

#if defined(SORTLINE_EXPECT_CHECKS)
#define SORTLINE_EXPECT(condition)       \
    (static_cast<bool>(condition) ? true \
                                  : (::engine::ExpectationFailed(#condition, __FILE__, __LINE__), false))
#else
#define SORTLINE_EXPECT(condition) static_cast<bool>(condition)
#endif
