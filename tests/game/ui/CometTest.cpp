// Comet flights through the real scene: overlapping flights each report their own end once, the
// scale pulse of a scaled flight, the coin counter counted up as the coins land, the path through
// the middle point.
#include "ScreensFixture.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/Comet.h"
#include "game/ui/EffectsView.h"
#include "game/ui/InventoryHUDView.h"

using namespace game;

namespace {

class CometTest : public ScreensFixture {
  protected:
    void SetUp() override {
        Start();
        Game().LoadLevel(2);
        Frames(20);
    }
    engine::GameObject* From() { return Find(ScreenTemplates::BACK_TO_MENU_BUTTON); }
    InventoryHUDView& Hud() { return *UI().GetScreens().inventoryHUD; }
    std::vector<Comet*> Comets() { return m_scene.FindObjectsOfType<Comet>(true); }
};

TEST_F(CometTest, OverlappingFlightsEachEndOnceAtTheirOwnTime) {
    BalanceCoinTextbox* coins = Hud().CoinsText();
    coins->SetAmount(0);
    int doneA = 0, doneB = 0;
    float endA = -1, endB = -1;
    float t = 0;
    EffectsView::Instance()->PlayComet(
        From(), Hud().CoinsTarget(), 10, coins, 200, 0.5f, [&] { ++doneA, endA = t; }, 1);
    for (int f = 0; f < 30; ++f, t += DT) Frames(1);
    EffectsView::Instance()->PlayComet(
        From(), Hud().CoinsTarget(), 1, nullptr, 0, 0, [&] { ++doneB, endB = t; }, 3);
    ASSERT_EQ(Comets().size(), 2u);
    Comet* b = Comets()[1];
    engine::GameObject* bGroup = b->gameObject();
    for (int f = 0; f < 60 * 4; ++f, t += DT) {
        Frames(1);
        if (f == 55) {  // 0.9375 s into flight B: the pulse's peak
            engine::GameObject* head = bGroup->Child(0)->Find(Comet::COMET_CHILD);
            EXPECT_NEAR(head->transform().LocalScale().x, 3, 0.15f);
        }
        if (f == 76) {  // just past 1.25 s: landed, head hidden and back at its own size
            engine::GameObject* head = bGroup->Child(0)->Find(Comet::COMET_CHILD);
            EXPECT_FALSE(head->ActiveSelf());
            EXPECT_NEAR(head->transform().LocalScale().x, 1, 0.02f);
            EXPECT_EQ(b->ReachedEnd(), 1);
        }
    }
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 1);
    // Flight A: ten coins 0.05 s apart, 1.25 s each, then 0.85 s: 2.55 s. Flight B: 2.1 s after
    // its start at 0.5 s.
    EXPECT_NEAR(endA, 2.55f, 2 * DT);
    EXPECT_NEAR(endB, 0.5f + 2.1f, 2 * DT);
    EXPECT_EQ(coins->Amount(), 200);
    EXPECT_TRUE(Comets().empty());
}

TEST_F(CometTest, CoinsCountUpWhileTheyLandAlongACurveThroughTheMiddlePoint) {
    BalanceCoinTextbox* coins = Hud().CoinsText();
    coins->SetAmount(1000);
    EffectsView::Instance()->PlayComet(From(), Hud().CoinsTarget(), 10, coins, 300, -0.5f, {}, 1);
    ASSERT_EQ(Comets().size(), 1u);
    const std::vector<engine::Vec2>& path = Comets()[0]->Path();
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], Comet::CanvasPointOf(From()));
    EXPECT_EQ(path[1], engine::Vec2(-1080 * 0.25f, 0));
    EXPECT_EQ(path[2], Comet::CanvasPointOf(Hud().CoinsTarget()));
    Seconds(1.2f);
    EXPECT_EQ(coins->Amount(), 1000);
    Seconds(0.15f);
    EXPECT_GT(coins->Amount(), 1000);
    EXPECT_LT(coins->Amount(), 1300);
    Seconds(0.5f);
    EXPECT_EQ(coins->Amount(), 1300);
}

}  // namespace
