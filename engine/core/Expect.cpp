#include "engine/core/Expect.h"

#include <cstdio>

namespace engine {

void ExpectationFailed(const char* condition, const char* file, int line) {
    // Straight to standard error: a test's log capture would keep the line from sight.
    std::fprintf(stderr, "%s:%d: expected %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
