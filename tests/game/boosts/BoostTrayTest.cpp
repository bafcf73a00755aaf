// The boost tray: which slot a boost takes, the saved tray coming back slot for slot, icons, taps.
#include "PlayFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/field/ManagerView.h"
#include "game/ui/EffectsView.h"

using namespace game;

namespace {

using Pair = std::pair<int, int>;
const Pair EMPTY{-1, -1};

class BoostTrayTest : public PlayFixture {
  protected:
    static User Saved(const std::vector<std::pair<int, Pair>>& slots) {
        User user;
        for (const auto& [slot, boost] : slots) {
            user.Powerups()[static_cast<size_t>(slot)] = boost.first;
            user.PowerupsIndex()[static_cast<size_t>(slot)] = boost.second;
        }
        return user;
    }
    int EffectsPlayed() const {
        return static_cast<int>(EffectsView::Instance()->GetParts().boostEffectsHolder->Children().size());
    }
};

TEST_F(BoostTrayTest, BoostsTakeTheLowestOpenSlotAndAFullTrayTakesNone) {
    Start(Saved({{0, {1, 0}}, {2, {3, 0}}}));
    StartLevel(3);
    EXPECT_EQ(Tray().GetOpenSlotIndex(), 1);
    EXPECT_EQ(Tray().AddBoost(Boost(BoostTypes::Red, 1))->BoostIndex(), 1);
    // A slot kept for a comet still in flight is not open.
    EXPECT_NE(Tray().ReserveSlot(3, Boost(BoostTypes::Red, 4)), 0);
    EXPECT_EQ(Tray().GetOpenSlotIndex(), 4);
    EXPECT_EQ(Tray().AddBoost(Boost(BoostTypes::Purple, 1))->BoostIndex(), 4);
    EXPECT_EQ(Tray().GetOpenSlotIndex(), -1);
    EXPECT_EQ(Tray().AddBoost(Boost(BoostTypes::Green, 1)), nullptr);
    EXPECT_EQ(Tray().FillReservedSlot(3, 999), nullptr) << "another flight's ticket";
    Tray().LandReservedBoosts();
    const std::vector<Pair> full{{1, 0}, {0, 1}, {3, 0}, {0, 4}, {4, 1}};
    EXPECT_EQ(TrayContents(), full);
    EXPECT_EQ(Tray().AddBoost(Boost(BoostTypes::Green, 1)), nullptr);
    EXPECT_EQ(TrayContents(), full);

    // Using the boost in slot 3 (on a red item 4 in play) frees slot 3 only, and the next boost
    // fills it.
    Spawn("RED_4", {0, 4});
    TapSlot(3);
    EXPECT_EQ(TrayContents()[3], EMPTY);
    EXPECT_EQ(Tray().GetOpenSlotIndex(), 3);
    EXPECT_EQ(Tray().AddBoost(Boost(BoostTypes::Yellow, 2))->BoostIndex(), 3);
}

TEST_F(BoostTrayTest, ASavedTrayComesBackSlotForSlotAndUsingABoostClearsItsOwnEntry) {
    Start(Saved({{1, {2, 3}}, {3, {6, 1}}}));
    const std::vector<Pair> saved{EMPTY, {2, 3}, EMPTY, {6, 1}, EMPTY};
    EXPECT_EQ(TrayContents(), saved);
    StartLevel(3);
    Spawn("RED_1", {0, 4});  // something for the wild card to catch
    TapSlot(3);
    const std::vector<Pair> after{EMPTY, {2, 3}, EMPTY, EMPTY, EMPTY};
    EXPECT_EQ(RecordContents(Player()), after);
    EXPECT_EQ(RecordContents(SavedGame::LoadGame()), after);
    Restart();
    EXPECT_EQ(TrayContents(), after);
}

TEST_F(BoostTrayTest, AButtonActsOnItsFirstTapOnly) {
    Start(Saved({{0, {0, 1}}}));
    StartLevel(3);
    BoostView* view = Tray().ViewAt(0);
    ASSERT_NE(view, nullptr);
    Spawn("RED_1", {0, 4});
    view->ButtonClicked();
    view->ButtonClicked();  // same frame: the button is still there, but has done its work
    EXPECT_FALSE(view->HasAction());
    EXPECT_EQ(EffectsPlayed(), 1);
    Step();
    EXPECT_EQ(Slot(0)->Children().size(), 0u);
}

TEST_F(BoostTrayTest, IconsShowTheSweptItemInItsBinColourOrAChosenPicture) {
    Start(Saved({{0, {0, 2}}, {1, {4, 0}}, {2, {5, 1}}, {3, {6, 1}}, {4, {1, 99}}}));
    auto& catalogue = ModelManager::Instance()->GarbageModel();
    auto lotBagItem = [&](const std::string& name) {
        for (const auto& item : catalogue.at(BinTypes::LotBag))
            if (item->Name() == name) return item->Sprite();
        return std::shared_ptr<engine::Sprite>();
    };
    const engine::Color white{1, 1, 1, 1};
    auto trayIcon = [&](BinTypes type, size_t index) {
        return engine::SpriteAssets::Load(
            BoostView::TrayIconPath(type, catalogue.at(type).at(index)->Name()));
    };
    struct Case {
        int slot;
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color color;
    } cases[] = {
        {0, trayIcon(BinTypes::Red, 2), ManagerView::GetBinSplashSprayColor(BinTypes::Red)},
        {1, trayIcon(BinTypes::Purple, 0), ManagerView::GetBinSplashSprayColor(BinTypes::Purple)},
        {2, engine::SpriteAssets::Load(BoostView::BREAK_MACHINE_ICON), white},
        {3, engine::SpriteAssets::Load(BoostView::WILD_CARD_ICON), white},
        // An index beyond the catalogue (a foreign save) shows its colour's coin.
        {4, lotBagItem("GreenCoin"), ManagerView::GetBinSplashSprayColor(BinTypes::Green)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        BoostView* view = Tray().ViewAt(c.slot);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(view->BoostIcon()->GetSprite(), c.sprite);
        EXPECT_EQ(view->BoostIcon()->GetColor(), c.color);
    }
}

// What the player reads in the tray: each colour item's tray picture under its bin colour's tint
// (the icon's colour multiplies the picture) must look like that colour: on average over the
// picture, outline and all, the same hue and at least 0.55 of the colour's own lightness. The
// items' own pictures fail this: the grey phone in red comes out at 0.28 of the red, the camera
// at 0.45, the blue-green soap bottle in yellow 35 degrees off towards green.
TEST_F(BoostTrayTest, TrayPicturesReadAsTheirBinColourOnceTinted) {
    Start();
    auto hueOf = [](double r, double g, double b) {
        const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (hi - lo < 1e-9) return 0.0;
        double h = hi == r   ? (g - b) / (hi - lo)
                   : hi == g ? 2 + (b - r) / (hi - lo)
                             : 4 + (r - g) / (hi - lo);
        return std::fmod(h * 60 + 360, 360);
    };
    auto luma = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    for (BinTypes type :
         {BinTypes::Red, BinTypes::Green, BinTypes::Orange, BinTypes::Yellow, BinTypes::Purple}) {
        const engine::Color tint = ManagerView::GetBinSplashSprayColor(type);
        for (const auto& item : ModelManager::Instance()->GarbageModel().at(type)) {
            SCOPED_TRACE(BoostView::TrayIconPath(type, item->Name()));
            auto icon = engine::SpriteAssets::Load(BoostView::TrayIconPath(type, item->Name()));
            const engine::Image& img = *icon->image;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x) {
                    const uint8_t* p = img.Pixel(x, y);
                    const double a = p[3] / 255.0;
                    sum[0] += a * p[0] / 255.0 * tint.r;
                    sum[1] += a * p[1] / 255.0 * tint.g;
                    sum[2] += a * p[2] / 255.0 * tint.b;
                    weight += a;
                }
            ASSERT_GT(weight, 0.0);
            const double r = sum[0] / weight, g = sum[1] / weight, b = sum[2] / weight;
            const double off = std::fabs(hueOf(r, g, b) - hueOf(tint.r, tint.g, tint.b));
            EXPECT_LT(std::min(off, 360 - off), 8.0) << "hue";
            EXPECT_GT(luma(r, g, b) / luma(tint.r, tint.g, tint.b), 0.55) << "lightness";
        }
    }
}

TEST_F(BoostTrayTest, ATapDuringTheTutorialIsIgnoredAndTheBoostWorksAfterwards) {
    Start(Saved({{0, {1, 1}}}));
    StartLevel(0);
    ASSERT_TRUE(TutorialController::Instance()->IsInTutorial());
    TapSlot(0);
    ASSERT_NE(Tray().ViewAt(0), nullptr);
    EXPECT_TRUE(Tray().ViewAt(0)->HasAction());
    EXPECT_EQ(RecordContents(Player())[0], Pair(1, 1));
    EXPECT_EQ(EffectsPlayed(), 0);

    StartLevel(3);
    GarbageItemView* green1 = Spawn("GRN_1", {0, 4});
    TapSlot(0);
    EXPECT_EQ(green1->GetItemStatus(), Status::Flying);
    EXPECT_EQ(Tray().ViewAt(0), nullptr);
    EXPECT_EQ(RecordContents(Player())[0], EMPTY);
}

}  // namespace
