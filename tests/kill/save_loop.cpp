// Saves the player's record over and over with changing values until it is killed. Record n has
// every field derived from n, so a reader can tell a whole record from a mixed or damaged one.
//   save_loop DATA_DIR
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "game/model/SavedGame.h"
#include "save_record.h"

using namespace game;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop DATA_DIR\n");
        return 2;
    }
    engine::LogCapture quiet(false);
    SavedGame::SetDataFolder(argv[1]);
    for (int n = 1;; ++n) {
        if (!SavedGame::SaveGame(RecordFor(n))) return 1;
        // The parent reads how far the saves got: the last number printed was saved in full.
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
