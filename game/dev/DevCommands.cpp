#include "game/dev/DevCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/assets/Assets.h"
#include "game/flow/ScoringController.h"
#include "game/model/LevelReader.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/UserNrbf.h"

namespace {

template <typename Array>
std::string JsonInts(const Array& values) {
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
    try {
        ModelManager model;
        model.BuildSpeicalItemsDictionary();
        model.BuildDataModel();
        if (fileOrEmpty.empty()) {
            model.BuildLevelsModel();
        } else {
            std::ifstream in(fileOrEmpty, std::ios::binary);
            if (!in) {
                fmt::print(err, "{}: cannot open the levels file\n", fileOrEmpty);
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            model.BuildLevelsModel(text.str(), fileOrEmpty);
        }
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
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fmt::print(err, "{}: cannot open the save file\n", file);
        return 2;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(SavedGame::MAX_FILE_SIZE) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        fmt::print(err, "{}: cannot read the save file\n", file);
        return 2;
    }
    if (bytes.size() > SavedGame::MAX_FILE_SIZE) {
        fmt::print(err, "{}: not a saved game: far too large\n", file);
        return 2;
    }
    const UserNrbf::DecodeResult decoded = UserNrbf::Decode(bytes);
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
    return 0;
}
