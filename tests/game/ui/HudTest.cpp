// The in-game HUD and the instruction box through the real scene: captions, score and item
// counter, the HUD's fades, praise words that never cover a visible banner, and the box's
// auto-hide with its callback.
#include <filesystem>
#include <set>

#include "ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/render/ParticleSystem.h"
#include "game/ui/InstructionsBoxView.h"

using namespace game;

namespace {

using engine::Localization;

// Every test starts past the start screens with no level loaded, and picks its own level if it
// needs one.
class HudTest : public ScreensFixture {
  protected:
    void SetUp() override {
        Start();
        UI().HideStartScreens();
    }
    const UIController::Screens& S() { return UI().GetScreens(); }
    // Tells a hidden box (0) from a shown one (1). The text cannot, because it stays in place
    // while the box fades out.
    float BoxAlpha() { return game::InstructionsBoxView::Instance()->GetParts().group->Alpha(); }
};

TEST_F(HudTest, CaptionScoreAndItemCounter) {
    // The tutorial scores and counts nothing: its caption has the bar to itself.
    Game().LoadLevel(0);
    EXPECT_EQ(S().levelText->GetText(), Localization::Get("howToPlay"));
    EXPECT_FALSE(Visible(S().scoreText->gameObject()));
    EXPECT_FALSE(Visible(S().itemsLeftText->gameObject()));
    // Kept for comparison: in level 3 the caption has to be narrower, as the score and the item
    // counter share the bar with it.
    const float tutorialWidth = engine::RectOf(S().levelText->gameObject())->Size().x;
    Game().LoadLevel(3);
    EXPECT_EQ(S().levelText->GetText(), Localization::Get("level") + " 3");
    EXPECT_TRUE(Visible(S().scoreText->gameObject()));
    EXPECT_TRUE(Visible(S().itemsLeftText->gameObject()));
    EXPECT_LT(engine::RectOf(S().levelText->gameObject())->Size().x, tutorialWidth);
    const int total = Game().CurrLevel()->NumItems();
    EXPECT_EQ(S().itemsLeftText->GetText(), "0 / " + std::to_string(total));
    EXPECT_EQ(S().scoreText->GetText(), "0");
    // Waits for the second item however long the level takes to create it, but gives up after 600
    // frames, which is 10 s.
    for (int f = 0; f < 60 * 10 && Game().ItemsCreated() < 2; ++f) Frames(1);
    EXPECT_EQ(S().itemsLeftText->GetText(), "2 / " + std::to_string(total));

    const std::string sep = Localization::GroupSeparator();
    // Raising the event directly tests the number format without playing for a score. Digits group
    // in threes from the right, and a minus sign stays in front of the first group.
    Game().OnScoreChange.Invoke(1234567);
    EXPECT_EQ(S().scoreText->GetText(), "1" + sep + "234" + sep + "567");
    Game().OnScoreChange.Invoke(-5000);
    EXPECT_EQ(S().scoreText->GetText(), "-5" + sep + "000");
}

TEST_F(HudTest, HudFadesInAtLevelStartAndOutAtItsEnd) {
    engine::GameObject* hud = Find(ScreenTemplates::IN_GAME_HUD);
    EXPECT_FLOAT_EQ(Alpha(hud), 0);
    Game().LoadLevel(2);
    // 8 frames are about 0.13 s, which lands inside the fade. After 10 more, 0.3 s in total, it
    // has to be complete.
    Frames(8);
    EXPECT_GT(Alpha(hud), 0.5f);
    EXPECT_LT(Alpha(hud), 1.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Alpha(hud), 1);
    UI().FadeGameHUD(false);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Alpha(hud), 0);
}

TEST_F(HudTest, LevelOneAndPaceIncreasesShowInstructionsThatHideThemselves) {
    Game().LoadLevel(1);
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(),
              Localization::Get("swipeToRecycle"));
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 1);
    // 2.25 s after the level loaded, the message has gone without any call to hide it.
    Seconds(1.85f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 0);

    // A pace increase tells the player too.
    Game().LoadLevel(5);
    Game().IncreaseSpeed(0.1f, 0.1f);
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(),
              Localization::Get("speedIncreased"));
    // This message stays longer than the one in level 1: it is still at full strength after 2.2 s
    // and gone by 2.7 s.
    Seconds(2.2f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 0);
}

TEST_F(HudTest, PraiseNeverCoversAVisibleBannerAndEveryWordCanBeDrawn) {
    // A time of 0 means no auto-hide, so the banner stays until Hide is called. Praise can then be
    // tried against it in each phase: fading in, fully shown and fading out.
    game::InstructionsBoxView::Instance()->Show("Keep going", 0, {}, false);
    Frames(2);
    UI().PlayPositiveFeedback();
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(), "Keep going");  // fading in
    Seconds(0.5f);
    UI().PlayPositiveFeedback();
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(),
              "Keep going");  // fully shown
    game::InstructionsBoxView::Instance()->Hide();
    Frames(3);
    UI().PlayPositiveFeedback();
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(), "Keep going");  // fading out
    Seconds(0.4f);
    // Praise is only accepted over a hidden box, so the checks below depend on this.
    ASSERT_FLOAT_EQ(BoxAlpha(), 0);

    // Over a hidden banner praise shows with its effect and hides itself after 1.35 s.
    UI().PlayPositiveFeedback();
    const std::string word = game::InstructionsBoxView::Instance()->GetParts().text->GetText();
    const auto& words = UI().PositiveFeedbacks();
    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end());
    EXPECT_GT(game::InstructionsBoxView::Instance()->GetParts().particles->ParticleCount(), 0);
    Seconds(0.3f);
    EXPECT_GT(std::filesystem::file_size(Shot("praise")), 10000u);
    // 1.3 s after the praise began, just before its time is up. The 0.45 s that follow take in the
    // end of that time and the whole fade-out.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 1);
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(BoxAlpha(), 0);

    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        // Hides the box at once. Otherwise the praise from the previous round would still be
        // visible, the new one would be turned down and the same word would be read again.
        game::InstructionsBoxView::Instance()->Fade(0);
        UI().PlayPositiveFeedback();
        drawn.insert(game::InstructionsBoxView::Instance()->GetParts().text->GetText());
    }
    // Equal sets mean that every word came up and that nothing outside the list did. The size is
    // checked separately because the sets would still match if the list itself lost a word.
    EXPECT_EQ(drawn, std::set<std::string>(words.begin(), words.end()));
    EXPECT_EQ(words.size(), 7u);
}

TEST_F(HudTest, AutoHideCallsBackOnceAndAReplacedMessageDropsItsCallback) {
    int firstDone = 0, secondDone = 0;
    game::InstructionsBoxView::Instance()->Show(
        "first", 1.0f, [&] { ++firstDone; }, false);
    Seconds(0.5f);
    game::InstructionsBoxView::Instance()->Show(
        "second", 1.0f, [&] { ++secondDone; }, false);
    // 1.4 s after the first message, so its own second has passed, but only 0.9 s into the second
    // one. A timer left over from the first message would have fired by now.
    Seconds(0.9f);
    EXPECT_EQ(secondDone, 0);
    Seconds(0.2f);
    EXPECT_EQ(secondDone, 1);
    // Leaves time for a repeated or late callback to show up before the counts are checked again.
    Seconds(2);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FLOAT_EQ(BoxAlpha(), 0);

    // A message shown from the callback, as the fade-out begins, ends fully visible.
    game::InstructionsBoxView::Instance()->Show(
        "step", 0.5f, [this] { game::InstructionsBoxView::Instance()->Show("next step", 0, {}, false); },
        false);
    // Long enough for the 0.5 s wait and the fade-out that begins with it. If that fade went on
    // after the new message was shown, the box would end up hidden.
    Seconds(1.5f);
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(), "next step");
    EXPECT_FLOAT_EQ(BoxAlpha(), 1);
    EXPECT_FALSE(game::InstructionsBoxView::Instance()->AutoHidePending());
}

}  // namespace
