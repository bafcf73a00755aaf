// Screen fitting at start-up, level building, canvas positions, the finger trail and the level
// snapshots of the play-field manager.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "engine/render/Sprite.h"

using namespace game;

namespace {

struct ScreenCase {
    int w, h;
    float orthoAtStart;  // right after the first frame
    float orthoFinal;
    bool covers;
    bool delayed;  // the data model starts only after the wide-screen wait
    float match;
};

// Names the case in test listings by its screen (the default printer dumps the bytes, padding
// included, which would change the test's name from run to run).
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class ScreenFitting : public FieldFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenFitting, FitsCameraCanvasAndCoversAndStartsTheModel) {
    const ScreenCase c = GetParam();
    Open(c.w, c.h);
    EXPECT_NEAR(m_camera->OrthographicSize(), c.orthoAtStart, 1e-4f);
    EXPECT_EQ(m_view->TopCover()->ActiveSelf(), c.covers);
    EXPECT_EQ(m_view->BottomCover()->ActiveSelf(), c.covers);
    EXPECT_FLOAT_EQ(m_canvas->MatchWidthOrHeight(), c.match);
    // The camera always shows 10.8 units across, except on a wide screen which shows 19.2 high.
    if (!c.delayed) {
        EXPECT_NEAR(m_camera->VisibleSize().x, ManagerView::SCREEN_WIDTH_REF, 1e-3f);
    }
    EXPECT_EQ(m_log.Count("AfterInit"), c.delayed ? 0 : 1);
    EXPECT_EQ(ModelManager::Instance()->Levels().size(), c.delayed ? 0u : 11u);

    // The wide-screen wait is 0.2 s: not yet at 0.18 s, done by 0.22 s.
    Step(10);  // 1 + 10 frames: 0.183 s
    EXPECT_EQ(m_log.Count("AfterInit"), c.delayed ? 0 : 1);
    Step(3);
    EXPECT_EQ(m_log.Count("AfterInit"), 1);
    EXPECT_EQ(ModelManager::Instance()->Levels().size(), 11u);
    EXPECT_NEAR(m_camera->OrthographicSize(), c.orthoFinal, 1e-4f);
    EXPECT_NEAR(m_view->WidthPixel(), m_canvas->Size().x, 1e-3f);
    EXPECT_NEAR(m_view->HeightPixel(), m_canvas->Size().y, 1e-3f);
    EXPECT_FLOAT_EQ(m_view->ScreenWidth(), float(c.w));
    EXPECT_FLOAT_EQ(m_view->ScreenHeight(), float(c.h));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitting,
                         ::testing::Values(ScreenCase{1080, 1920, 9.6f, 9.6f, false, false,
                                                      0},  // 16:9 exactly
                                           ScreenCase{1080, 2340, 11.7f, 11.7f, true, false, 0},
                                           ScreenCase{540, 960, 9.6f, 9.6f, false, false, 0},
                                           ScreenCase{1536, 2048, 9.6f, 9.6f, false, true, 1},
                                           ScreenCase{1080, 2000, 10.0f, 10.0f, false, false, 0}));

TEST_F(FieldFixture, StartUpLogsTheScreenMeasuresInOrder) {
    Open(1080, 2340);
    const std::vector<std::string> expected = {
        "ManagerView Starts up", "Width Pixel: 1080",  "Height Pixel: 2340", "Screen Width: 1080",
        "Screen Height: 2340",   "Aspect: 0.46153846", "Screen: 2.1666667",
    };
    const auto& lines = m_log.Lines();
    auto it = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(it, lines.end());
    for (const std::string& line : expected) {
        ASSERT_NE(it, lines.end()) << line;
        EXPECT_EQ(*it, line);
        ++it;
    }
    EXPECT_EQ(lines.back(), "AfterInit");
}

TEST_F(FieldFixture, WideScreenReadsTheOrthographicSizeForTheWidthFirst) {
    // 1536 x 2048 would show 10.8 across at 7.2; the wide path replaces it with 9.6 in the same
    // call, so the camera shows 19.2 high and 14.4 across.
    Open(1536, 2048);
    EXPECT_NEAR(m_camera->VisibleSize().y, ManagerView::SCREEN_HEIGHT_REF, 1e-3f);
    EXPECT_NEAR(m_camera->VisibleSize().x, 14.4f, 1e-3f);
    EXPECT_TRUE(m_log.Contains("Aspect: 0.75"));
    EXPECT_FALSE(m_view->TopCover()->ActiveSelf());
}

TEST_F(FieldFixture, BuildsBinsBeforeBeltsAndReplacesThemOnTheNextBuild) {
    Open(1080, 1920);
    Level& level = LevelAt(7);  // six bins, three belts
    m_view->BuildLevel(level);
    ASSERT_EQ(m_holder->ChildCount(), level.Bins().size() + level.Belts().size());
    for (size_t i = 0; i < m_holder->ChildCount(); ++i) {
        const bool isBin = m_holder->Child(i)->GetComponent<BinView>() != nullptr;
        EXPECT_EQ(isBin, i < level.Bins().size()) << "child " << i;
    }
    ASSERT_EQ(m_view->LevelBeltView().size(), level.Belts().size());
    for (size_t k = 0; k < level.Belts().size(); ++k) {
        EXPECT_EQ(level.Belts()[k].BeltViewIndex(), int(k));
        EXPECT_EQ(m_view->LevelBeltView()[k]->GetModel().BeltRotation(), level.Belts()[k].BeltRotation());
    }
    // A dirt mark and a stray object under the holder go with the old level too.
    m_scene->Create("Leftover", m_holder);
    Step(1);
    m_view->BuildLevel(level);
    Step(1);
    EXPECT_EQ(Bins().size(), level.Bins().size());
    EXPECT_EQ(Belts().size(), level.Belts().size());
    EXPECT_EQ(m_holder->ChildCount(), level.Bins().size() + level.Belts().size());
    EXPECT_EQ(m_view->LevelBeltView().size(), level.Belts().size());
    EXPECT_EQ(m_view->LevelBeltView()[2].Get(),
              m_holder->Child(level.Bins().size() + 2)->GetComponent<BeltView>());

    // Another level replaces this one; a level without belts builds only its bins.
    Level noBelts = LevelAt(1);
    noBelts.Belts().clear();
    m_view->BuildLevel(noBelts);
    Step(1);
    EXPECT_EQ(Bins().size(), noBelts.Bins().size());
    EXPECT_TRUE(Belts().empty());
    EXPECT_TRUE(m_view->LevelBeltView().empty());
}

TEST_F(FieldFixture, PicksTheBinTemplateByType) {
    Open(1080, 1920);
    Level& level = LevelAt(3);
    m_view->BuildLevel(level);
    BinView* bag = BinOf(BinTypes::LotBag);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->gameObject()->Name(), "LotBag");
    EXPECT_TRUE(bag->CrateItemsSprites().empty());
    for (BinView* b : Bins()) {
        if (b == bag) continue;
        EXPECT_EQ(b->gameObject()->Name(), "Bin");
        EXPECT_EQ(b->CrateItemsSprites().size(), 4u);
    }
}

TEST_F(FieldFixture, WorldToCanvasMapsThePlayFieldOntoTheCanvas) {
    struct Case {
        int w, h;
        engine::Vec2 world, canvas;
    };
    // Reference screen: 100 canvas units per world unit. A tall screen keeps the width (canvas
    // matches width); a wide one keeps the height (canvas matches height after the wait).
    for (const Case& c :
         {Case{1080, 1920, {0, 0}, {0, 0}}, Case{1080, 1920, {3.4f, -6.2f}, {340, -620}},
          Case{1080, 2340, {-5.4f, 8.1f}, {-540, 810}}, Case{1536, 2048, {5.4f, 9.6f}, {540, 960}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Open(c.w, c.h);
        Step(15);
        const engine::Vec2 p = m_view->WorldToCanvas(c.world);
        EXPECT_NEAR(p.x, c.canvas.x, 0.05f);
        EXPECT_NEAR(p.y, c.canvas.y, 0.05f);
        TearDown();
    }
}

TEST_F(FieldFixture, FingerTrailStartsFollowsAndStopsLate) {
    Open(1080, 1920);
    m_view->UpdateTrail({1, 2}, false);  // a stopped trail moves without showing
    EXPECT_FALSE(m_trail->Enabled());
    EXPECT_EQ(m_trail->transform().LocalPosition(), (engine::Vec2{1, 2}));
    m_view->UpdateTrail({2, 3}, true);
    EXPECT_TRUE(m_trail->Enabled());
    EXPECT_EQ(m_trail->transform().LocalPosition(), (engine::Vec2{2, 3}));
    Step(3);
    m_view->StopTrail();
    Step(14);  // 0.233 s
    EXPECT_TRUE(m_trail->Enabled());
    Step(2);
    EXPECT_FALSE(m_trail->Enabled());
    EXPECT_GT(m_trail->PointCount(), 0u);  // the points stay until the next start
    m_view->UpdateTrail({0, 0}, true);
    EXPECT_EQ(m_trail->PointCount(), 0u);
}

TEST(BinColours, TableAndWhiteForAnythingElse) {
    using T = ModelManagerTypes::BinTypes;
    struct Case {
        T type;
        int r, g, b;
    };
    for (const Case& c :
         {Case{T::Red, 224, 28, 20}, Case{T::Green, 52, 147, 4}, Case{T::Orange, 250, 107, 0},
          Case{T::Yellow, 247, 237, 56}, Case{T::Purple, 100, 11, 181}, Case{T::LotBag, 255, 255, 255}}) {
        const engine::Color col = ManagerView::GetBinSplashSprayColor(c.type);
        EXPECT_FLOAT_EQ(col.r, c.r / 255.0f);
        EXPECT_FLOAT_EQ(col.g, c.g / 255.0f);
        EXPECT_FLOAT_EQ(col.b, c.b / 255.0f);
        EXPECT_FLOAT_EQ(col.a, 1.0f);
    }
    EXPECT_EQ(ManagerView::GetBinSplashSprayColor(6),
              engine::Color::White());  // a boost type beyond the bins
    EXPECT_EQ(ManagerView::GetBinSplashSprayColor(1), ManagerView::GetBinSplashSprayColor(T::Green));
}

TEST_F(FieldFixture, LevelSnapsWriteOnePicturePerLevelIntoTheirFolder) {
    // A folder of their own (--snaps DIR), or else "snaps" inside the data folder (the M key):
    // never the working folder.
    testutil::TempDir given;
    const struct {
        std::string folder;
        std::filesystem::path expected;
    } cases[] = {{given.Path().string(), given.Path()}, {"", m_data.Path() / "snaps"}};
    Open(540, 960, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        m_view->SetSnapsFolder(c.folder);
        EXPECT_EQ(m_view->LevelSnapsFolder(), c.expected);
        bool done = false;
        m_view->GetHooks().snapsDone = [&] { done = true; };
        m_view->MakeLevelSnaps();
        EXPECT_TRUE(m_view->MakingLevelSnaps());
        for (int i = 0; i < 11 * 20 && !done; ++i) Step(1);
        ASSERT_TRUE(done);
        EXPECT_EQ(m_game->CurrLevelIndex(), 10);  // the last level stays loaded
        EXPECT_FALSE(std::filesystem::exists("SomeLevel0.png"));
        for (int i = 0; i < 11; ++i) {
            const auto path = c.expected / ("SomeLevel" + std::to_string(i) + ".png");
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            auto image = engine::Image::Load(path.string());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->Width(), 540);
            if (const char* keep = std::getenv("SORTLINE_KEEP_SNAPS"))
                std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
}

}  // namespace

namespace {

// A level in play on a tall phone: covers on, items riding, a completed crate's sign rising.
// Checks a few pixels; with SORTLINE_KEEP_SNAPS set it also keeps the pictures there.
TEST_F(FieldFixture, RunningLevelDrawsFieldBinsBeltsAndCovers) {
    Open(540, 1170, true);
    m_game->LoadLevel(3);
    Step(60 * 6);
    BinView* red = BinOf(ModelManagerTypes::BinTypes::Red);
    ASSERT_NE(red, nullptr);
    for (int k = 0; k < 3; ++k) {
        red->IncCurrSlotIndex();
        red->IsBinFull();
        red->EnableSlotItem(
            k, ModelManager::Instance()->GetItemByGroup(ModelManagerTypes::BinTypes::Red, "", k)->Sprite());
    }
    auto capture = [&](const std::string& name) {
        auto image = m_renderer->Capture();
        if (const char* keep = std::getenv("SORTLINE_KEEP_SNAPS"))
            image->SavePng((std::filesystem::path(keep) / name).string());
        return image;
    };
    auto pixel = [&](const std::shared_ptr<engine::Image>& img, engine::Vec2 world) {
        const engine::Vec2 p = m_camera->WorldToScreenPoint(world);
        const uint8_t* px = img->Pixel(int(p.x), int(p.y));
        return engine::Color::Bytes(px[0], px[1], px[2], px[3]);
    };
    Step(1);
    auto playing = capture("Playing.png");
    // The red bin's body left of its sign panel is red; the covers are dark; the belt is grey.
    const engine::Color binSide = pixel(playing, red->GetModel().BinCenter() + engine::Vec2{-1.0f, -0.3f});
    EXPECT_GT(binSide.r, 0.45f);
    EXPECT_GT(binSide.r, 2 * binSide.g);
    const engine::Color cover = pixel(playing, {0, 11.0f});
    EXPECT_LT(cover.r + cover.g + cover.b, 0.75f);
    EXPECT_TRUE(m_view->TopCover()->ActiveSelf());
    const engine::Color belt = pixel(playing, {0.9f, -7.5f});
    EXPECT_NEAR(belt.r, belt.b, 0.08f);
    EXPECT_GT(belt.r, 0.3f);

    red->IncCurrSlotIndex();
    red->IsBinFull();
    red->EnableSlotItem(
        3, ModelManager::Instance()->GetItemByGroup(ModelManagerTypes::BinTypes::Red, "", 3)->Sprite());
    capture("CrateFull.png");
    Step(1);
    red->FlyBin();
    Step(20);
    capture("CrateComplete.png");
}

}  // namespace
