// The shared records: defaults, the user's highest open level, the bin and boost conversions and the
// belt's entry point and velocity.
#include <gtest/gtest.h>

#include "game/core/Belt.h"
#include "game/core/Boost.h"
#include "game/core/GarbageItem.h"
#include "game/core/Level.h"
#include "game/core/ModelManagerTypes.h"
#include "game/core/User.h"

using namespace game;

using BinTypes = ModelManagerTypes::BinTypes;
using BoostTypes = Boost::BoostTypes;

// Each test builds plain records directly, with no scene or saved game, and checks what their
// accessors and static conversions return. The user and belt tests set state through the records'
// own accessors and then read back a value worked out from it. The conversion tests run tables of
// inputs, including ones that must not match. Records and tables are local to their test, so no
// test depends on another or on the order they run in.
TEST(UserRecord, FreshUserHasNoProgressAndEmptySlots) {
    const User u;
    EXPECT_EQ(u.LevelScores().size(), 11u);
    EXPECT_EQ(u.LevelStars().size(), 11u);
    for (int v : u.LevelScores()) EXPECT_EQ(v, 0);
    for (int v : u.LevelStars()) EXPECT_EQ(v, 0);
    ASSERT_EQ(u.Powerups().size(), 5u);
    // An empty slot is -1 because 0 is a real boost type: the level journal's test puts a red
    // boost in the tray by storing 0 here.
    for (int v : u.Powerups()) EXPECT_EQ(v, -1);
    for (int v : u.PowerupsIndex()) EXPECT_EQ(v, -1);
    EXPECT_EQ(u.CurrCoins(), 0);
    EXPECT_EQ(u.CurrPotion(), 0.0f);
    // No progress has to be -1, since 0 is the result when only the tutorial has a score.
    EXPECT_EQ(u.GetHighestOpenLevel(), -1);
}

TEST(UserRecord, HighestOpenLevelScansPastGaps) {
    struct Case {
        std::vector<std::pair<int, int>> scores;  // (level index, score)
        int expected;
    };
    const Case cases[] = {
        {{{1, 500}, {3, 12000}}, 3},  // gaps do not stop the scan
        {{{10, 1}}, 10},
        {{{0, 1}}, 0},            // the tutorial counts like any index
        {{{2, 1}, {5, -40}}, 2},  // only scores of at least 1 open a level
        {{{4, 0}}, -1},
    };
    for (const Case& c : cases) {
        // A new user for each case keeps scores from leaking into the next. The indices must stay
        // within 0 to 10, as the list holds 11 scores.
        User u;
        for (auto [i, s] : c.scores) u.LevelScores()[i] = s;
        EXPECT_EQ(u.GetHighestOpenLevel(), c.expected);
    }
}

TEST(Records, ConstructorsKeepTheirDefaults) {
    const Boost boost(BoostTypes::Yellow, 4);
    EXPECT_EQ(boost.BoostType(), BoostTypes::Yellow);
    EXPECT_EQ(boost.BoostItemInternalIndex(), 4);
    EXPECT_EQ(GarbageItem().SpecialValue(), -1);

    const Level level;
    EXPECT_TRUE(level.Bins().empty());
    EXPECT_TRUE(level.Belts().empty());
    EXPECT_TRUE(level.Items().empty());
    EXPECT_TRUE(level.Specials().empty());
    EXPECT_TRUE(level.BinTypes().empty());
    // Plain numbers have no value of their own in C++, so these hold only while Level initialises
    // them itself.
    EXPECT_EQ(level.NumItems(), 0);
    EXPECT_EQ(level.MaxScore(), 0);
    EXPECT_EQ(level.ItemsCreateInterval(), 0.0f);

    const Belt belt;
    EXPECT_FALSE(belt.OverOtherBelt());
    EXPECT_EQ(belt.BeltSpeed(), 0.0f);
}

TEST(BinTypeConversions, GroupCodes) {
    const std::pair<const char*, BinTypes> cases[] = {
        {"RED", BinTypes::Red},    {"GRN", BinTypes::Green},   {"ORN", BinTypes::Orange},
        {"YEL", BinTypes::Yellow}, {"PUR", BinTypes::Purple},  {"LOT", BinTypes::LotBag},
        {"Dia", BinTypes::LotBag}, {"red", BinTypes::LotBag},  {"RED_0", BinTypes::LotBag},
        {"", BinTypes::LotBag},    {"GRNX", BinTypes::LotBag},
    };
    // The match is on the whole code and is case-sensitive; anything else, even an empty code,
    // falls back to LotBag. Getting LotBag therefore does not tell a caller that the code was
    // known.
    for (auto [code, type] : cases) EXPECT_EQ(ModelManagerTypes::GroupToBinType(code), type) << code;
    // The cast relies on the bin types being numbered from 0 without gaps up to NUM_BIN_TYPES.
    for (int t = 0; t < ModelManagerTypes::NUM_BIN_TYPES; ++t) {
        const auto type = static_cast<BinTypes>(t);
        EXPECT_EQ(ModelManagerTypes::GroupToBinType(ModelManagerTypes::BinTypeToGroup(type)), type);
    }
    EXPECT_EQ(ModelManagerTypes::BinTypeName(BinTypes::LotBag), "LotBag");
    EXPECT_EQ(ModelManagerTypes::BinTypeName(BinTypes::Orange), "Orange");
}

TEST(BoostConversions, BoostToBinAndCoinNames) {
    const std::pair<BoostTypes, BinTypes> toBin[] = {
        {BoostTypes::Red, BinTypes::Red},         {BoostTypes::Green, BinTypes::Green},
        {BoostTypes::Orange, BinTypes::Orange},   {BoostTypes::Yellow, BinTypes::Yellow},
        {BoostTypes::Purple, BinTypes::Purple},   {BoostTypes::BreakMachine, BinTypes::LotBag},
        {BoostTypes::WildCard, BinTypes::LotBag},
    };
    // The two boosts without a colour of their own share the LotBag bin.
    for (auto [boost, bin] : toBin) EXPECT_EQ(Boost::ToBinType(boost), bin);

    const std::tuple<const char*, BoostTypes, BinTypes> coins[] = {
        {"RedCoin", BoostTypes::Red, BinTypes::Red},
        {"GreenCoin", BoostTypes::Green, BinTypes::Green},
        {"OrangeCoin", BoostTypes::Orange, BinTypes::Orange},
        {"YellowCoin", BoostTypes::Yellow, BinTypes::Yellow},
        {"PurpleCoin", BoostTypes::Purple, BinTypes::Purple},
    };
    for (auto [name, boost, bin] : coins) {
        EXPECT_EQ(Boost::CoinNameToBoostType(name), boost) << name;
        EXPECT_EQ(ModelManagerTypes::CoinNameToBinType(name), bin) << name;
    }
    // Unlike group codes, an unknown coin name gives no value instead of a fallback, so callers
    // must check before using the result. A bare colour, a bare "Coin" and a different case all
    // count as unknown.
    for (const char* notCoin : {"Diamond", "Coin", "Red", "", "redCoin"}) {
        EXPECT_FALSE(Boost::CoinNameToBoostType(notCoin).has_value()) << notCoin;
        EXPECT_FALSE(ModelManagerTypes::CoinNameToBinType(notCoin).has_value()) << notCoin;
    }
}

TEST(BeltRecord, EntryPointAndVelocityFollowTheRotation) {
    struct Case {
        int rot;
        engine::Vec2 speed, start;
    };
    // Centre (1, -2), speed -3.
    const Case cases[] = {
        {0, {0, -3}, {1, (-2 + 8.1f) + 0.5f}},
        {90, {-3, 0}, {(1 - 5.4f) - 0.5f, -2}},
        {180, {0, 3}, {1, (-2 - 8.1f) - 0.5f}},
        {-90, {3, 0}, {(1 + 5.4f) + 0.5f, -2}},
        {45, {0, 0}, {0, 0}},
        {270, {0, 0}, {0, 0}},
    };
    // At rotation 0 the item enters at y = -2 + 8.1 + 0.5 = 6.6 and moves at -3 in y, down towards
    // the centre; at 90 it enters at x = 1 - 5.4 - 0.5 = -4.9. Only 0, 90, 180 and -90 are
    // handled: 270 is not wrapped round to -90 and gives zero vectors, as 45 does. The brackets in
    // the table fix the order of the float sums, because regrouping can change the last bit.
    for (const Case& c : cases) {
        Belt belt;
        belt.SetBeltCenter({1, -2});
        belt.SetBeltSpeed(-3);
        belt.SetBeltRotation(c.rot);
        // GetBeltSpeed is the velocity vector derived from the rotation, while BeltSpeed is the
        // plain signed number.
        EXPECT_EQ(belt.GetBeltSpeed(), c.speed) << c.rot;
        EXPECT_EQ(belt.GetMyStartPoint(), c.start) << c.rot;
    }
}
