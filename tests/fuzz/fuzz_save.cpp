// The save-file reader on arbitrary bytes: it either rejects them with a reason or returns a
// user that our writer writes back into bytes the reader accepts again with the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/model/UserNrbf.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UserNrbf::DecodeResult first = UserNrbf::Decode(std::span<const uint8_t>(data, size));
    if (!first.user) return 0;
    std::vector<uint8_t> again = UserNrbf::Encode(*first.user);
    UserNrbf::DecodeResult second = UserNrbf::Decode(again);
    if (!second.user || UserNrbf::Encode(*second.user) != again) {
        std::fprintf(stderr, "a decoded save does not survive a write and a read: %s\n",
                     second.error.c_str());
        std::abort();
    }
    return 0;
}
