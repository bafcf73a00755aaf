// Score popups over the bins: texts, colours, travel, fading, and the replacement of the
// remembered popup.
#include <algorithm>
#include "FlowFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/field/ManagerView.h"
#include "game/flow/ScoreView.h"

using namespace game;

namespace {
class PopupTest : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        Game().LoadLevel(2);
        m_red = BinOf(BinTypes::Red);
        m_green = BinOf(BinTypes::Green);
        ASSERT_TRUE(m_red && m_green);
        m_redItem.SetBinType(BinTypes::Red);
    }
    int Hit(BinView* bin) { return Scoring().ScoreBin(bin->GetModel().BinType(), m_redItem, bin); }
    // Live popups under the holder, oldest first.
    std::vector<ScoreView*> Popups() const {
        std::vector<ScoreView*> out;
        for (const auto& child : m_parts.dynamicItemsHolder->Children())
            if (!child->IsDestroyed())
                if (auto* v = child->GetComponent<ScoreView>()) out.push_back(v);
        return out;
    }
    static std::string TextOf(ScoreView* v) { return v->GetText(); }

    BinView* m_red = nullptr;
    BinView* m_green = nullptr;
    GarbageItem m_redItem;
};
}  // namespace

TEST_F(PopupTest, ThirdHitInARowShowsTheMultiplierAndTheSameBinBonus) {
    Hit(m_red);
    Hit(m_red);
    Hit(m_red);
    const auto popups = Popups();
    // The first two hit popups were replaced; the third lives on beside its same-bin popup.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(TextOf(popups[0]), "<size=78>X3\n<size=60>+3000");
    EXPECT_EQ(popups[0]->ScoreText()->GetText(), TextOf(popups[0]));  // what the text field draws
    EXPECT_EQ(TextOf(popups[1]), "<size=45>2 IN A ROW\n<size=55>X2\n<size=65>+6000");
    EXPECT_EQ(Scoring().Score(), popups[1]->gameObject());
    EXPECT_FLOAT_EQ(popups[0]->MoveUpAmount(), ScoreView::MOVE_UP_AMOUNT);
    EXPECT_FLOAT_EQ(popups[1]->MoveUpAmount(), 437.5f);
    const engine::Color c = popups[1]->TextColor();
    EXPECT_FLOAT_EQ(c.g, 0.6666667f);
    // The hit popup starts at the bin; the same-bin popup starts just above it, not on top of it.
    const engine::Vec2 hit = popups[0]->transform().LocalPosition();
    const engine::Vec2 bonus = popups[1]->transform().LocalPosition();
    EXPECT_FLOAT_EQ(hit.x, m_red->CanvasPosition().x);
    EXPECT_FLOAT_EQ(hit.y, m_red->CanvasPosition().y);
    EXPECT_FLOAT_EQ(bonus.x, hit.x);
    EXPECT_GE(bonus.y - popups[1]->Extent().y * 0.5f, hit.y + popups[0]->Extent().y * 0.5f);
    EXPECT_LT(bonus.y - hit.y, popups[0]->Extent().y + popups[1]->Extent().y);

    // The next hit replaces the remembered same-bin popup, not the unremembered hit popup.
    Hit(m_red);
    const auto after = Popups();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], popups[0]);
    EXPECT_EQ(TextOf(after[1]), "<size=84>X4\n<size=60>+4000");
}

TEST_F(PopupTest, WrongBinSinksInRed) {
    Hit(m_green);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(TextOf(popups[0]), "-1000");
    EXPECT_FLOAT_EQ(popups[0]->MoveUpAmount(), -ScoreView::MOVE_UP_AMOUNT);
    const engine::Color c = popups[0]->TextColor();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
}

TEST_F(PopupTest, CratePopupsAreNeverReplacedAndTakeTheBinColour) {
    Hit(m_red);
    engine::GameObject* remembered = Scoring().Score();
    Game().CrateComplete(m_red);
    Game().CrateComplete(m_green);
    EXPECT_EQ(Scoring().Score(), remembered);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(TextOf(popups[1]), "<color=#FFFFFFFF>CRATE\nCOMPLETE\n</color>+3000");
    const engine::Color green = ManagerView::GetBinSplashSprayColor(BinTypes::Green);
    EXPECT_FLOAT_EQ(popups[2]->TextColor().g, green.g);
    EXPECT_FLOAT_EQ(popups[2]->TextColor().r, green.r);
    EXPECT_EQ(Scoring().CurrGameScore(), 7000);
    // The red bin's crate popup starts above its hit popup, apart from it.
    const float hitTop = popups[0]->transform().LocalPosition().y + popups[0]->Extent().y * 0.5f;
    const float crateBottom = popups[1]->transform().LocalPosition().y - popups[1]->Extent().y * 0.5f;
    EXPECT_GE(crateBottom, hitTop);
}

// Every colour a popup is given is drawn light enough to stand out against its dark outline: the
// bins' colours and the failure red keep their hue, lightened as far as that takes.
TEST(PopupColourTest, EveryPopupColourIsDrawnReadable) {
    std::vector<engine::Color> colours{{1, 0, 0, 1}, ScoreView::SAME_BIN_COLOR};
    for (int type = 0; type < 5; ++type) colours.push_back(ManagerView::GetBinSplashSprayColor(type));
    for (const engine::Color& c : colours) {
        const engine::Color drawn = ScoreView::Readable(c);
        SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        EXPECT_GE(0.2126f * drawn.r + 0.7152f * drawn.g + 0.0722f * drawn.b,
                  ScoreView::MIN_LUMINANCE - 1e-4f);
        // Lightened towards white only: no channel drops, the strongest stays the strongest.
        EXPECT_GE(drawn.r, c.r);
        EXPECT_GE(drawn.g, c.g);
        EXPECT_GE(drawn.b, c.b);
        EXPECT_EQ(drawn.a, c.a);
        const float strongest = std::max({c.r, c.g, c.b});
        if (c.b == strongest) {
            EXPECT_GE(drawn.b, std::max(drawn.r, drawn.g));
        }
        if (c.r == strongest) {
            EXPECT_GE(drawn.r, std::max(drawn.g, drawn.b));
        }
    }
    // Light colours are left as they are.
    const engine::Color yellow = ManagerView::GetBinSplashSprayColor(3);
    EXPECT_EQ(ScoreView::Readable(yellow).r, yellow.r);
}

// A popup at a bin by the screen's edge is held inside the screen as it grows.
TEST_F(PopupTest, APopupByTheEdgeStaysOnTheScreen) {
    Hit(m_red);
    ScoreView* popup = Popups().at(0);
    popup->transform().SetLocalPosition({-600, m_red->CanvasPosition().y});
    const float half = m_parts.canvas->GetComponent<engine::Canvas>()->Size().x * 0.5f;
    for (int frame = 0; frame < 85; ++frame) {
        testutil::StepFrames(m_scene, 1);
        const float left = popup->transform().LocalPosition().x - popup->Extent().x * 0.5f;
        ASSERT_GE(left, -half + ScoreView::SCREEN_MARGIN - 0.01f) << "frame " << frame;
    }
}

TEST_F(PopupTest, PopupRisesGrowsFadesAndGoes) {
    Hit(m_red);
    ScoreView* popup = Popups().at(0);
    engine::GameObject* go = popup->gameObject();
    const float startY = go->transform().LocalPosition().y;
    auto* group = go->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    testutil::StepFrames(m_scene, 30);  // 0.5 s
    EXPECT_NEAR(go->transform().LocalPosition().y, startY + 0.5f / 1.5f * 250.0f, 1.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_GT(go->transform().LocalScale().x, 1.1f);
    testutil::StepFrames(m_scene, 30);  // 1.0 s: a third of the fade is done
    EXPECT_NEAR(group->Alpha(), 1.0f - 0.25f / 0.75f, 0.03f);
    testutil::StepFrames(m_scene, 32);  // past 1.5 s
    EXPECT_TRUE(Popups().empty());
}

TEST_F(PopupTest, LoadingALevelClearsThePopups) {
    Hit(m_red);
    Game().CrateComplete(m_red);
    ASSERT_EQ(Popups().size(), 2u);
    Game().LoadLevel(2);
    EXPECT_TRUE(Popups().empty());
}
