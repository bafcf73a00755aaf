// The replay reader on arbitrary bytes: it either refuses them with a reason or returns a replay
// that our writer writes back into text the reader accepts again as the same replay.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/dev/Replay.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Replay::ParseResult first =
        Replay::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!first.replay) {
        if (first.error.empty()) {
            std::fprintf(stderr, "a refused replay has no reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string again = first.replay->ToText();
    const Replay::ParseResult second = Replay::Parse(again);
    // Compared as text: the potion is kept bit for bit, a NaN included, which == would not match.
    if (!second.replay || second.replay->ToText() != again) {
        std::fprintf(stderr, "a read replay does not survive a write and a read: %s\n", second.error.c_str());
        std::abort();
    }
    return 0;
}
