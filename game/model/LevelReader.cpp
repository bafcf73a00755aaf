/*
 * Turns the JSON text of a levels file into Level objects, or throws an Error saying where the
 * data is wrong. ReadFile loads the text and passes it to Read, which checks size, nesting, syntax
 * and level count before ReadLevel builds the levels one by one. Within a level the order matters:
 * bins come first because random items are drawn from their types, specials go into the finished
 * item list, and CheckEntry then tests the result. The model's catalogue must be filled
 * beforehand, since signs and item indices are checked against it. The first error ends the whole
 * read, so a caller gets a full list or none.
 */
#include "game/model/LevelReader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "game/model/ModelManager.h"

namespace game {

using json = nlohmann::json;
using BinTypes = ModelManagerTypes::BinTypes;

namespace {

// Where an error was found, for the message: the file, the level index and the key path.
struct Where {
    // A reference, so the name must outlive this object; Read passes its own parameter, which
    // lasts through the ReadLevel call.
    const std::string& file;
    int level;
};

// Does not return, so the code after a failed check may rely on the check having passed, such as
// using a value as a number.
[[noreturn]] void Fail(const Where& w, const std::string& key, const std::string& what) {
    throw LevelReader::Error(fmt::format("{}: level {}, key {}: {}", w.file, w.level, key, what));
}

// Keeps messages short: a dump of more than 40 bytes becomes its first 37 and three dots.
std::string Describe(const json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// The reader's view of a missing key: 0 for numbers, [] for arrays, "" for texts. A key that is
// present with a value of the wrong kind is an error.
const json* Find(const json& obj, const char* key) {
    // An explicit null counts as missing. The pointer returned points into `obj`, so it is good
    // only while the parsed document lives.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// A number from `lo` to `hi` (a missing key reads as 0, which must be in range too). Checked
// before it becomes a float, so that a number beyond a float's range is refused, not infinite.
float ReadFloatIn(const Where& w, const json& obj, const char* key, const std::string& path, double lo,
                  double hi, const char* what) {
    const json* v = Find(obj, key);
    if (v && !v->is_number()) Fail(w, path, "a number is needed, found " + Describe(*v));
    const double d = v ? v->get<double>() : 0.0;
    // The range test is negated so that a NaN would fail it as well. A missing key fails here when
    // `lo` is above 0, which makes such a key required.
    if (!(d >= lo && d <= hi))
        Fail(w, path,
             fmt::format("{} must be from {} to {}, found {}", what, static_cast<float>(lo),
                         static_cast<float>(hi), v ? Describe(*v) : "none (0)"));
    return static_cast<float>(d);
}

// A fraction is cut towards zero, so 2.7 reads as 2 and -0.5 as 0. A missing key gives 0.
int ReadInt(const Where& w, const json& obj, const char* key, const std::string& path) {
    const json* v = Find(obj, key);
    if (!v) return 0;
    if (!v->is_number()) Fail(w, path, "a whole number is needed, found " + Describe(*v));
    const double d = v->get<double>();
    // The range is tested on the double because converting one that does not fit an int is
    // undefined behaviour.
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
    // Static because a reference is returned: the empty array for a missing key must still exist
    // after the call.
    static const json EMPTY = json::array();
    const json* v = Find(obj, key);
    if (!v) return EMPTY;
    if (!v->is_array()) Fail(w, path, "an array is needed, found " + Describe(*v));
    return *v;
}

// A centre on the play field.
engine::Vec2 ReadCenter(const Where& w, const json& obj, const std::string& path) {
    // A missing centre arrives as an empty array and fails the size test, so bins and belts must
    // each have one.
    const json& c = ReadArray(w, obj, "center", path);
    if (c.size() != 2 || !c[0].is_number() || !c[1].is_number())
        Fail(w, path, "a centre of two numbers [x, y] is needed, found " + Describe(c));
    const double x = c[0].get<double>(), y = c[1].get<double>();
    constexpr double HX = LevelReader::FIELD_HALF_WIDTH, HY = LevelReader::FIELD_HALF_HEIGHT;
    // The edges themselves are allowed. The test uses the doubles from the file, before they are
    // rounded to float.
    if (!(x >= -HX && x <= HX && y >= -HY && y <= HY))
        Fail(w, path,
             fmt::format("the centre {} is off the play field (x from {} to {}, y from {} to {})",
                         Describe(c), -LevelReader::FIELD_HALF_WIDTH, LevelReader::FIELD_HALF_WIDTH,
                         -LevelReader::FIELD_HALF_HEIGHT, LevelReader::FIELD_HALF_HEIGHT));
    return {static_cast<float>(x), static_cast<float>(y)};
}

// A decimal index, as the catalogue reads it (from_chars): false when it does not fit an int.
bool ParseIndex(std::string_view digits, int& out) {
    // Success also needs the parse to end at the last character, so "12x" is refused although its
    // start is a number.
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && ptr == digits.data() + digits.size();
}

// Empty text is refused, which makes an entry such as "RED_" an error.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// A type the catalogue does not have counts as 0 items, so even index 0 is then refused by the
// callers.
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
    // The first three characters alone choose the branch: a colour entry is checked just below,
    // the rest is treated as a lot-bag name.
    const BinTypes type = ModelManagerTypes::GroupToBinType(std::string_view(entry).substr(0, 3));
    if (type != BinTypes::LotBag) {
        int index = 0;
        // A bare code keeps index 0, so the colour still needs at least one catalogue item. The
        // limit of 8 characters allows four digits: "RED_0012" passes and reads as 12, "RED_00012"
        // does not.
        if (entry.size() > 3) {
            if (entry[3] != '_' || !AllDigits(std::string_view(entry).substr(4)) || entry.size() > 8)
                Fail(w, path,
                     fmt::format("\"{}\" is not a colour code followed by \"_\" and an index", entry));
            if (!ParseIndex(std::string_view(entry).substr(4), index))
                Fail(w, path, fmt::format("\"{}\": the index after \"_\" is too large", entry));
        }
        const int size = CatalogueSize(model, type);
        if (index >= size)
            Fail(w, path,
                 fmt::format("\"{}\" names {} item {}, but the {} catalogue has {} items", entry,
                             ModelManagerTypes::BinTypeName(type), index,
                             ModelManagerTypes::BinTypeName(type), size));
        return;
    }
    // The name ends at the first underscore. Without one, find returns npos and substr takes the
    // whole entry.
    const size_t sep = entry.find('_');
    const std::string name = entry.substr(0, sep);
    if (!HasLotBagItem(model, name))
        Fail(w, path, fmt::format("\"{}\" names no catalogue item (no lot-bag item \"{}\")", entry, name));
    const bool hasIndex = sep != std::string::npos;
    // For a lot-bag item that is not a coin only the form of the index is checked here; its value
    // is compared with no catalogue size.
    if (hasIndex && (!AllDigits(std::string_view(entry).substr(sep + 1)) || entry.size() - sep - 1 > 4))
        Fail(w, path, fmt::format("\"{}\": the index after \"_\" must be a decimal number", entry));
    // A coin's index refers to the colour it sweeps, so it is measured against that colour's
    // catalogue and not the lot bag's.
    if (auto colour = ModelManagerTypes::CoinNameToBinType(name)) {
        if (!hasIndex)
            Fail(w, path,
                 fmt::format("coin \"{}\" needs \"_\" and the index of the {} item its boost sweeps", entry,
                             ModelManagerTypes::BinTypeName(*colour)));
        int index = 0;
        if (!ParseIndex(std::string_view(entry).substr(sep + 1), index))
            Fail(w, path, fmt::format("\"{}\": the index after \"_\" is too large", entry));
        const int size = CatalogueSize(model, *colour);
        if (index >= size)
            Fail(w, path,
                 fmt::format("coin \"{}\" sweeps {} item {}, but the {} catalogue has {} items", entry,
                             ModelManagerTypes::BinTypeName(*colour), index,
                             ModelManagerTypes::BinTypeName(*colour), size));
    }
}

// One insertion: the text `subType` goes in at `pos`, counted from 0 in the list as the specials
// before it have left it.
struct Special {
    int pos;
    std::string subType;
};

// Inserts each special at its position in the list as it stands after the earlier insertions, in
// n log n rather than one shift of the list per special: going backwards, each special takes the
// pos-th place still free in the final list (a Fenwick tree counts the free places), and the
// entries fill the places left, in order.
void InsertSpecials(std::vector<std::string>& items, std::vector<Special> specials) {
    // Each position must lie from 0 to the item count plus the special's own index, which
    // ReadLevel checks first. The search below relies on it to end on a real place.
    if (specials.empty()) return;
    const size_t n = items.size() + specials.size();
    std::vector<int> tree(n + 1, 0);  // 1-based; every place starts free
    // Builds the tree in one pass: node i is complete when reached and adds its sum to its parent.
    // The expression i & (~i + 1) isolates the lowest set bit, so 6 gives 2 and its parent is 8.
    for (size_t i = 1; i <= n; ++i) {
        tree[i] += 1;
        if (const size_t up = i + (i & (~i + 1)); up <= n) tree[up] += tree[i];
    }
    // Becomes the largest power of two not above n, the first step of the search. n is at least 1
    // because there is a special.
    size_t top = 1;
    while (top * 2 <= n) top *= 2;
    std::vector<std::string> out(n);
    std::vector<bool> taken(n, false);
    // With items A, B and specials X at 1 then Y at 0, the result must be Y, A, X, B. Going
    // backwards, Y takes place 0; X then wants the second free place among 1, 2 and 3, which is 2.
    // A and B fill places 1 and 3. Taking the specials forwards would give X a place that Y's
    // insertion should still have moved.
    for (size_t s = specials.size(); s-- > 0;) {
        // The smallest place whose count of free places up to it is pos + 1.
        size_t at = 0;
        // How many free places are still to be counted, the wanted one included; 1 is added
        // because positions start at 0.
        int left = specials[s].pos + 1;
        for (size_t step = top; step > 0; step /= 2)
            if (at + step <= n && tree[at + step] < left) {
                // The block of `step` places holds too few free ones, so it is skipped and its
                // count taken off. At the end `at` places lie before the wanted one, which makes
                // `at` its index from 0. In the example X starts with 2 left, skips two places
                // holding one free, and stops at 2.
                at += step;
                left -= tree[at];
            }
        // Takes the place out of each node whose range covers it, so the specials still to come
        // count it as used. The tree is 1-based, hence at + 1.
        for (size_t i = at + 1; i <= n; i += i & (~i + 1)) tree[i] -= 1;
        out[at] = std::move(specials[s].subType);
        taken[at] = true;
    }
    // Each special took a different place, so exactly as many places are left as there are items,
    // and `next` cannot run past them.
    size_t next = 0;
    for (size_t i = 0; i < n; ++i)
        if (!taken[i]) out[i] = std::move(items[next++]);
    items = std::move(out);
}

// Where the nesting of arrays and objects in `text` first goes deeper than `limit`, counted
// outside strings; npos when it never does. Run before the parser builds anything, so no later
// step ever walks a value nested deeper.
size_t FindTooDeep(std::string_view text, int limit) {
    // Counts brackets without checking that they pair up; telling whether the text is valid JSON
    // is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets after it still count as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns the offset of the bracket that goes too far: with a limit of 2, "[[[" gives
            // 2.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // Unmatched closing brackets can take the count below zero; the parser refuses such
            // text afterwards.
            --depth;
        }
    }
    return std::string_view::npos;
}

// A type is read by position: three characters of group, a separator that is not checked, then one
// digit for the sign. "RED_2" is a red bin with sign 2.
Bin ReadBin(const Where& w, const json& obj, const std::string& path, const ModelManager& model) {
    if (!obj.is_object()) Fail(w, path, "a bin object is needed, found " + Describe(obj));
    Bin bin;
    bin.SetBinCenter(ReadCenter(w, obj, path + ".\"center\""));
    const std::string typePath = path + ".\"type\"";
    const std::string type = ReadText(w, obj, "type", typePath);
    bin.SetBinType(ModelManagerTypes::GroupToBinType(std::string_view(type).substr(0, 3)));
    // A type without a separator has no sign, marked by -1. That is accepted for a lot bag only,
    // since a colour bin is refused below when its index is negative.
    if (type.size() < 4) {
        bin.SetBinCurrItemIndex(-1);
    } else {
        if (type.size() < 5 || type[4] < '0' || type[4] > '9')
            Fail(w, typePath, fmt::format("\"{}\": the fifth character must be the sign's digit", type));
        // One character is read, so a sign index runs from 0 to 9; the catalogue size then limits
        // it further for colour bins.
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
    // The presence of the key decides, whatever its value, so a belt that is not over another must
    // leave the key out.
    belt.SetOverOtherBelt(obj.contains("isOver"));
    belt.SetBeltCenter(ReadCenter(w, obj, path + ".\"center\""));
    // A missing rotation reads as 0 and is accepted. A quarter turn the other way must be written
    // as -90, since 270 is refused.
    const int rot = ReadInt(w, obj, "rot", path + ".\"rot\"");
    if (rot != 0 && rot != 90 && rot != 180 && rot != -90)
        Fail(w, path + ".\"rot\"", fmt::format("rotation {} is not one of 0, 90, 180, -90", rot));
    belt.SetBeltRotation(rot);
    // The sign gives the direction, so the range runs both ways. A missing speed reads as 0, which
    // this range lets through and the minimum below refuses.
    const float speed = ReadFloatIn(w, obj, "speed", path + ".\"speed\"", -LevelReader::MAX_BELT_SPEED,
                                    LevelReader::MAX_BELT_SPEED, "the speed");
    // A belt that does not move never brings its items onto the field: the level would not end.
    if (std::abs(speed) < LevelReader::MIN_BELT_SPEED)
        Fail(w, path + ".\"speed\"",
             fmt::format("a belt must move at least {} units a second either way, found {}",
                         LevelReader::MIN_BELT_SPEED, speed));
    belt.SetBeltSpeed(speed);
    belt.SetBeltWidth(ReadFloatIn(w, obj, "width", path + ".\"width\"", LevelReader::MIN_BELT_WIDTH,
                                  LevelReader::MAX_BELT_WIDTH, "the width"));
    return belt;
}

Level ReadLevel(const Where& w, const json& obj, ModelManager& model) {
    if (!obj.is_object()) Fail(w, "(level)", "a level object is needed, found " + Describe(obj));
    Level level;
    level.SetItemsCreateInterval(
        ReadFloatIn(w, obj, "createInterval", "\"createInterval\"", LevelReader::MIN_CREATE_INTERVAL,
                    LevelReader::MAX_CREATE_INTERVAL, "the create interval (seconds)"));

    // One entry per bin in file order, repeats included: two red bins put the same type in twice.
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
    // Checked before the loop, so an oversized list is refused without copying its entries.
    if (items.size() > static_cast<size_t>(LevelReader::MAX_LEVEL_ITEMS))
        Fail(w, "\"items\"",
             fmt::format("{} entries is more than the {} a level may hold", items.size(),
                         LevelReader::MAX_LEVEL_ITEMS));
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string())
            Fail(w, fmt::format("\"items\"[{}]", i),
                 "an item entry must be a text, found " + Describe(items[i]));
        level.Items().push_back(items[i].get<std::string>());
    }
    // A value of 1 discards the listed items so that random ones replace them. They have still had
    // to pass the count and text checks above.
    if (ReadInt(w, obj, "makeRandom", "\"makeRandom\"") == 1) level.Items().clear();

    // Reached when the file lists no items or makeRandom has cleared them; numItems is not read
    // otherwise. A value of 0 or less adds none, and the level may then hold just its specials.
    if (level.Items().empty()) {
        const int numItems = ReadInt(w, obj, "numItems", "\"numItems\"");
        if (numItems > LevelReader::MAX_RANDOM_ITEMS)
            Fail(w, "\"numItems\"",
                 fmt::format("{} random items is more than the {} a level may hold", numItems,
                             LevelReader::MAX_RANDOM_ITEMS));
        // Lot-bag bins alone give no colour to draw from, so a request for random items is refused
        // before the first draw.
        if (numItems > 0) {
            bool hasColour = false;
            for (BinTypes t : level.BinTypes()) hasColour = hasColour || ModelManagerTypes::IsColour(t);
            if (!hasColour) Fail(w, "\"numItems\"", "random items need at least one colour bin in \"bins\"");
        }
        for (int i = 0; i < numItems; ++i)
            level.Items().push_back(model.GetRandomItemGroupType(level.BinTypes()));
    }

    const json& specials = ReadArray(w, obj, "specials", "\"specials\"");
    // Counts listed or random items together with the specials, so the final list keeps to the
    // same limit as the file's own.
    if (level.Items().size() + specials.size() > static_cast<size_t>(LevelReader::MAX_LEVEL_ITEMS))
        Fail(w, "\"specials\"",
             fmt::format("{} entries and {} specials is more than the {} items a level may hold",
                         level.Items().size(), specials.size(), LevelReader::MAX_LEVEL_ITEMS));
    std::vector<Special> inserts;
    inserts.reserve(specials.size());
    for (size_t i = 0; i < specials.size(); ++i) {
        const std::string path = fmt::format("\"specials\"[{}]", i);
        if (!specials[i].is_object())
            Fail(w, path, "a special object is needed, found " + Describe(specials[i]));
        const int pos = ReadInt(w, specials[i], "pos", path + ".\"pos\"");
        // The list as it stands after the earlier insertions.
        const int size = static_cast<int>(level.Items().size() + i);
        if (pos < 0 || pos > size)
            Fail(w, path + ".\"pos\"",
                 fmt::format("position {} is outside the item list (0 to {})", pos, size));
        inserts.push_back({pos, ReadText(w, specials[i], "subType", path + ".\"subType\"")});
    }
    // Runs after the loop has checked all the positions, on which its search depends.
    InsertSpecials(level.Items(), std::move(inserts));

    // Checking the final list covers listed, random and special entries alike. The index in a
    // message is therefore the one after insertion: an item listed at 2 is reported as 3 if a
    // special went in before it.
    for (size_t i = 0; i < level.Items().size(); ++i)
        CheckEntry(w, fmt::format("\"items\" (entry {} of the final list)", i), level.Items()[i], model);
    // Taken from the finished list, so it includes the specials and can differ from the file's
    // "numItems".
    level.SetNumItems(static_cast<int>(level.Items().size()));
    return level;
}

}  // namespace

std::vector<Level> LevelReader::Read(const std::string& text, const std::string& fileName,
                                     ModelManager& model) {
    // Repeats the limit that ReadFile sets on loading, because Read can also be given text
    // directly.
    if (text.size() > MAX_FILE_SIZE)
        throw Error(
            fmt::format("{}: is larger than {} bytes, far beyond any levels file", fileName, MAX_FILE_SIZE));
    // Must come before the parse: it keeps the parser, and Describe's dump later, from meeting
    // deeply nested values.
    if (const size_t at = FindTooDeep(text, MAX_DEPTH); at != std::string_view::npos)
        throw Error(fmt::format("{}: arrays and objects nested more than {} deep (at byte {})", fileName,
                                MAX_DEPTH, at));
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for any type is refused by the parser too.
        throw Error(fmt::format("{}: not valid JSON: {}", fileName, e.what()));
    }
    if (!root.is_array())
        throw Error(fmt::format("{}: the file must hold a JSON array of level objects", fileName));
    // Both fewer and more levels are refused, so later code can count on one entry for each index.
    if (root.size() != NUM_LEVEL_ENTRIES)
        throw Error(
            fmt::format("{}: holds {} levels; the game needs exactly {} (the tutorial and ten levels)",
                        fileName, root.size(), NUM_LEVEL_ENTRIES));
    std::vector<Level> levels;
    // The index in messages starts at 0, so by the order named above level 0 is the tutorial.
    for (size_t i = 0; i < root.size(); ++i)
        levels.push_back(ReadLevel(Where{fileName, static_cast<int>(i)}, root[i], model));
    return levels;
}

std::vector<Level> LevelReader::ReadFile(const std::filesystem::path& path, ModelManager& model) {
    engine::Files::ReadResult read = engine::Files::ReadRegularFile(path, MAX_FILE_SIZE);
    // Too large and not a file have messages of their own; the other failures are reported as a
    // file that cannot be read. All leave as the same Error type that Read throws, so callers need
    // to catch only one.
    if (!read.Ok()) {
        if (read.status == engine::Files::ReadResult::Status::TooLarge)
            throw Error(fmt::format("{}: {}, far beyond any levels file", path.string(), read.error));
        if (read.status == engine::Files::ReadResult::Status::NotAFile)
            throw Error(fmt::format("{}: {}", path.string(), read.error));
        throw Error(fmt::format("{}: cannot read the levels file: {}", path.string(), read.error));
    }
    // The path doubles as the file name in the messages, so errors in the content point to the
    // file that was opened.
    return Read(read.data, path.string(), model);
}

}  // namespace game
