// Level progress reported to analytics, played through the real scene and its summary screen:
// the events in the file of the data folder for a failed level tried again and for the last level.
#include <fstream>
#include <nlohmann/json.hpp>

#include "../boosts/PlayFixture.h"
#include "engine/analytics/Analytics.h"
#include "engine/ui/Button.h"
#include "game/flow/AnalyticsController.h"
#include "game/scene/ScreenTemplates.h"

using namespace game;

namespace {

class AnalyticsTest : public PlayFixture {
  protected:
    void SetUp() override { Start(); }
    // Gives level `index` `count` items of its first bin's colour, one a second.
    void ShortLevel(int index, int count) {
        game::Level& level = ModelManager::Instance()->Levels().at(static_cast<size_t>(index));
        const BinTypes type = level.Bins().at(0).BinType();
        level.Items().assign(static_cast<size_t>(count), ModelManagerTypes::BinTypeToGroup(type) + "_0");
        level.SetNumItems(count);
        level.SetItemsCreateInterval(1.0f);
    }
    // Drops every item into its bin as it comes into reach, until the level's items are done.
    void PlayByDropping() {
        for (int i = 0; i < 60 * 60 && Game().GetGameStatus() != GameManager::GameStatus::AllItemsDone; ++i) {
            GarbageItemView* item = nullptr;
            for (GarbageItemView* v : Items())
                if (v && v->GetItemStatus() == Status::OnBelt && std::abs(Pos(v).x) < 4.5f &&
                    std::abs(Pos(v).y) < 7.5f)
                    item = v;
            if (item)
                DropInto(item, BinOf(item->GetBinType()));
            else
                Step();
        }
    }
    // Steps until the summary shows `button` ready for a tap, then taps it.
    void TapWhenShown(const char* button) {
        engine::GameObject* go = Find(button);
        ASSERT_NE(go, nullptr);
        auto ready = [go] {
            auto* b = go->GetComponent<engine::Button>();
            return go->ActiveInHierarchy() && b && b->Interactable();
        };
        for (int i = 0; i < 60 * 30 && !ready(); ++i) Step();
        ASSERT_TRUE(ready()) << button;
        Tap(go);
    }
    // The events written to the data folder, as "name level score" lines.
    std::vector<std::string> FileEvents() const {
        std::vector<std::string> out;
        std::ifstream in(m_data.Path() / engine::Analytics::FILE_NAME);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            std::string text = e.at("event").get<std::string>();
            for (const char* p : {AnalyticsController::LEVEL_PARAM, AnalyticsController::SCORE_PARAM})
                if (e.at("params").contains(p)) {
                    text += ' ';
                    text += std::to_string(e["params"][p].get<int>());
                }
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(AnalyticsTest, AFailedLevelTriedAgainReportsFailedThenStartedForTheSameLevel) {
    ShortLevel(2, 1);
    Game().LoadLevel(2);
    // The item rides off the end of its belt: no star.
    TapWhenShown(ScreenTemplates::TRY_AGAIN_BUTTON);
    EXPECT_EQ(Game().CurrLevelIndex(), 2);
    const std::vector<std::string> expected{"level_started 2", "level_failed 2 0", "level_started 2"};
    EXPECT_EQ(FileEvents(), expected);
}

TEST_F(AnalyticsTest, TheLastLevelCompletedReportsItsScoreThenLevelOneStarts) {
    ShortLevel(10, 6);
    Game().LoadLevel(10);
    PlayByDropping();
    TapWhenShown(ScreenTemplates::NORMAL_COINS_BUTTON);
    for (int i = 0; i < 60 * 10 && Game().CurrLevelIndex() != 1; ++i) Step();
    ASSERT_EQ(Game().CurrLevelIndex(), 1) << testing::PrintToString(FileEvents());
    const int score = Player().LevelScores()[10];
    EXPECT_GT(score, 0);
    const std::vector<std::string> expected{"level_started 10", "level_completed 10 " + std::to_string(score),
                                            "level_started 1"};
    EXPECT_EQ(FileEvents(), expected);
}

}  // namespace
