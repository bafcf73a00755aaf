// Languages: every translation file holds every term key, each caption on screen has a key, and a
// level played in each language shows its words and groups its numbers with the language's
// separator. Pictures of a level in each language.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "ComfortFixture.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Text.h"
#include "game/core/LevelScore.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/LocalizedText.h"

using namespace game;

namespace {

std::map<std::string, std::string> Table(const std::string& code) {
    std::map<std::string, std::string> out;
    const auto text = engine::Assets::TryLoadText("Localization/" + code + ".json");
    if (!text) return out;
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it)
        out[it.key()] = it->is_string() ? it->get<std::string>() : std::string();
    return out;
}

TEST(LanguageFilesTest, EveryFileHasEveryKeyWithAText) {
    const auto en = Table("en");
    ASSERT_GT(en.size(), 40u);
    for (const char* code : Settings::LANGUAGES) {
        const auto table = Table(code);
        std::set<std::string> keys, enKeys;
        for (const auto& [k, v] : table) {
            keys.insert(k);
            EXPECT_FALSE(v.empty()) << code << " " << k;
        }
        for (const auto& [k, v] : en) enKeys.insert(k);
        EXPECT_EQ(keys, enKeys) << code;
    }
}

struct LanguageCase {
    const char* code;
    const char* level;    // the HUD's word for a level
    const char* score;    // 1234567 on the HUD
    const char* praise;   // the first praise word
    const char* caption;  // the menu's caption
};

// Test listings name a case by its language (the default printer would dump the pointers, which
// change from run to run and with them the test's name).
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.code;
}

class LanguagesTest : public ComfortFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguagesTest, ALevelShowsTheLanguagesWordsAndNumbers) {
    const LanguageCase& c = GetParam();
    SavedGame::SetDataFolder(m_data.Path());
    Settings chosen;
    chosen.SetLanguage(c.code);
    WriteFile(Settings::SettingsPath(), chosen.ToJson());
    Start();
    ASSERT_EQ(engine::Localization::Language(), c.code);
    EXPECT_EQ(Find(ScreenTemplates::MENU)->Find("Caption")->GetComponent<engine::Text>()->GetText(),
              c.caption);
    EXPECT_EQ(UIController::Instance()->PositiveFeedbacks().front(), c.praise);

    PlayLevel(3);
    Seconds(3);
    const UIController::Screens& s = UIController::Instance()->GetScreens();
    EXPECT_EQ(s.levelText->GetText(), std::string(c.level) + " 3");
    UIController::Instance()->HandleScoreChange(1234567);
    EXPECT_EQ(s.scoreText->GetText(), c.score);
    // Every caption of the screens comes from a key every file has, and shows its text.
    const auto table = Table(c.code);
    for (LocalizedText* caption : m_scene->FindObjectsOfType<LocalizedText>(true)) {
        ASSERT_TRUE(table.count(caption->Key())) << caption->Key();
        caption->Refresh();
        EXPECT_EQ(caption->gameObject()->GetComponent<engine::Text>()->GetText(), table.at(caption->Key()));
    }
    UIController::Instance()->HandleScoreChange(0);
    EXPECT_GT(std::filesystem::file_size(Shot(std::string("level_") + c.code)), 10000u);

    // The summary's rows and total in the language, the total grouped.
    LevelScore score;
    score.SetRecycleScore(12000);
    score.SetLotBagScore(1200);
    score.SetSaveAllItemsScore(1500);
    score.SetLongestComboScore(800);
    score.SetPerfectGameScore(2000);
    score.SetTotalAndBaseScores(17500, 10000);
    UIController::Instance()->FadeGameHUD(false);
    s.levelSummary->Init(score, {});
    Seconds(3.2f);
    EXPECT_EQ(s.levelSummary->GetParts().totalScore->TextField()->GetText(),
              engine::Localization::FormatNumber(17500));
    EXPECT_GT(std::filesystem::file_size(Shot(std::string("summary_") + c.code)), 10000u);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguagesTest,
    ::testing::Values(LanguageCase{"en", "Level", "1,234,567", "Great", "Choose a level"},
                      LanguageCase{"de", "Level", "1.234.567", "Klasse", "Wähle ein Level"},
                      LanguageCase{"es", "Nivel", "1.234.567", "Genial", "Elige un nivel"},
                      LanguageCase{"fr", "Niveau", "1\u202F234\u202F567", "Génial", "Choisis un niveau"}),
    [](const auto& info) { return std::string(info.param.code); });

TEST_F(ComfortFixture, ChangingTheLanguageOnTheMenuRetranslatesWhatIsShown) {
    Start();
    PlayLevel(1);
    UIController::Instance()->BackToMenuClicked();
    Step();
    engine::Text* caption = Find(ScreenTemplates::MENU)->Find("Caption")->GetComponent<engine::Text>();
    EXPECT_EQ(caption->GetText(), "Choose a level");
    Settings::ChangeLanguage("es");
    Step();
    EXPECT_EQ(caption->GetText(), "Elige un nivel");
    EXPECT_EQ(UIController::Instance()->PositiveFeedbacks().front(), "Genial");
    PlayLevel(2);
    EXPECT_EQ(UIController::Instance()->GetScreens().levelText->GetText(), "Nivel 2");
}

}  // namespace
