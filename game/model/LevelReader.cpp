#include "game/model/LevelReader.h"

#include <fmt/format.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/model/ModelManager.h"

using json = nlohmann::json;
using BinTypes = ModelManagerTypes::BinTypes;

namespace {

// Where an error was found, for the message: the file, the level index and the key path.
struct Where {
    const std::string& file;
    int level;
};

[[noreturn]] void Fail(const Where& w, const std::string& key, const std::string& what) {
    throw LevelReader::Error(fmt::format("{}: level {}, key {}: {}", w.file, w.level, key, what));
}

std::string Describe(const json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// The reader's view of a missing key: 0 for numbers, [] for arrays, "" for texts. A key that is
// present with a value of the wrong kind is an error.
const json* Find(const json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

float ReadFloat(const Where& w, const json& obj, const char* key, const std::string& path) {
    const json* v = Find(obj, key);
    if (!v) return 0.0f;
    if (!v->is_number()) Fail(w, path, "a number is needed, found " + Describe(*v));
    return v->get<float>();
}

int ReadInt(const Where& w, const json& obj, const char* key, const std::string& path) {
    const json* v = Find(obj, key);
    if (!v) return 0;
    if (!v->is_number()) Fail(w, path, "a whole number is needed, found " + Describe(*v));
    const double d = v->get<double>();
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) Fail(w, path, "number out of range: " + Describe(*v));
    return static_cast<int>(d);
}

std::string ReadText(const Where& w, const json& obj, const char* key, const std::string& path) {
    const json* v = Find(obj, key);
    if (!v) return {};
    if (!v->is_string()) Fail(w, path, "a text is needed, found " + Describe(*v));
    return v->get<std::string>();
}

const json& ReadArray(const Where& w, const json& obj, const char* key, const std::string& path) {
    static const json EMPTY = json::array();
    const json* v = Find(obj, key);
    if (!v) return EMPTY;
    if (!v->is_array()) Fail(w, path, "an array is needed, found " + Describe(*v));
    return *v;
}

engine::Vec2 ReadCenter(const Where& w, const json& obj, const std::string& path) {
    const json& c = ReadArray(w, obj, "center", path);
    if (c.size() != 2 || !c[0].is_number() || !c[1].is_number())
        Fail(w, path, "a centre of two numbers [x, y] is needed, found " + Describe(c));
    return {c[0].get<float>(), c[1].get<float>()};
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

int CatalogueSize(const ModelManager& model, BinTypes type) {
    auto it = model.GarbageModel().find(type);
    return it == model.GarbageModel().end() ? 0 : static_cast<int>(it->second.size());
}

bool HasLotBagItem(const ModelManager& model, const std::string& name) {
    auto it = model.GarbageModel().find(BinTypes::LotBag);
    if (it == model.GarbageModel().end()) return false;
    for (const auto& item : it->second)
        if (item->Name() == name) return true;
    return false;
}

// Checks that an item entry names a catalogue item, in the forms the item creation reads:
// "RED" or "RED_<digits>" for a colour, "<name>" or "<name>_<digits>" for the lot bag, where a coin
// needs the index of the colour item its boost sweeps.
void CheckEntry(const Where& w, const std::string& path, const std::string& entry,
                const ModelManager& model) {
    const BinTypes type = ModelManagerTypes::GroupToBinType(std::string_view(entry).substr(0, 3));
    if (type != BinTypes::LotBag) {
        int index = 0;
        if (entry.size() > 3) {
            if (entry[3] != '_' || !AllDigits(std::string_view(entry).substr(4)) || entry.size() > 8)
                Fail(w, path,
                     fmt::format("\"{}\" is not a colour code followed by \"_\" and an index", entry));
            index = std::stoi(entry.substr(4));
        }
        const int size = CatalogueSize(model, type);
        if (index >= size)
            Fail(w, path,
                 fmt::format("\"{}\" names {} item {}, but the {} catalogue has {} items", entry,
                             ModelManagerTypes::BinTypeName(type), index,
                             ModelManagerTypes::BinTypeName(type), size));
        return;
    }
    const size_t sep = entry.find('_');
    const std::string name = entry.substr(0, sep);
    if (!HasLotBagItem(model, name))
        Fail(w, path, fmt::format("\"{}\" names no catalogue item (no lot-bag item \"{}\")", entry, name));
    const bool hasIndex = sep != std::string::npos;
    if (hasIndex && (!AllDigits(std::string_view(entry).substr(sep + 1)) || entry.size() - sep - 1 > 4))
        Fail(w, path, fmt::format("\"{}\": the index after \"_\" must be a decimal number", entry));
    if (auto colour = ModelManagerTypes::CoinNameToBinType(name)) {
        if (!hasIndex)
            Fail(w, path,
                 fmt::format("coin \"{}\" needs \"_\" and the index of the {} item its boost sweeps", entry,
                             ModelManagerTypes::BinTypeName(*colour)));
        const int index = std::stoi(entry.substr(sep + 1));
        const int size = CatalogueSize(model, *colour);
        if (index >= size)
            Fail(w, path,
                 fmt::format("coin \"{}\" sweeps {} item {}, but the {} catalogue has {} items", entry,
                             ModelManagerTypes::BinTypeName(*colour), index,
                             ModelManagerTypes::BinTypeName(*colour), size));
    }
}

Bin ReadBin(const Where& w, const json& obj, const std::string& path, const ModelManager& model) {
    if (!obj.is_object()) Fail(w, path, "a bin object is needed, found " + Describe(obj));
    Bin bin;
    bin.SetBinCenter(ReadCenter(w, obj, path + ".\"center\""));
    const std::string typePath = path + ".\"type\"";
    const std::string type = ReadText(w, obj, "type", typePath);
    bin.SetBinType(ModelManagerTypes::GroupToBinType(std::string_view(type).substr(0, 3)));
    if (type.size() < 4) {
        bin.SetBinCurrItemIndex(-1);
    } else {
        if (type.size() < 5 || type[4] < '0' || type[4] > '9')
            Fail(w, typePath, fmt::format("\"{}\": the fifth character must be the sign's digit", type));
        bin.SetBinCurrItemIndex(type[4] - '0');
    }
    if (bin.BinType() != BinTypes::LotBag) {
        if (bin.BinCurrItemIndex() < 0)
            Fail(
                w, typePath,
                fmt::format("colour bin \"{}\" needs a separator and a sign digit, as \"{}_0\"", type, type));
        const int size = CatalogueSize(model, bin.BinType());
        if (bin.BinCurrItemIndex() >= size)
            Fail(w, typePath,
                 fmt::format("the sign of \"{}\" names {} item {}, but the {} catalogue has {} items", type,
                             ModelManagerTypes::BinTypeName(bin.BinType()), bin.BinCurrItemIndex(),
                             ModelManagerTypes::BinTypeName(bin.BinType()), size));
    }
    return bin;
}

Belt ReadBelt(const Where& w, const json& obj, const std::string& path) {
    if (!obj.is_object()) Fail(w, path, "a belt object is needed, found " + Describe(obj));
    Belt belt;
    belt.SetOverOtherBelt(obj.contains("isOver"));
    belt.SetBeltCenter(ReadCenter(w, obj, path + ".\"center\""));
    const int rot = ReadInt(w, obj, "rot", path + ".\"rot\"");
    if (rot != 0 && rot != 90 && rot != 180 && rot != -90)
        Fail(w, path + ".\"rot\"", fmt::format("rotation {} is not one of 0, 90, 180, -90", rot));
    belt.SetBeltRotation(rot);
    belt.SetBeltSpeed(ReadFloat(w, obj, "speed", path + ".\"speed\""));
    belt.SetBeltWidth(ReadFloat(w, obj, "width", path + ".\"width\""));
    return belt;
}

Level ReadLevel(const Where& w, const json& obj, ModelManager& model) {
    if (!obj.is_object()) Fail(w, "(level)", "a level object is needed, found " + Describe(obj));
    Level level;
    const float interval = ReadFloat(w, obj, "createInterval", "\"createInterval\"");
    if (!(interval > 0.0f) || !std::isfinite(interval))
        Fail(w, "\"createInterval\"", fmt::format("the create interval must be above 0, found {}", interval));
    level.SetItemsCreateInterval(interval);

    std::vector<BinTypes> binTypes;
    const json& bins = ReadArray(w, obj, "bins", "\"bins\"");
    for (size_t i = 0; i < bins.size(); ++i) {
        Bin bin = ReadBin(w, bins[i], fmt::format("\"bins\"[{}]", i), model);
        binTypes.push_back(bin.BinType());
        level.Bins().push_back(bin);
    }
    level.BinTypes() = binTypes;

    const json& belts = ReadArray(w, obj, "belts", "\"belts\"");
    for (size_t i = 0; i < belts.size(); ++i)
        level.Belts().push_back(ReadBelt(w, belts[i], fmt::format("\"belts\"[{}]", i)));

    const json& items = ReadArray(w, obj, "items", "\"items\"");
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string())
            Fail(w, fmt::format("\"items\"[{}]", i),
                 "an item entry must be a text, found " + Describe(items[i]));
        level.Items().push_back(items[i].get<std::string>());
    }
    if (ReadInt(w, obj, "makeRandom", "\"makeRandom\"") == 1) level.Items().clear();

    if (level.Items().empty()) {
        const int numItems = ReadInt(w, obj, "numItems", "\"numItems\"");
        if (numItems > LevelReader::MAX_RANDOM_ITEMS)
            Fail(w, "\"numItems\"",
                 fmt::format("{} random items is more than the {} a level may hold", numItems,
                             LevelReader::MAX_RANDOM_ITEMS));
        if (numItems > 0) {
            bool hasColour = false;
            for (BinTypes t : level.BinTypes()) hasColour = hasColour || ModelManagerTypes::IsColour(t);
            if (!hasColour) Fail(w, "\"numItems\"", "random items need at least one colour bin in \"bins\"");
        }
        for (int i = 0; i < numItems; ++i)
            level.Items().push_back(model.GetRandomItemGroupType(level.BinTypes()));
    }

    const json& specials = ReadArray(w, obj, "specials", "\"specials\"");
    for (size_t i = 0; i < specials.size(); ++i) {
        const std::string path = fmt::format("\"specials\"[{}]", i);
        if (!specials[i].is_object())
            Fail(w, path, "a special object is needed, found " + Describe(specials[i]));
        const int pos = ReadInt(w, specials[i], "pos", path + ".\"pos\"");
        const int size = static_cast<int>(level.Items().size());
        if (pos < 0 || pos > size)
            Fail(w, path + ".\"pos\"",
                 fmt::format("position {} is outside the item list (0 to {})", pos, size));
        const std::string subType = ReadText(w, specials[i], "subType", path + ".\"subType\"");
        level.Items().insert(level.Items().begin() + pos, subType);
    }

    for (size_t i = 0; i < level.Items().size(); ++i)
        CheckEntry(w, fmt::format("\"items\" (entry {} of the final list)", i), level.Items()[i], model);
    level.SetNumItems(static_cast<int>(level.Items().size()));
    return level;
}

}  // namespace

std::vector<Level> LevelReader::Read(const std::string& text, const std::string& fileName,
                                     ModelManager& model) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for any type is refused by the parser too.
        throw Error(fmt::format("{}: not valid JSON: {}", fileName, e.what()));
    }
    if (!root.is_array())
        throw Error(fmt::format("{}: the file must hold a JSON array of level objects", fileName));
    if (root.size() != NUM_LEVEL_ENTRIES)
        throw Error(
            fmt::format("{}: holds {} levels; the game needs exactly {} (the tutorial and ten levels)",
                        fileName, root.size(), NUM_LEVEL_ENTRIES));
    std::vector<Level> levels;
    for (size_t i = 0; i < root.size(); ++i)
        levels.push_back(ReadLevel(Where{fileName, static_cast<int>(i)}, root[i], model));
    return levels;
}
