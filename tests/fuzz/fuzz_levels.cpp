// The levels reader on arbitrary text, against the game's real item catalogue: it either builds
// levels whose numbers the game can play with, or throws its own error with a message; nothing
// else may escape, crash or hang. Inputs go up to the reader's size limit and beyond (fuzz.sh),
// so nesting and size are searched too.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/model/LevelReader.h"
#include "game/model/ModelManager.h"

using namespace game;

namespace {
ModelManager& Model() {
    static ModelManager* model = [] {
        const char* root = std::getenv("SORTLINE_RESOURCES");
        engine::Assets::SetRoot(root && *root ? root : SORTLINE_SOURCE_DIR "/resources");
        auto* m = new ModelManager();
        m->BuildSpeicalItemsDictionary();
        m->BuildDataModel();
        return m;
    }();
    return *model;
}
[[noreturn]] void Refuse(const char* what) {
    std::fprintf(stderr, "a level was accepted with %s\n", what);
    std::abort();
}

bool OnField(engine::Vec2 p) {
    return std::abs(p.x) <= LevelReader::FIELD_HALF_WIDTH && std::abs(p.y) <= LevelReader::FIELD_HALF_HEIGHT;
}

// What the game needs of every level it is given: numbers it can play with.
void CheckPlayable(const Level& level) {
    const float interval = level.ItemsCreateInterval();
    if (!(interval >= LevelReader::MIN_CREATE_INTERVAL && interval <= LevelReader::MAX_CREATE_INTERVAL))
        Refuse("a create interval out of range");
    if (level.NumItems() > LevelReader::MAX_LEVEL_ITEMS ||
        level.NumItems() != static_cast<int>(level.Items().size()))
        Refuse("an item count out of range");
    for (const Bin& bin : level.Bins())
        if (!OnField(bin.BinCenter())) Refuse("a bin off the field");
    for (const Belt& belt : level.Belts()) {
        if (!OnField(belt.BeltCenter())) Refuse("a belt off the field");
        const float speed = std::abs(belt.BeltSpeed());
        if (!(speed >= LevelReader::MIN_BELT_SPEED && speed <= LevelReader::MAX_BELT_SPEED))
            Refuse("a belt speed out of range");
        if (!(belt.BeltWidth() >= LevelReader::MIN_BELT_WIDTH &&
              belt.BeltWidth() <= LevelReader::MAX_BELT_WIDTH))
            Refuse("a belt width out of range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogCapture quiet(false);  // the catalogue's own log lines are not the fuzzer's business
    Model();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<Level> levels = LevelReader::Read(text, "fuzz.json", Model());
        if (levels.size() != static_cast<size_t>(LevelReader::NUM_LEVEL_ENTRIES)) {
            std::fprintf(stderr, "levels accepted with %zu entries\n", levels.size());
            std::abort();
        }
        for (const Level& level : levels) CheckPlayable(level);
    } catch (const LevelReader::Error& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
