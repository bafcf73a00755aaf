// The level file: the reader's JSON rules, random entries and specials, the refusal of malformed files
// with one message naming file, level and key, and the game's own eleven levels.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "ModelFixture.h"
#include "engine/core/Random.h"
#include "game/model/LevelReader.h"

using namespace game;

using BinTypes = ModelManager::BinTypes;
using json = nlohmann::json;

namespace {
// A file of eleven levels whose level `index` is `level`; the others are a plain filler level.
std::string FileWith(const json& level, int index = 1) {
    // The filler uses values the reader accepts, so when a read throws, the cause is the level
    // under test and not one of its neighbours.
    const json filler = json::parse(R"({"createInterval": 2, "bins": [{"center": [-3, -6], "type": "RED_0"}],
                                        "belts": [{"center": [0, 0], "rot": 0, "speed": -1, "width": 2.6}],
                                        "items": ["RED_0"]})");
    json file = json::array();
    // With the default index 1, `level` stands second in the file, between fillers 0 and 2 to 10.
    // The tests rely on this when they take element [1] of the result and look for "level 1" in
    // messages.
    for (int i = 0; i < LevelReader::NUM_LEVEL_ENTRIES; ++i) file.push_back(i == index ? level : filler);
    return file.dump();
}
}  // namespace

class LevelReaderTest : public ModelFixture {
  protected:
    // The base SetUp has to run first: it points the asset root at the test catalogue, which
    // BuildCatalogue then loads. The reader checks item names against that catalogue, so without
    // this order names like "RED_0" could not be resolved.
    void SetUp() override {
        ModelFixture::SetUp();
        BuildCatalogue();
    }
    // The text goes through json::parse before the reader sees it, so it must be well-formed JSON;
    // broken syntax would throw the parser's own exception here. The level is returned by value
    // because the list it comes from is a temporary.
    Level ReadOne(const std::string& levelJson) {
        return LevelReader::Read(FileWith(json::parse(levelJson)), "test.json", m_model)[1];
    }
};

TEST_F(LevelReaderTest, ReadsTheDocumentedExample) {
    const Level level = ReadOne(R"({ "createInterval": 1.5,
        "bins":  [ { "center": [-3, -6], "type": "RED_0" }, { "center": [0, -6],  "type": "GRN_2" },
                   { "center": [3, -6],  "type": "LOT" } ],
        "belts": [ { "center": [0, 3], "rot": 90, "speed": 2.5, "width": 3 } ],
        "items": [ "RED_0", "GRN_2", "RED_1", "GRN_0" ],
        "specials": [ { "pos": 2, "subType": "Diamond" }, { "pos": 4, "subType": "RedCoin_1" } ] })");
    // Exact comparison is fine here and for the belt below: 1.5, 2.5 and 3 have exact binary
    // forms, so converting them to float loses nothing.
    EXPECT_EQ(level.ItemsCreateInterval(), 1.5f);
    // Each special is inserted into the list as the earlier ones left it. Diamond at 2 gives
    // RED_0, GRN_2, Diamond, RED_1, GRN_0; RedCoin_1 at 4 then counts Diamond too and lands just
    // before GRN_0.
    EXPECT_EQ(level.Items(),
              (std::vector<std::string>{"RED_0", "GRN_2", "Diamond", "RED_1", "RedCoin_1", "GRN_0"}));
    EXPECT_EQ(level.NumItems(), 6);
    EXPECT_EQ(level.BinTypes(), (std::vector<BinTypes>{BinTypes::Red, BinTypes::Green, BinTypes::LotBag}));
    ASSERT_EQ(level.Bins().size(), 3u);
    EXPECT_EQ(level.Bins()[1].BinCenter(), engine::Vec2(0, -6));
    // The number after the colour code is the index of the item the bin asks for, so "GRN_2" gives
    // 2. A lot bag asks for no particular item and holds -1.
    EXPECT_EQ(level.Bins()[1].BinCurrItemIndex(), 2);
    EXPECT_EQ(level.Bins()[2].BinCurrItemIndex(), -1);
    ASSERT_EQ(level.Belts().size(), 1u);
    const Belt& belt = level.Belts()[0];
    EXPECT_EQ(belt.BeltCenter(), engine::Vec2(0, 3));
    EXPECT_EQ(belt.BeltRotation(), 90);
    EXPECT_EQ(belt.BeltSpeed(), 2.5f);
    EXPECT_EQ(belt.BeltWidth(), 3.0f);
    EXPECT_FALSE(belt.OverOtherBelt());
    // The fields the reader leaves alone.
    EXPECT_EQ(level.MakeRandom(), 0);
    EXPECT_EQ(level.MaxScore(), 0);
    // The file did list two specials, but they have been merged into Items(); this separate list
    // stays empty, so code that wants the specials must look among the items.
    EXPECT_TRUE(level.Specials().empty());
}

TEST_F(LevelReaderTest, RandomEntriesAndSpecials) {
    // These bins are shared by all the cases. Red and yellow are the only colours beside the lot
    // bag, which is why a random entry may be just "RED" or "YEL".
    const char* bins = R"("bins": [{"center": [-3, -6], "type": "RED_0"}, {"center": [3, -6], "type": "LOT"},
                                    {"center": [3, -2], "type": "YEL_1"}])";
    struct Case {
        std::string rest;
        std::vector<std::string> expected;  // "*" stands for any random colour entry of the level
    };
    // The two-specials case runs like this: Diamond at 1 gives RED_0, Diamond, RED_1; Pearls at 1
    // pushes Diamond back, giving four entries; position 4 then equals the size, so GreenCoin_1 is
    // appended.
    const Case cases[] = {
        // makeRandom 1 discards the list and makes numItems random entries.
        {R"("items": ["GRN_0", "GRN_1"], "makeRandom": 1, "numItems": 4)", {"*", "*", "*", "*"}},
        // Any other value keeps the list and ignores numItems.
        {R"("items": ["GRN_0", "GRN_1"], "makeRandom": 2, "numItems": 4)", {"GRN_0", "GRN_1"}},
        {R"("items": ["GRN_0"], "numItems": 4)", {"GRN_0"}},
        // No items and no numItems: only the specials.
        {R"("specials": [{"pos": 0, "subType": "Pearls"}])", {"Pearls"}},
        // Two specials at one position: the later one stands first; pos at the end appends.
        {R"("items": ["RED_0", "RED_1"], "specials": [{"pos": 1, "subType": "Diamond"},
             {"pos": 1, "subType": "Pearls"}, {"pos": 4, "subType": "GreenCoin_1"}])",
         {"RED_0", "Pearls", "Diamond", "RED_1", "GreenCoin_1"}},
        // Specials go into random lists too.
        {R"("makeRandom": 1, "numItems": 2, "specials": [{"pos": 1, "subType": "SilverBar"}])",
         {"*", "SilverBar", "*"}},
    };
    for (const Case& c : cases) {
        const Level level = ReadOne(std::string(R"({"createInterval": 2, )") + bins + ", " + c.rest + "}");
        // This has to be an ASSERT: the loop below indexes Items() by the expected length, and a
        // shorter list would be read past its end.
        ASSERT_EQ(level.Items().size(), c.expected.size()) << c.rest;
        EXPECT_EQ(level.NumItems(), static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            // A random entry is the bare colour code without an index, unlike a listed item such
            // as "RED_0". The level therefore fixes the colour only, not the item.
            if (c.expected[i] == "*")
                EXPECT_TRUE(level.Items()[i] == "RED" || level.Items()[i] == "YEL") << level.Items()[i];
            else
                EXPECT_EQ(level.Items()[i], c.expected[i]) << c.rest;
        }
    }
}

TEST_F(LevelReaderTest, RandomGenerationTakesTheLotBagOutOfTheLevelsBinTypes) {
    // The random picks work on the level's own bin-type list, which keeps the change.
    const Level level = ReadOne(R"({"createInterval": 2, "makeRandom": 1, "numItems": 3,
        "bins": [{"center": [-3, -6], "type": "RED_0"}, {"center": [3, -6], "type": "LOT"},
                 {"center": [3, -2], "type": "YEL_1"}]})");
    // Drawing a random colour takes the lot bag out of the list it is given, and that list is the
    // level's own. Only BinTypes() shrinks: all three bins are still in Bins(), so the two lists
    // no longer match position by position.
    EXPECT_EQ(level.BinTypes(), (std::vector<BinTypes>{BinTypes::Red, BinTypes::Yellow}));
    EXPECT_EQ(level.Bins().size(), 3u);
    const Level plain = ReadOne(R"({"createInterval": 2, "items": ["RED_0"],
        "bins": [{"center": [-3, -6], "type": "RED_0"}, {"center": [3, -6], "type": "LOT"}]})");
    // With a fixed item list nothing is drawn, so the lot bag keeps its place among the types.
    EXPECT_EQ(plain.BinTypes(), (std::vector<BinTypes>{BinTypes::Red, BinTypes::LotBag}));
}

TEST_F(LevelReaderTest, BinTypesAndBelts) {
    // The bin types test how loosely the text is read: "YEL-3" works like "YEL_3", so the fourth
    // character is not checked, and a code that names no colour, such as "ABC" or "Dia", becomes a
    // lot bag instead of an error.
    const Level level = ReadOne(R"({"createInterval": 2,
        "bins": [{"center": [0, 0], "type": "YEL_7"}, {"center": [1, 0], "type": "YEL-3"},
                 {"center": [2, 0], "type": "LOT"}, {"center": [3, 0], "type": "ABC"},
                 {"center": [4, 0], "type": "Dia"}],
        "belts": [{"center": [0, 0], "rot": -90, "speed": 1, "width": 2, "isOver": false},
                  {"center": [0, 0], "rot": 180, "speed": -1, "width": 2, "isOver": 0},
                  {"center": [0, 0], "speed": -1, "width": 2}],
        "items": ["YEL_7", "YEL", "Mystery_3"]})");
    // Expected type and item index, bin by bin. The three bins that end up as lot bags, including
    // the two with unknown codes, have index -1.
    const std::pair<BinTypes, int> bins[] = {{BinTypes::Yellow, 7},
                                             {BinTypes::Yellow, 3},
                                             {BinTypes::LotBag, -1},
                                             {BinTypes::LotBag, -1},
                                             {BinTypes::LotBag, -1}};
    // Unknown codes repeat the lot-bag type without being refused, whereas two bins of one colour
    // are an error, as the test of malformed files shows.
    ASSERT_EQ(level.Bins().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(level.Bins()[i].BinType(), bins[i].first) << i;
        EXPECT_EQ(level.Bins()[i].BinCurrItemIndex(), bins[i].second) << i;
    }
    ASSERT_EQ(level.Belts().size(), 3u);
    EXPECT_TRUE(level.Belts()[0].OverOtherBelt());  // present at all means over, even false
    EXPECT_TRUE(level.Belts()[1].OverOtherBelt());
    EXPECT_FALSE(level.Belts()[2].OverOtherBelt());
    EXPECT_EQ(level.Belts()[2].BeltRotation(), 0);  // a missing number reads as 0
}

TEST_F(LevelReaderTest, MalformedFilesAreRefusedNamingLevelAndKey) {
    struct Case {
        const char* level;      // the level object at index 1
        // For a nested value this is the path as the reader writes it: quoted key, index in
        // brackets, quoted inner key, as in "bins"[1]."type" for the second bin.
        const char* inMessage;  // text the message must hold besides file and level
    };
    // Each entry is valid JSON, so it is the reader's rules that refuse it and not the parser.
    // "bins", "belts" and "items" may be left out, which keeps the entries short. Note that
    // numItems is held to its limit even without makeRandom, where it otherwise has no effect, and
    // that with makeRandom a level whose only bin is a lot bag has no colour to draw from.
    const Case cases[] = {
        {R"({"createInterval": 0, "items": ["RED_0"]})", "\"createInterval\""},
        {R"({"items": ["RED_0"]})", "\"createInterval\""},
        {R"({"createInterval": -1})", "\"createInterval\""},
        {R"({"createInterval": "fast"})", "\"createInterval\""},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "RED"}]})", "\"bins\"[0].\"type\""},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "RED_"}]})", "\"bins\"[0].\"type\""},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "GRN_x"}]})", "\"bins\"[0].\"type\""},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "RED_0"}, {"center": [0, 0], "type": "RED_5"}]})",
         "\"bins\"[1].\"type\""},
        {R"({"createInterval": 2, "bins": [{"center": [1], "type": "RED_0"}]})", "\"bins\"[0].\"center\""},
        {R"({"createInterval": 2, "bins": [{"type": "RED_0"}]})", "\"bins\"[0].\"center\""},
        {R"({"createInterval": 2, "bins": [{"center": ["a", 2], "type": "RED_0"}]})",
         "\"bins\"[0].\"center\""},
        {R"({"createInterval": 2, "belts": [{"center": [0, 0], "rot": 45}]})", "\"belts\"[0].\"rot\""},
        {R"({"createInterval": 2, "belts": [{"center": [0, 0, 1], "rot": 0}]})", "\"belts\"[0].\"center\""},
        {R"({"createInterval": 2, "items": ["RED_0"], "specials": [{"pos": 2, "subType": "Diamond"}]})",
         "\"specials\"[0].\"pos\""},
        {R"({"createInterval": 2, "items": ["RED_0"], "specials": [{"pos": -1, "subType": "Diamond"}]})",
         "\"specials\"[0].\"pos\""},
        {R"({"createInterval": 2, "items": ["RED_3"]})", "RED_3"},  // beyond the red folder
        {R"({"createInterval": 2, "items": ["RED_1x"]})", "RED_1x"},
        {R"({"createInterval": 2, "items": ["PUR"]})", "PUR"},  // the purple folder is empty
        {R"({"createInterval": 2, "items": ["Unicorn"]})", "Unicorn"},
        {R"({"createInterval": 2, "items": ["RedCoin"]})", "RedCoin"},      // a coin needs its index
        {R"({"createInterval": 2, "items": ["RedCoin_3"]})", "RedCoin_3"},  // red has items 0-2
        {R"({"createInterval": 2, "items": ["Diamond_a"]})", "Diamond_a"},
        {R"({"createInterval": 2, "items": [""]})", "\"items\""},
        {R"({"createInterval": 2, "items": [7]})", "\"items\"[0]"},
        {R"({"createInterval": 2, "specials": [{"pos": 0, "subType": "RED_9"}]})", "RED_9"},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "LOT"}], "makeRandom": 1, "numItems": 3})",
         "\"numItems\""},
        {R"({"createInterval": 2, "bins": [{"center": [0, 0], "type": "RED_0"}], "numItems": 100000000})",
         "\"numItems\""},
        {R"({"createInterval": 2, "bins": {"center": [0, 0]}})", "\"bins\""},
        {R"([1, 2])", "level 1"},
    };
    for (const Case& c : cases) {
        // A try block is used instead of EXPECT_THROW because the text of the error is checked
        // too. Only LevelReader::Error is caught; an exception of another type, say from the JSON
        // library, would leave the test and fail it.
        try {
            LevelReader::Read(FileWith(json::parse(c.level)), "some/levels.json", m_model);
            ADD_FAILURE() << "accepted: " << c.level;
        } catch (const LevelReader::Error& e) {
            const std::string message = e.what();
            // The file name passed to Read serves only to label the error here; no such file has
            // to exist, since the text itself is the first argument.
            EXPECT_NE(message.find("some/levels.json: level 1"), std::string::npos) << message;
            EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        }
    }
}

TEST_F(LevelReaderTest, TheFileMustBeAnArrayOfElevenLevels) {
    const json level = json::parse(R"({"createInterval": 2, "items": ["RED_0"]})");
    json ten = json::array(), twelve = json::array();
    // Ten and twelve lie on either side of the required eleven. The level itself is valid, so the
    // count alone is wrong.
    for (int i = 0; i < 10; ++i) ten.push_back(level);
    for (int i = 0; i < 12; ++i) twelve.push_back(level);
    // The remaining texts are an object instead of an array, a truncated file, an empty file,
    // 200,000 unclosed brackets and a number out of range. The parser's failures must also surface
    // as LevelReader::Error, so callers need to catch only that type.
    for (const std::string& text :
         {ten.dump(), twelve.dump(), std::string("{}"), std::string("[{\"createInterval\": 2,"),
          std::string(""), std::string(200000, '['),
          // A number no type can hold (found by the fuzzer: the parser refuses it as out of range).
          std::string("[3333300000000000000E0000000003703744458602]")}) {
        // The message shows just the first 40 characters, as one of the texts is 200,000 bytes
        // long.
        EXPECT_THROW(LevelReader::Read(text, "levels.json", m_model), LevelReader::Error)
            << text.substr(0, 40);
    }
}

TEST_F(LevelReaderTest, NumbersMustBeOnesALevelCanBePlayedWith) {
    // A level with one bin and one belt, with one key changed; "ok" marks the edges still taken.
    auto level = [](const std::string& interval, const std::string& bin, const std::string& belt) {
        // `bin` is only the centre, while `belt` is a run of key-value pairs, so that a case can
        // leave a key out altogether, as the one with the missing width does.
        return "{\"createInterval\": " + interval + ", \"bins\": [{\"center\": " + bin +
               ", \"type\": \"RED_0\"}], \"belts\": [{\"rot\": 0, " + belt + "}], \"items\": [\"RED_0\"]}";
    };
    // Values the reader accepts. Each case replaces one of the parts, so a refusal can be pinned
    // to the key that was changed.
    const std::string bin = "[-3, -6]", belt = "\"center\": [0, 0], \"speed\": -1, \"width\": 2.6";
    struct Case {
        std::string level;
        const char* key;  // empty: accepted
    };
    // The cases sit close to both ends of each range. Intervals of 0.25 and 30 pass, 0.2 and 31 do
    // not; centres pass at 5.4 across and 8.1 up or down; widths pass at 0.5 and 10.8. Speed may
    // have either sign and is judged by its size: 0.15 and -10.8 pass, while 0, -0.1 and 11 fail.
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {level("0.25", bin, belt), ""},
        {level("30", bin, belt), ""},
        {level("0.2", bin, belt), "\"createInterval\""},
        {level("31", bin, belt), "\"createInterval\""},
        {level("1e6", bin, belt), "\"createInterval\""},
        {level("2", "[5.4, -8.1]", belt), ""},
        {level("2", "[-5.4, 8.1]", belt), ""},
        {level("2", "[5.5, 0]", belt), "\"bins\"[0].\"center\""},
        {level("2", "[0, -8.2]", belt), "\"bins\"[0].\"center\""},
        {level("2", "[1e39, 0]", belt), "\"bins\"[0].\"center\""},  // infinite as a float
        {level("2", bin, "\"center\": [0, 9], \"speed\": -1, \"width\": 2.6"), "\"belts\"[0].\"center\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1, \"width\": 0.5"), ""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1, \"width\": 10.8"), ""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1, \"width\": 0.4"), "\"belts\"[0].\"width\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1, \"width\": 1e39"), "\"belts\"[0].\"width\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1"), "\"belts\"[0].\"width\""},  // 0 when missing
        {level("2", bin, "\"center\": [0, 0], \"speed\": 0.15, \"width\": 2"), ""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -10.8, \"width\": 2"), ""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": 0, \"width\": 2"), "\"belts\"[0].\"speed\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -0.1, \"width\": 2"), "\"belts\"[0].\"speed\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": 11, \"width\": 2"), "\"belts\"[0].\"speed\""},
        {level("2", bin, "\"center\": [0, 0], \"speed\": -1e39, \"width\": 2"), "\"belts\"[0].\"speed\""},
    };
    for (const Case& c : cases) {
        try {
            LevelReader::Read(FileWith(json::parse(c.level)), "levels.json", m_model);
            // Reached only when the level was accepted, which is right just for the cases with an
            // empty key.
            EXPECT_STREQ(c.key, "") << "accepted: " << c.level;
        } catch (const LevelReader::Error& e) {
            const std::string message = e.what();
            // The opposite check: a refusal is wrong for a case with an empty key, and the message
            // then tells which rule caught it.
            EXPECT_NE(c.key[0], '\0') << message;
            if (c.key[0]) {
                // The words "level 1, key " are matched together with the path, so the error must
                // blame this very key and not merely mention it somewhere.
                EXPECT_NE(message.find(std::string("level 1, key ") + c.key), std::string::npos) << message;
            }
        }
    }
}

TEST_F(LevelReaderTest, SpecialsLandWhereOneInsertionAfterAnotherPutsThem) {
    // Against the plain way: insert each special into the list as it stands.
    engine::Random::Seed(7);
    for (int round = 0; round < 40; ++round) {
        // There may be no plain entries at all, in which case the first special has to go at
        // position 0, but there is always at least one special.
        const int entries = engine::Random::Range(0, 30), count = engine::Random::Range(1, 30);
        json items = json::array(), specials = json::array();
        std::vector<std::string> expected;
        for (int i = 0; i < entries; ++i) {
            // i % 3 keeps to RED_0, RED_1 and RED_2, the three red items in the test catalogue;
            // RED_3 would be refused.
            items.push_back("RED_" + std::to_string(i % 3));
            expected.push_back(items.back());
        }
        for (int k = 0; k < count; ++k) {
            // The range grows with the list, since a position counts the specials already
            // inserted. The + 1 lets the position equal the size, which means append; Range must
            // leave out its upper bound, or the insert below would go past the end.
            const int pos = engine::Random::Range(0, static_cast<int>(expected.size()) + 1);
            // Odd k gives Diamond; even k gives a green coin with index 0, 2, 1 and so on, all
            // within the three green items of the catalogue.
            const std::string subType = k % 2 ? "Diamond" : "GreenCoin_" + std::to_string(k % 3);
            // The order in the file matters: `expected` takes the same specials in the same order,
            // and swapping two of them could change the result.
            specials.push_back({{"pos", pos}, {"subType", subType}});
            expected.insert(expected.begin() + pos, subType);
        }
        const json l = {{"createInterval", 2}, {"items", items}, {"specials", specials}};
        EXPECT_EQ(LevelReader::Read(FileWith(l), "levels.json", m_model)[1].Items(), expected) << l.dump();
    }
    // A level holds 10,000 items at most, specials included.
    json many = json::parse(R"({"createInterval": 2, "items": ["RED_0"]})");
    // The one plain item stays, so with MAX_LEVEL_ITEMS specials the total is 10,001, one over the
    // limit.
    many["specials"] = json::array();
    for (int i = 0; i < LevelReader::MAX_LEVEL_ITEMS; ++i)
        many["specials"].push_back({{"pos", 0}, {"subType", "Pearls"}});
    EXPECT_THROW(LevelReader::Read(FileWith(many), "levels.json", m_model), LevelReader::Error);
    // Dropping one special brings the total to exactly 10,000, which is still accepted. All of
    // them go in at position 0, the spot where a plain insertion has to move the most entries.
    many["specials"].erase(0);
    EXPECT_EQ(LevelReader::Read(FileWith(many), "levels.json", m_model)[1].NumItems(),
              LevelReader::MAX_LEVEL_ITEMS);
}

TEST_F(LevelReaderTest, DeepNestingAndHugeFilesAreRefusedBeforeTheyAreBuilt) {
    // Unknown keys are not read, but they are nested all the same: the file, the level, then these.
    auto nested = [](int depth) {
        // The brackets are put into the finished text in place of a marker, so no JSON value of
        // that depth is ever built or written by the test itself.
        json l = json::parse(R"({"createInterval": 2, "items": ["RED_0"]})");
        l["notes"] = "X";
        std::string text = FileWith(l);
        // The 3 is the length of the marker with its quotes. Opening and closing brackets balance,
        // so the text stays valid JSON and only its depth can be objected to.
        return text.replace(text.find("\"X\""), 3, std::string(depth, '[') + std::string(depth, ']'));
    };
    // The file's array and the level object already use two levels, so MAX_DEPTH - 2 more reach
    // the limit exactly. With the limit of 10 that the message names, 8 brackets pass and 9 do
    // not.
    EXPECT_NO_THROW(LevelReader::Read(nested(LevelReader::MAX_DEPTH - 2), "levels.json", m_model));
    // One step beyond the limit, then far beyond it inside an unread key, and last as the whole
    // file without any level around it.
    for (const std::string& text : {nested(LevelReader::MAX_DEPTH - 1), nested(100000),
                                    std::string(100000, '[') + std::string(100000, ']')}) {
        try {
            LevelReader::Read(text, "levels.json", m_model);
            ADD_FAILURE() << "accepted " << text.size() << " bytes";
        } catch (const LevelReader::Error& e) {
            EXPECT_NE(std::string(e.what()).find("nested more than 10 deep"), std::string::npos) << e.what();
        }
    }
    // Brackets inside texts are only text.
    json l = json::parse(R"({"createInterval": 2, "items": ["RED_0"], "notes": "[[[[[[[[[[[[[[[[\\\"[["})");
    // The note holds more brackets than the depth limit, and an escaped backslash followed by an
    // escaped quote. Whatever counts the depth must follow both escapes; taking that quote for the
    // end of the text would make it count the brackets after it.
    EXPECT_NO_THROW(LevelReader::Read(FileWith(l), "levels.json", m_model));

    std::string huge = FileWith(json::parse(R"({"createInterval": 2, "items": ["RED_0"]})"));
    // Blanks after the last bracket are legal JSON, so the padded file is still a valid one and
    // its size is the only ground for refusing it.
    huge.resize(LevelReader::MAX_FILE_SIZE + 1, ' ');
    try {
        LevelReader::Read(huge, "levels.json", m_model);
        ADD_FAILURE() << "a file beyond the limit was read";
    } catch (const LevelReader::Error& e) {
        EXPECT_NE(std::string(e.what()).find("is larger than"), std::string::npos) << e.what();
    }

    // Read from a file: only regular files, and nothing is read from a pipe or a device.
    const std::filesystem::path fifo = m_data.Path() / "fifo";
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A reader that opened the file before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never comes to an end, so reading until the end of the file would not finish
    // either. A missing file gets a message of its own, apart from the wrong kinds.
    const std::pair<std::filesystem::path, const char*> files[] = {
        {m_data.Path(), "is a folder"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {m_data.Path() / "none.json", "cannot read the levels file"},
    };
    for (const auto& [file, why] : files) {
        try {
            LevelReader::ReadFile(file, m_model);
            ADD_FAILURE() << file;
        } catch (const LevelReader::Error& e) {
            // rfind with start position 0 can match only at the very beginning, so this tests that
            // the message starts with the path and a colon.
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}
