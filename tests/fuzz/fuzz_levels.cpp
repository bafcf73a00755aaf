// The levels reader on arbitrary text, against the game's real item catalogue: it either builds
// levels or throws its own error with a message; nothing else may escape, crash or hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "game/model/LevelReader.h"
#include "game/model/ModelManager.h"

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
    } catch (const LevelReader::Error& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
