/*
 * Two checks of game data that use the game's own model code and build no scene. The first loads
 * the levels through a ModelManager and tabulates them. The second takes a save from raw bytes to
 * a decoded User and then to JSON, each stage running only if the one before it succeeded. Reports
 * and reasons go to separate streams, so a message never lands in the middle of the table or the
 * JSON.
 */
#include "game/dev/DevCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "game/flow/ScoringController.h"
#include "game/model/LevelReader.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/UserNrbf.h"

namespace game {

namespace {

template <typename Array>
std::string JsonInts(const Array& values) {
    // The separator goes before each value but the first: 3, 0, 2 gives "[3, 0, 2]", and an empty
    // array gives "[]".
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "]";
}

// Shortest text that reads back as the same float; JSON has no NaN or infinity, so those are null.
std::string JsonFloat(float v) {
    return std::isfinite(v) ? fmt::format("{}", v) : "null";
}

}  // namespace

int RunCheckLevels(const std::string& fileOrEmpty, std::FILE* out, std::FILE* err) {
    // Only the two error types caught below become exit code 2; any other exception passes on to
    // the caller.
    try {
        ModelManager model;
        model.BuildSpeicalItemsDictionary();
        model.BuildDataModel();
        if (fileOrEmpty.empty())
            model.BuildLevelsModel();
        else
            model.BuildLevelsModelFromFile(fileOrEmpty);
        // These widths must match the row format below, or headings and columns drift apart. A
        // bins text longer than 28 characters is not cut and pushes the rest of its row to the
        // right.
        fmt::print(out, "{:>5}  {:<28}  {:>5}  {:>5}  {:>8}  {:>9}\n", "level", "bins", "belts", "items",
                   "interval", "max score");
        const auto& levels = model.Levels();
        for (size_t i = 0; i < levels.size(); ++i) {
            const Level& level = levels[i];
            std::string bins;
            for (const Bin& bin : level.Bins()) {
                if (!bins.empty()) bins += ' ';
                bins += ModelManagerTypes::BinTypeToGroup(bin.BinType());
            }
            fmt::print(out, "{:>5}  {:<28}  {:>5}  {:>5}  {:>8.2f}  {:>9}\n", i, bins, level.Belts().size(),
                       level.NumItems(), level.ItemsCreateInterval(),
                       ScoringController::GetMaxScoreLevel(level, static_cast<int>(i),
                                                           model.LotBagItemsSpecialScore()));
        }
        return 0;
    } catch (const LevelReader::Error& e) {
        fmt::print(err, "{}\n", e.what());
    } catch (const engine::AssetError& e) {
        fmt::print(err, "{}\n", e.what());
    }
    return 2;
}

int RunDumpSave(const std::string& file, std::FILE* out, std::FILE* err) {
    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read = engine::Files::ReadRegularFile(file, SavedGame::MAX_FILE_SIZE);
    if (read.status == Status::Missing || read.status == Status::Unreadable) {
        fmt::print(err, "{}: cannot read the save file: {}\n", file, read.error);
        return 2;
    }
    // The file was reached but refused for what it is; read.error continues the sentence after
    // "it".
    if (!read.Ok()) {
        fmt::print(err, "{}: not a saved game: it {}\n", file, read.error);
        return 2;
    }
    // The span only views read.data, so the read result has to outlive the decoding.
    const auto* data = reinterpret_cast<const uint8_t*>(read.data.data());
    const UserNrbf::DecodeResult decoded = UserNrbf::Decode(std::span<const uint8_t>(data, read.data.size()));
    if (!decoded.user) {
        fmt::print(err, "{}: not a saved game: {}\n", file, decoded.error);
        return 2;
    }
    const User& u = *decoded.user;
    fmt::print(out,
               "{{\n  \"m_levelScores\": {},\n  \"m_levelStars\": {},\n  \"m_powerups\": {},\n  "
               "\"m_powerupsIndex\": {},\n"
               "  \"m_currCoins\": {},\n  \"m_currPotion\": {}\n}}\n",
               JsonInts(u.LevelScores()), JsonInts(u.LevelStars()), JsonInts(u.Powerups()),
               JsonInts(u.PowerupsIndex()), u.CurrCoins(), JsonFloat(u.CurrPotion()));
    // The game's own verdict, by the check it makes when it loads a save.
    if (const std::string why = SavedGame::ValuesOutOfRange(u); !why.empty()) {
        // The JSON is already out, so a save with a value out of range gives a full dump as well
        // as exit code 2.
        fmt::print(err, "{}: not a saved game the game would load ({}): it would set it aside\n", file, why);
        return 2;
    }
    return 0;
}

}  // namespace game
