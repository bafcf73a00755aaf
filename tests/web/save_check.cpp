// Checks a save the browser build wrote (make web-test reads it back from the page's IndexedDB):
// it must be a saved User record that the desktop game's own writer reproduces byte for byte,
// with the progress the test played.
//
//   web_save_check FILE LEVEL MIN_STARS
//
// Exit status 0 when it is, 1 (with a line saying why) when not.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/model/UserNrbf.h"

using namespace game;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: web_save_check FILE LEVEL MIN_STARS\n");
        return 2;
    }
    const std::string file = argv[1];
    const int level = std::atoi(argv[2]);
    const int minStars = std::atoi(argv[3]);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        std::printf("FAIL %s: cannot be read\n", file.c_str());
        return 1;
    }
    const UserNrbf::DecodeResult decoded = UserNrbf::Decode(bytes);
    if (!decoded.user) {
        std::printf("FAIL %s: not a saved game: %s\n", file.c_str(), decoded.error.c_str());
        return 1;
    }
    const User& user = *decoded.user;
    const std::vector<uint8_t> desktop = UserNrbf::Encode(user, decoded.libraryName);
    if (desktop != bytes) {
        size_t at = 0;
        while (at < desktop.size() && at < bytes.size() && desktop[at] == bytes[at]) ++at;
        std::printf(
            "FAIL %s: the desktop writes this progress differently (%zu bytes against %zu, first "
            "difference at byte %zu)\n",
            file.c_str(), desktop.size(), bytes.size(), at);
        return 1;
    }
    if (level < 0 || static_cast<size_t>(level) >= user.LevelScores().size()) {
        std::printf("FAIL no level %d in a save\n", level);
        return 1;
    }
    const int score = user.LevelScores().at(static_cast<size_t>(level));
    const int stars = user.LevelStars().at(static_cast<size_t>(level));
    std::printf(
        "%s %s: %zu bytes, the desktop's record byte for byte; level %d: best score %d, %d star(s); %d "
        "coins\n",
        score > 0 && stars >= minStars ? "ok  " : "FAIL", file.c_str(), bytes.size(), level, score, stars,
        user.CurrCoins());
    return score > 0 && stars >= minStars ? 0 : 1;
}
