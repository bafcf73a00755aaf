// Larger text on the screens a player reads most (the menu, the settings, a level's HUD, the
// summary): switched on where the game is, every text is drawn at least as large as before (a
// pixel of rounding aside), the ones with room to spare grow, and switching back gives every text
// its own size again. The figures (how many texts grew, the median factor) are printed, so a
// change of a screen's boxes shows in them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/LevelScore.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/SettingsPanel.h"

using namespace game;

namespace {

class LargerTextTest : public ScreensFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    void TearDown() override { engine::Text::SetSizeScale(1.0f); }

    std::string PathOf(const engine::GameObject* go) const {
        std::string path;
        for (const engine::GameObject* o = go; o && o->Parent(); o = o->Parent())
            path = o->Name() + (path.empty() ? "" : "/" + path);
        return path;
    }
    // Each visible text's drawn pixel size with larger text, against its size without.
    void Measure(const std::string& state) {
        Frames(2);
        const float px = m_parts.canvas->GetComponent<engine::Canvas>()->ScaleFactor();
        std::vector<std::pair<engine::Text*, float>> texts;
        for (engine::Text* t : m_scene.FindObjectsOfType<engine::Text>())
            if (t->gameObject()->ActiveInHierarchy() && !t->VisibleText().empty())
                texts.emplace_back(t, t->FittedFontSize() * px);
        Settings::ChangeLargerText(true);
        std::vector<float> factors;
        for (auto& [t, own] : texts) {
            const float larger = t->FittedFontSize() * px;
            EXPECT_GE(larger, own - 1.0f) << state << ": " << PathOf(t->gameObject()) << " \""
                                          << t->VisibleText() << "\" is drawn smaller with larger text";
            EXPECT_LE(larger, own * Settings::LARGER_TEXT_SCALE + 0.5f) << PathOf(t->gameObject());
            factors.push_back(larger / own);
        }
        Settings::ChangeLargerText(false);
        for (auto& [t, own] : texts)
            EXPECT_NEAR(t->FittedFontSize() * px, own, 0.01f) << PathOf(t->gameObject());
        std::sort(factors.begin(), factors.end());
        const auto grown = std::count_if(factors.begin(), factors.end(), [](float f) { return f > 1.05f; });
        std::printf(
            "[ larger text ] %s %-9s %2zu texts, %2td grown by more than 5%%, median x%.2f, most x%.2f\n",
            GetParam(), state.c_str(), factors.size(), grown, factors[factors.size() / 2], factors.back());
        m_all.insert(m_all.end(), factors.begin(), factors.end());
    }
    std::vector<float> m_all;
};

TEST_P(LargerTextTest, EveryTextIsAtLeastAsLargeAndTheRoomyOnesGrow) {
    SavedGame::SetDataFolder(m_data.Path());
    Settings chosen;
    chosen.SetLanguage(GetParam());
    std::ofstream(Settings::SettingsPath(), std::ios::binary) << chosen.ToJson();
    Start();
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Measure("menu");
    auto* settings = Find(ScreenTemplates::SETTINGS_PANEL)->GetComponent<SettingsPanel>();
    settings->Show();
    Measure("settings");
    // The panel's title has room: it grows by more than a quarter.
    auto* caption = Find(ScreenTemplates::SETTINGS_PANEL)->FindDeep("Caption")->GetComponent<engine::Text>();
    const float own = caption->FittedFontSize();
    Settings::ChangeLargerText(true);
    EXPECT_GT(caption->FittedFontSize(), own * 1.25f);
    Settings::ChangeLargerText(false);
    settings->ShowSecondPage();
    Measure("comfort page");
    settings->Hide();
    UI().MenuButtonClicked(3);
    Seconds(1);
    Measure("level HUD");
    LevelScore score;
    score.SetRecycleScore(9000);
    score.SetTotalAndBaseScores(9000, 5000);
    UI().GetScreens().levelSummary->Init(score, {});
    Seconds(6);
    Measure("summary");
    const auto grown = std::count_if(m_all.begin(), m_all.end(), [](float f) { return f > 1.05f; });
    EXPECT_GT(grown * 2, static_cast<long>(m_all.size())) << "most texts grow";
}

INSTANTIATE_TEST_SUITE_P(Languages, LargerTextTest, ::testing::Values("en", "de"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
