// The garden, opened from the menu with a tap: what a saved potion grows (plants in bloom, the
// next plant's stage, the figures), the stage rule at its edges, and a save written before the
// garden existed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/assets/Assets.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ui/GardenView.h"

using namespace game;

namespace {

using Stage = GardenView::Stage;

struct GardenCase {
    float potion;
    int plots;        // plots shown: the plants in bloom and the one growing
    Stage nextStage;  // the last plot's stage
    const char* plants;
    const char* next;
};

void PrintTo(const GardenCase& c, std::ostream* os) {
    *os << "potion " << c.potion;
}

class GardenTest : public ScreensFixture, public ::testing::WithParamInterface<GardenCase> {
  protected:
    GardenView& Garden() { return *Find(ScreenTemplates::GARDEN)->GetComponent<GardenView>(); }
    void OpenFromMenu() {
        UI().SplashScreenClicked();
        Frames(2);
        UI().BackToMenuClicked();
        Frames(2);
        Tap(Find(ScreenTemplates::GARDEN_BUTTON));
        Frames(1);
    }
    // The picture each shown plot's plant shows.
    std::vector<std::string> PlantPictures() {
        std::vector<std::string> out;
        for (const GardenView::Plot& plot : Garden().GetParts().plots)
            if (plot.root->ActiveSelf()) out.push_back(plot.plant->GetSprite()->name);
        return out;
    }
};

TEST_P(GardenTest, TheSavedPotionGrowsItsPlants) {
    const GardenCase& c = GetParam();
    User saved;
    saved.SetCurrPotion(c.potion);
    Start(saved);
    OpenFromMenu();
    ASSERT_TRUE(Visible(Find(ScreenTemplates::GARDEN)));
    EXPECT_EQ(Garden().PlotsShown(), c.plots);
    std::vector<Stage> expected(static_cast<size_t>(c.plots), Stage::Bloom);
    expected.back() = c.nextStage;
    EXPECT_EQ(Garden().ShownStages(), expected);
    const std::vector<std::string> pictures = PlantPictures();
    ASSERT_EQ(pictures.size(), static_cast<size_t>(c.plots));
    for (int i = 0; i < c.plots; ++i)
        EXPECT_EQ(pictures[static_cast<size_t>(i)],
                  std::filesystem::path(
                      GardenView::PicturePath(GardenView::KindOf(i), expected[static_cast<size_t>(i)]))
                      .filename()
                      .string())
            << "plot " << i;
    EXPECT_EQ(Garden().GetParts().plantsCount->GetText(), c.plants);
    EXPECT_EQ(Garden().GetParts().nextGrowth->GetText(), c.next);
    // Looking does not change the record, and back goes to the menu.
    EXPECT_EQ(Player().CurrPotion(), c.potion);
    Tap(Find(ScreenTemplates::GARDEN_CLOSE_BUTTON));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::GARDEN)));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
}

INSTANTIATE_TEST_SUITE_P(Potions, GardenTest,
                         ::testing::Values(GardenCase{0.0f, 1, Stage::Seed, "0", "0.0%"},
                                           GardenCase{0.5f, 1, Stage::Young, "0", "50.0%"},
                                           GardenCase{1.0f, 2, Stage::Seed, "1", "0.0%"},
                                           GardenCase{3.7f, 4, Stage::Young, "3", "70.0%"},
                                           // Past the garden's room every plot is in bloom.
                                           GardenCase{40.0f, 41, Stage::Seed, "40", "0.0%"},
                                           GardenCase{60.25f, GardenView::MAX_PLOTS, Stage::Bloom, "60",
                                                      "25.0%"}),
                         [](const auto& info) {
                             std::string name = "potion_" + std::to_string(info.param.potion);
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

// The four stages of the growing plant in quarters of a potion, and what any potion grows.
TEST(GardenGrowth, StagesAndPlantsFollowThePotion) {
    const std::pair<float, Stage> stages[] = {
        {0.0f, Stage::Seed},     {0.2499f, Stage::Seed}, {0.25f, Stage::Sprout}, {0.5f, Stage::Young},
        {0.7499f, Stage::Young}, {0.75f, Stage::Bud},    {0.9999f, Stage::Bud},  {1.0f, Stage::Bloom},
    };
    for (const auto& [fraction, stage] : stages) EXPECT_EQ(GardenView::StageOf(fraction), stage) << fraction;
    EXPECT_EQ(GardenView::GrowthOf(3.7f).plants, 3);
    EXPECT_NEAR(GardenView::GrowthOf(3.7f).next, 0.7f, 1e-5f);
    EXPECT_EQ(GardenView::GrowthOf(User::MAX_POTION).plants, 16777216);
    EXPECT_EQ(GardenView::GrowthOf(-1.0f).plants, 0);
    EXPECT_EQ(GardenView::GrowthOf(std::nanf("")).plants, 0);
    // Every five plants in a row hold one of each kind.
    for (int first = 0; first < 20; first += 5) {
        std::vector<int> kinds;
        for (int i = first; i < first + 5; ++i) kinds.push_back(GardenView::KindOf(i));
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4})) << "plants " << first << "..";
    }
    // Every stage of every kind has its picture.
    for (int kind = 0; kind < GardenView::NUM_KINDS; ++kind)
        for (int stage = 0; stage < GardenView::NUM_STAGES; ++stage) {
            const std::string path = GardenView::PicturePath(kind, static_cast<Stage>(stage));
            EXPECT_TRUE(std::filesystem::is_regular_file(engine::Assets::PathOf(path + ".png"))) << path;
        }
}

// A save written by the game before the garden: the garden its potion earned (1.615: one plant in
// bloom, the next at 61.5 %, a young plant).
TEST_F(ScreensFixture, ASaveFromBeforeTheGardenShowsTheGardenItsPotionEarned) {
    SavedGame::SetDataFolder(m_data.Path());
    std::filesystem::copy_file(testutil::Fixtures() / "saves" / "thirty-levels.save", SavedGame::SavePath());
    Start();
    EXPECT_FLOAT_EQ(Player().CurrPotion(), 1.615f);
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    Tap(Find(ScreenTemplates::GARDEN_BUTTON));
    GardenView& garden = *Find(ScreenTemplates::GARDEN)->GetComponent<GardenView>();
    EXPECT_EQ(garden.ShownStages(), (std::vector<Stage>{Stage::Bloom, Stage::Young}));
    EXPECT_EQ(garden.GetParts().plantsCount->GetText(), "1");
    EXPECT_EQ(garden.GetParts().nextGrowth->GetText(), "61.5%");
    EXPECT_GT(std::filesystem::file_size(Shot("garden_from_an_earlier_save")), 10000u);
}

}  // namespace
