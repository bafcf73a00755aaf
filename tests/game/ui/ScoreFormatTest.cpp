// Numbers and words a player reads in their own language: a score is written with the same
// thousands grouping on the menu, the HUD and the summary, and the crate popup's words are
// translated like the praise words beside them.
#include <fstream>
#include <string>

#include "ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "game/flow/ScoringController.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/MenuButtonView.h"

using namespace game;

namespace {

struct LanguageCase {
    const char* language;
    const char* score;        // 204000 as the language writes it
    const char* crateFirst;   // the crate popup's first line
    const char* crateSecond;  // and its second
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.language;
}

const LanguageCase CASES[] = {
    {"en", "204,000", "CRATE", "COMPLETE"},
    {"de", "204.000", "KISTE", "VOLL"},
    {"es", "204.000", "CAJA", "COMPLETA"},
    {"fr", "204\u202F000", "CAISSE", "PLEINE"},
};

class LanguageTest : public ScreensFixture, public ::testing::WithParamInterface<LanguageCase> {
  protected:
    // The scene started in the case's language, chosen in the player's settings, with a best
    // score of 204000 on level 1.
    void SetUp() override {
        SavedGame::SetDataFolder(m_data.Path());
        Settings chosen;
        chosen.SetLanguage(GetParam().language);
        std::ofstream(Settings::SettingsPath(), std::ios::binary) << chosen.ToJson();
        User saved;
        saved.LevelScores()[1] = SCORE;
        saved.LevelStars()[1] = 2;
        Start(saved);
        ASSERT_EQ(engine::Localization::Language(), GetParam().language);
    }
    void TearDown() override { engine::Localization::SetLanguage("en"); }

    static constexpr int SCORE = 204000;
};

TEST_P(LanguageTest, AScoreReadsTheSameOnTheMenuTheHudAndTheSummary) {
    const std::string expected = GetParam().score;
    // The menu's level button.
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    auto* level1 = Find(ScreenTemplates::LEVELS_HOLDER)->Child(0)->GetComponent<MenuButtonView>();
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->GetParts().highScore->GetText(), expected) << "menu";
    // The HUD while the level runs, as the flow reports the running score.
    Game().LoadLevel(1);
    Frames(2);
    UI().HandleScoreChange(SCORE);
    EXPECT_EQ(UI().GetScreens().scoreText->GetText(), expected) << "HUD";
    // The summary's total once it has counted up.
    LevelScore score;
    score.SetRecycleScore(SCORE);
    score.SetTotalAndBaseScores(SCORE, 100000);
    UI().FadeGameHUD(false);
    UI().GetScreens().levelSummary->Init(score, {});
    Seconds(4);
    EXPECT_EQ(UI().GetScreens().levelSummary->GetParts().totalScore->TextField()->GetText(), expected)
        << "summary";
}

TEST_P(LanguageTest, TheCratePopupSpeaksTheLanguage) {
    const LanguageCase& c = GetParam();
    const std::string text = ScoringController::CrateCompleteText(ScoringController::CRATE_COMPLETE);
    EXPECT_EQ(text,
              "<color=#FFFFFFFF>" + std::string(c.crateFirst) + "\n" + c.crateSecond + "\n</color>+3000");
    if (std::string(c.language) != "en") {
        EXPECT_EQ(text.find("CRATE"), std::string::npos) << text;
        EXPECT_EQ(text.find("COMPLETE\n"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
