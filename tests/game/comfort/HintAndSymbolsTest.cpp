// The wrong-bin hint and the colour-blind symbols through the real scene: an item dropped into a
// bin not its own makes the level's right bin swell twice and come back to its size; every colour
// bin and every coin shows the symbol of its colour, five distinct pictures, hidden when the
// setting is off. Pictures of a level with the symbols and a greyscale copy.
#include <filesystem>
#include <ostream>
#include <set>

#include "ComfortFixture.h"
#include "engine/render/SpriteRenderer.h"

using namespace game;

namespace {

class HintTest : public ComfortFixture {
  protected:
    static Vec2 BodyScale(BinView* bin) {
        // The bin's body picture (the lot bag's body is its sign).
        for (const char* name : {"Body"})
            if (engine::GameObject* body = bin->gameObject()->Find(name))
                return body->transform().LocalScale();
        return {0, 0};
    }
};

using BinTypes = ModelManagerTypes::BinTypes;

struct HintCase {
    const char* name;
    int level;
    const char* entry;
    BinTypes dropInto;
    std::optional<BinTypes> pulses;  // the bin that pulses, none when nothing should
};

// Test listings name a case by its name (the default printer would dump its pointers, which
// change from run to run and with them the test's name).
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class WrongBinHintTest : public HintTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(WrongBinHintTest, OnlyTheRightBinPulsesAndSettles) {
    const HintCase& c = GetParam();
    Start();
    StartLevel(c.level);
    std::map<BinView*, Vec2> resting;
    for (BinView* bin : m_scene->FindObjectsOfType<BinView>()) resting[bin] = BodyScale(bin);
    DropInto(Spawn(c.entry, {0, 3}), BinOf(c.dropInto));
    Seconds(0.2f);
    for (auto& [bin, scale] : resting) {
        const bool expected = c.pulses && bin->GetModel().BinType() == *c.pulses;
        EXPECT_EQ(bin->HintPulsing(), expected) << ModelManagerTypes::BinTypeName(bin->GetModel().BinType());
        if (expected)
            EXPECT_GT(BodyScale(bin).x, scale.x * 1.05f);
        else
            EXPECT_EQ(BodyScale(bin).x, scale.x);
    }
    Seconds(BinView::HINT_PULSE_TIME);
    for (auto& [bin, scale] : resting) {
        EXPECT_FALSE(bin->HintPulsing());
        EXPECT_EQ(BodyScale(bin).x, scale.x);
        EXPECT_EQ(BodyScale(bin).y, scale.y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hints, WrongBinHintTest,
    ::testing::Values(HintCase{"RedIntoGreen", 3, "RED_2", BinTypes::Green, BinTypes::Red},
                      HintCase{"CoinIntoOrange", 3, "GreenCoin_2", BinTypes::Orange, BinTypes::LotBag},
                      HintCase{"YellowWithoutItsBin", 1, "YEL_0", BinTypes::Red, std::nullopt},
                      HintCase{"RightBin", 3, "ORN_1", BinTypes::Orange, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintTest, ASecondWrongBinRestartsThePulseFromTheRestingSize) {
    Start();
    StartLevel(3);
    BinView* red = BinOf(BinTypes::Red);
    const Vec2 rest = BodyScale(red);
    DropInto(Spawn("RED_2", {0, 3}), BinOf(BinTypes::Green));
    Seconds(0.2f);
    DropInto(Spawn("RED_3", {0, 3}), BinOf(BinTypes::Yellow));
    Seconds(0.2f);
    EXPECT_TRUE(red->HintPulsing());
    Seconds(BinView::HINT_PULSE_TIME);
    EXPECT_EQ(BodyScale(red).x, rest.x);
}

TEST_F(ComfortFixture, EveryColourBinAndCoinShowsItsOwnSymbolUnlessSwitchedOff) {
    Start();
    StartLevel(6);  // all five colours and the lot bag
    std::set<const engine::Sprite*> pictures;
    int colourBins = 0;
    for (BinView* bin : m_scene->FindObjectsOfType<BinView>()) {
        const bool colour = bin->GetModel().BinType() != BinTypes::LotBag;
        engine::SpriteRenderer* symbol = bin->Symbol();
        ASSERT_EQ(symbol != nullptr && symbol->gameObject()->ActiveSelf(), colour);
        if (!colour) continue;
        ++colourBins;
        ASSERT_NE(symbol->GetSprite(), nullptr);
        pictures.insert(symbol->GetSprite().get());
        EXPECT_GT(symbol->SortingOrder(), bin->BinSign()->SortingOrder());
    }
    EXPECT_EQ(colourBins, 5);
    EXPECT_EQ(pictures.size(), 5u);  // five distinct shapes

    // A coin carries the symbol of the colour it clears, the same picture as that bin's.
    const char* coins[] = {"RedCoin_0", "GreenCoin_0", "OrangeCoin_0", "YellowCoin_0", "PurpleCoin_0"};
    const BinTypes colours[] = {BinTypes::Red, BinTypes::Green, BinTypes::Orange, BinTypes::Yellow,
                                BinTypes::Purple};
    for (size_t i = 0; i < 5; ++i) {
        GarbageItemView* coin =
            Spawn(coins[i], {-2.0f + static_cast<float>(i), 4.0f - static_cast<float>(i)});
        ASSERT_NE(coin->Symbol(), nullptr) << coins[i];
        EXPECT_EQ(coin->Symbol()->GetSprite(), BinOf(colours[i])->Symbol()->GetSprite()) << coins[i];
    }
    EXPECT_EQ(Spawn("RED_0", {1.5f, 5})->Symbol(), nullptr);  // only coins carry one
    Step();
    const std::filesystem::path shot = Shot("symbols_level6");
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    GreyCopy(shot);

    Settings::ChangeColourBlindSymbols(false);
    for (BinView* bin : m_scene->FindObjectsOfType<BinView>())
        EXPECT_FALSE(bin->Symbol() && bin->Symbol()->gameObject()->ActiveSelf());
    for (GarbageItemView* item : Items())
        EXPECT_FALSE(item->Symbol() && item->Symbol()->gameObject()->ActiveSelf());
    Settings::ChangeColourBlindSymbols(true);
    EXPECT_TRUE(BinOf(BinTypes::Red)->Symbol()->gameObject()->ActiveSelf());
}

}  // namespace
