// The game's own eleven levels, read with the game's catalogue: every level fits the play field
// (no belt over a bin, items enter the field), every item it carries has its bin, coins sweep items
// the level uses, and the levels make a progression from the tutorial to all six bins and three belts.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "game/core/Boost.h"
#include "game/model/ModelManager.h"

using namespace game;

using BinTypes = ModelManager::BinTypes;

namespace {

// What the 16:9 reference screen shows: 10.8 by 19.2 units around the origin.
constexpr float VIEW_HALF_WIDTH = 5.4f, VIEW_HALF_HEIGHT = 9.6f;
// A vertical belt's surface is 17.2 long, a horizontal one 10.8; the shadow lies 0.5 to one side.
constexpr float VERTICAL_HALF_LENGTH = 8.6f, HORIZONTAL_HALF_LENGTH = 5.4f, SHADOW_OFFSET = 0.5f;

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

bool IsVertical(const Belt& b) {
    return b.BeltRotation() == 0 || b.BeltRotation() == 180;
}

// The belt's surface with its shadow.
Box BeltBox(const Belt& b) {
    const engine::Vec2 c = b.BeltCenter();
    const float w = b.BeltWidth() / 2;
    if (IsVertical(b))
        return {c.x - w - SHADOW_OFFSET, c.y - VERTICAL_HALF_LENGTH, c.x + w + SHADOW_OFFSET,
                c.y + VERTICAL_HALF_LENGTH};
    return {c.x - HORIZONTAL_HALF_LENGTH, c.y - w - SHADOW_OFFSET, c.x + HORIZONTAL_HALF_LENGTH,
            c.y + w + SHADOW_OFFSET};
}

class LevelContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Random::Seed(7);
        m_model.BuildSpeicalItemsDictionary();
        m_model.BuildDataModel();
        m_model.BuildLevelsModel();
        m_raw = nlohmann::json::parse(engine::Assets::LoadText("Data/levels.json"));
        const engine::Vec2 bin = engine::SpriteAssets::Load("Sprites/Field/bin_red")->WorldSize();
        const engine::Vec2 bag = engine::SpriteAssets::Load("Sprites/Field/lot_bag")->WorldSize();
        m_binHalf = {bin.x / 2, bin.y / 2};
        m_bagHalf = {bag.x / 2, bag.y / 2};
    }

    Box BinBox(const Bin& b) const {
        const engine::Vec2 h = b.BinType() == BinTypes::LotBag ? m_bagHalf : m_binHalf;
        const engine::Vec2 c = b.BinCenter();
        return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
    }

    ModelManager m_model;
    nlohmann::json m_raw;
    engine::Vec2 m_binHalf, m_bagHalf;
};

// The bins' types (the level's own type list loses its LotBag when random entries are made).
std::set<BinTypes> TypesOf(const Level& level) {
    std::set<BinTypes> types;
    for (const Bin& b : level.Bins()) types.insert(b.BinType());
    return types;
}

// The bin type an item entry goes to: its colour, or the lot bag for any lot-bag entry.
BinTypes EntryBin(const std::string& entry) {
    return ModelManagerTypes::GroupToBinType(std::string_view(entry).substr(0, 3));
}

}  // namespace

TEST_F(LevelContentTest, EveryLevelFitsThePlayField) {
    const auto& levels = m_model.Levels();
    ASSERT_EQ(levels.size(), 11u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        const auto& bins = level.Bins();
        for (size_t a = 0; a < bins.size(); ++a) {
            const Box box = BinBox(bins[a]);
            EXPECT_TRUE(box.x0 >= -VIEW_HALF_WIDTH && box.x1 <= VIEW_HALF_WIDTH &&
                        box.y0 >= -VIEW_HALF_HEIGHT && box.y1 <= VIEW_HALF_HEIGHT)
                << "level " << i << " bin " << a << " is not wholly on screen";
            for (size_t b = a + 1; b < bins.size(); ++b)
                EXPECT_FALSE(box.Overlaps(BinBox(bins[b]))) << "level " << i << " bins " << a << " and " << b;
            for (size_t k = 0; k < level.Belts().size(); ++k)
                EXPECT_FALSE(BeltBox(level.Belts()[k]).Overlaps(box))
                    << "level " << i << " belt " << k << " runs over bin " << a;
        }
        for (size_t k = 0; k < level.Belts().size(); ++k) {
            const Belt& belt = level.Belts()[k];
            // Items enter at one end and ride across the field, inside the width (or height) of the view.
            const engine::Vec2 start = belt.GetMyStartPoint(), v = belt.GetBeltSpeed();
            EXPECT_LT(v.x * start.x + v.y * start.y, 0.0f)
                << "level " << i << " belt " << k << " runs outwards";
            const engine::Vec2 c = belt.BeltCenter();
            if (IsVertical(belt))
                EXPECT_LE(std::abs(c.x) + belt.BeltWidth() / 2, VIEW_HALF_WIDTH)
                    << "level " << i << " belt " << k;
            else
                EXPECT_LE(std::abs(c.y) + belt.BeltWidth() / 2, VIEW_HALF_HEIGHT)
                    << "level " << i << " belt " << k;
        }
    }
}

TEST_F(LevelContentTest, EveryItemHasItsBinAndCoinsSweepItemsOfTheLevel) {
    const auto& levels = m_model.Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        const std::set<BinTypes> types = TypesOf(level);
        for (const std::string& entry : level.Items()) {
            EXPECT_TRUE(types.count(EntryBin(entry))) << "level " << i << ": no bin takes " << entry;
            if (!ModelManager::IsBoostItem(entry.substr(0, entry.find('_')))) continue;
            // A coin "RedCoin_3" sweeps red item 3: the level must carry it (a bare "RED" is item 0).
            const auto colour = ModelManagerTypes::CoinNameToBinType(entry.substr(0, entry.find('_')));
            ASSERT_TRUE(colour.has_value()) << entry;
            const std::string code = ModelManagerTypes::BinTypeToGroup(*colour);
            const std::string index = entry.substr(entry.find('_') + 1);
            const bool used = std::any_of(
                level.Items().begin(), level.Items().end(),
                [&](const std::string& e) { return e == code + "_" + index || (index == "0" && e == code); });
            EXPECT_TRUE(used) << "level " << i << ": " << entry << " sweeps an item the level never brings";
        }
    }
}

TEST_F(LevelContentTest, TheLevelsGrowFromTheTutorialToTheFullField) {
    const auto& levels = m_model.Levels();
    ASSERT_EQ(levels.size(), 11u);

    // The tutorial: one item at a time on its first belt, a slow vertical one, and the first item
    // listed has a bin of its own colour, whose sign shows that very item.
    const Level& tutorial = levels[0];
    ASSERT_FALSE(tutorial.Belts().empty());
    EXPECT_TRUE(IsVertical(tutorial.Belts()[0]));
    EXPECT_LE(std::abs(tutorial.Belts()[0].BeltSpeed()), 1.5f);
    ASSERT_FALSE(tutorial.Items().empty());
    const std::string first = tutorial.Items()[0];
    EXPECT_TRUE(ModelManagerTypes::IsColour(EntryBin(first))) << first;
    EXPECT_TRUE(std::any_of(tutorial.Bins().begin(), tutorial.Bins().end(), [&](const Bin& b) {
        return b.BinType() == EntryBin(first) && first == ModelManagerTypes::BinTypeToGroup(b.BinType()) +
                                                              "_" + std::to_string(b.BinCurrItemIndex());
    })) << first;

    // Level 1: one slow vertical belt, two or three bins.
    ASSERT_EQ(levels[1].Belts().size(), 1u);
    EXPECT_TRUE(IsVertical(levels[1].Belts()[0]));
    EXPECT_GE(levels[1].Bins().size(), 2u);
    EXPECT_LE(levels[1].Bins().size(), 3u);

    // Bins and belts never fall away, and the last level has all six bins and three belts, the
    // horizontal ones drawn over the vertical.
    for (size_t i = 2; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].Bins().size(), levels[i - 1].Bins().size()) << "level " << i;
        EXPECT_GE(levels[i].NumItems(), levels[i - 1].NumItems()) << "level " << i;
    }
    EXPECT_EQ(TypesOf(levels[10]).size(), 6u);
    ASSERT_EQ(levels[10].Belts().size(), 3u);
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_FALSE(IsVertical(levels[10].Belts()[k]));
        EXPECT_TRUE(levels[10].Belts()[k].OverOtherBelt());
    }

    // The pace rises: items per second (one per belt at each tick) never drops by more than a tenth.
    for (size_t i = 2; i < levels.size(); ++i) {
        const auto pace = [&](size_t n) {
            return levels[n].Belts().size() / levels[n].ItemsCreateInterval();
        };
        EXPECT_GE(pace(i), pace(i - 1) * 0.9f) << "level " << i;
    }

    // Specials: the three valuables and coins appear; two or more levels are made at random; from
    // level 5 on the speed-ups come, the second one needing an item count that is a multiple of 4.
    std::set<std::string> lotBag;
    for (const Level& level : levels)
        for (const std::string& e : level.Items())
            if (EntryBin(e) == BinTypes::LotBag) lotBag.insert(e.substr(0, e.find('_')));
    for (const char* name : {"Diamond", "Pearls", "SilverBar"}) EXPECT_TRUE(lotBag.count(name)) << name;
    EXPECT_GE(std::count_if(lotBag.begin(), lotBag.end(),
                            [](const std::string& n) { return ModelManager::IsBoostItem(n); }),
              3);
    EXPECT_GE(std::count_if(m_raw.begin(), m_raw.end(),
                            [](const nlohmann::json& l) { return l.value("makeRandom", 0) == 1; }),
              2);
    EXPECT_TRUE(
        std::any_of(levels.begin() + 5, levels.end(), [](const Level& l) { return l.NumItems() % 4 == 0; }));
}
