// The settings reader on arbitrary text: it either refuses it (the game then uses the defaults)
// or returns settings that the game writes back into text the reader accepts again as the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/model/Settings.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Settings> first =
        Settings::Parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!first) return 0;
    if (!first->Language().empty() && !Settings::KnownLanguage(first->Language())) {
        std::fprintf(stderr, "settings accepted with an unknown language\n");
        std::abort();
    }
    const std::optional<Settings> second = Settings::Parse(first->ToJson());
    if (!second || !(*second == *first)) {
        std::fprintf(stderr, "read settings do not survive a write and a read\n");
        std::abort();
    }
    return 0;
}
