// A first-time player through the real app (headless) and SDL's own event queue: the splash's
// first tap starts the tutorial only when the player's record holds nothing yet, a drag let go too
// soon in the drag lesson says why the item went back, and the hand shows each lesson on the item
// in play and gets out of the way once the player takes hold. Every event is pushed with
// SDL_PushEvent and reaches the game through App::RunFrame, as a player's does.
// SORTLINE_SHOTS=DIR keeps a picture of each lesson with its hand.
#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "HeadlessAppTest.h"
#include "SdlEvents.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"
#include "game/items/TutorialHandView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

using engine::Vec2;
using Phase = TutorialController::TutorialPhase;
using Status = GarbageItemView::ItemStatus;

class FirstRunTest : public testutil::HeadlessAppTest {
  protected:
    // The app (headless, 540 x 960) and the game after start-up, the splash up, on the data folder
    // `folder` (the test's own by default); `saved` is written as the save file first.
    void Open(std::optional<User> saved = std::nullopt, const std::filesystem::path& folder = {}) {
        const std::filesystem::path data = folder.empty() ? m_data.Path() : folder;
        if (saved) {
            SavedGame::SetDataFolder(data);
            ASSERT_TRUE(SavedGame::SaveGame(*saved));
        }
        OpenApp(data, 7);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    // A left-button mouse event at a point of the window (a point is a pixel here).
    static void Mouse(Uint32 type, Vec2 at) { testutil::PushMouse(type, at); }
    // Presses at `from`, moves to `to` over `frames` frames (one event a frame) and lets go.
    void MouseStroke(Vec2 from, Vec2 to, int frames) {
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Frames();
        for (int i = 1; i < frames; ++i) {
            Mouse(SDL_MOUSEMOTION, Vec2::Lerp(from, to, static_cast<float>(i) / frames));
            Frames();
        }
        Mouse(SDL_MOUSEBUTTONUP, to);
        Frames();
    }
    void Click(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        testutil::PushClick(testutil::ScreenCentre(go));
        Frames(2);
    }

    GameManager& Game() { return *GameManager::Instance(); }
    TutorialController& Tutorial() { return *TutorialController::Instance(); }
    engine::GameObject* Find(const std::string& name) const { return m_scene->FindByName(name); }
    TutorialHandView& Hand() {
        return *Find(ScreenTemplates::TUTORIAL_HAND)->GetComponent<TutorialHandView>();
    }
    Vec2 PixelOf(Vec2 world) { return m_parts.camera->WorldToScreenPoint(world); }
    static Vec2 Pos(const GarbageItemView* item) { return item->transform().Position(); }
    BinView* BinOf(ModelManagerTypes::BinTypes type) { return testutil::BinOf(*m_scene, type); }
    std::string Instructions() const {
        const engine::Text* t = game::InstructionsBoxView::Instance()->GetParts().text;
        return t ? t->GetText() : std::string();
    }
    // A canvas point of the hand's layer as a world point.
    Vec2 WorldOfCanvas(Vec2 canvasPoint) {
        const auto* canvas = m_parts.canvas->GetComponent<engine::Canvas>();
        return m_parts.camera->ScreenToWorldPoint(canvas->CanvasToScreen(canvasPoint));
    }

    // The tutorial's one item, once it rides in easy reach (below y 4.5).
    GarbageItemView* ItemInReach() {
        for (int i = 0; i < 60 * 15; ++i) {
            auto items = Game().CurrGarbageItemViews();
            if (items.size() == 1 && items[0] && items[0]->GetItemStatus() == Status::OnBelt &&
                Pos(items[0]).y < 4.5f)
                return items[0];
            Frames();
        }
        // Thrown, not null: the callers use the item at once, and a null there would end the
        // whole test program rather than fail this test (the test framework reports the throw).
        throw std::runtime_error("no item came into reach");
    }
    // Carries the item slowly (half a second) onto its bin and lets go there.
    void DropIntoItsBin(GarbageItemView* item) {
        MouseStroke(PixelOf(Pos(item)), PixelOf(BinOf(item->GetBinType())->GetModel().BinCenter()), 30);
    }
    // A quick flick (3 frames) pressed at `from`, in the direction from the item to its bin.
    void FlickTowardsItsBin(Vec2 from, GarbageItemView* item) {
        const Vec2 aim = GarbageItemView::AimPoint(BinOf(item->GetBinType())->GetModel());
        const Vec2 d = (aim - Pos(item)).Normalized() * 1.5f;
        MouseStroke(PixelOf(from), PixelOf(from + d), 3);
    }
    // Steps until the item is in its bin.
    void UntilInBin(GarbageItemView* item) {
        engine::Ref<GarbageItemView> ref(item);
        for (int i = 0; i < 180 && ref && ref->GetItemStatus() != Status::InBin; ++i) Frames();
        Frames(2);
    }

    // The hand as it shows the lesson of the item in play, until it has shown the whole gesture
    // once: the fingertip's world points, frame by frame, from the hand's first appearance, and
    // where the item was then.
    // A picture named `shot` is taken halfway through the gesture.
    std::vector<Vec2> WatchHand(Vec2& itemAtStart, const std::string& shot) {
        std::vector<Vec2> tips;
        for (int i = 0; i < 60 * 8 && !Hand().Showing(); ++i) Frames();
        const Phase phase = Tutorial().Phase();
        itemAtStart = Pos(Game().CurrGarbageItemViews().at(0));
        const int frames = static_cast<int>(TutorialHandView::GestureTime(phase) * 60);
        for (int i = 0; i < frames; ++i) {
            if (Hand().Showing()) tips.push_back(WorldOfCanvas(Hand().Fingertip()));
            if (i == frames / 2 && !shot.empty())
                testutil::Shot(*m_scene, m_data.Path(), shot);
            else
                Frames();
        }
        return tips;
    }
    // The hand shows the lesson: it appears, it moves, and it reaches from where the gesture
    // starts towards the item's bin; then the player takes hold of the item and it fades at once.
    void ExpectTheHandShows(const char* lesson, float startFromItem, const std::string& shot = {}) {
        SCOPED_TRACE(lesson);
        GarbageItemView* item = Game().CurrGarbageItemViews().at(0);
        const Vec2 bin = BinOf(item->GetBinType())->GetModel().BinCenter();
        Vec2 itemAtStart;
        const std::vector<Vec2> tips = WatchHand(itemAtStart, shot);
        ASSERT_GT(tips.size(), 10u) << "the hand never showed";
        EXPECT_NEAR(Vec2::Distance(tips.front(), itemAtStart), startFromItem, 0.35f)
            << "where the gesture starts";
        float travelled = 0;
        for (size_t i = 1; i < tips.size(); ++i) travelled += Vec2::Distance(tips[i - 1], tips[i]);
        EXPECT_GT(travelled, 1.2f) << "the hand hardly moved";
        EXPECT_LT(Vec2::Distance(tips.back(), bin), Vec2::Distance(tips.front(), bin) - 1.0f)
            << "the hand does not move towards the bin";
    }
    void ExpectGoneOncePressed(GarbageItemView* item) {
        for (int i = 0; i < 60 * 8 && !Hand().Showing(); ++i) ASSERT_TRUE(Frames());
        ASSERT_TRUE(Hand().Showing()) << "the hand never showed";
        Mouse(SDL_MOUSEBUTTONDOWN, PixelOf(Pos(item)));
        Frames(1);
        ASSERT_EQ(item->GetItemStatus(), Status::Dragging);
        Seconds(TutorialHandView::HIDE_TIME + 0.05f);
        EXPECT_FALSE(Hand().Showing()) << "the hand stays while the item is held";
        Seconds(1.0f);
        EXPECT_FALSE(Hand().Showing()) << "the hand came back while the item is held";
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
};

// The splash's first tap: the tutorial for a record that holds nothing yet (no save, or one
// written before anything was won), the level to play next for any progress at all.
TEST_F(FirstRunTest, TheSplashStartsTheTutorialOnlyForAPlayerWithNothingYet) {
    struct Case {
        const char* name;
        std::function<std::optional<User>()> saved;
        int level;
    };
    const Case cases[] = {
        {"no save file", [] { return std::nullopt; }, 0},
        {"a save of a fresh record", [] { return User(); }, 0},
        {"scores on levels 1 and 2",
         [] {
             User u;
             u.LevelScores()[1] = 5200;
             u.LevelScores()[2] = 1;
             u.LevelStars()[1] = 2;
             return u;
         },
         3},
        {"coins only",
         [] {
             User u;
             u.SetCurrCoins(300);
             return u;
         },
         1},
        {"the tutorial's own score only",
         [] {
             User u;
             u.LevelScores()[0] = 10;
             return u;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testutil::TempDir data;
        Open(c.saved(), data.Path());
        ASSERT_TRUE(Find(ScreenTemplates::SPLASH)->ActiveInHierarchy());
        Click(Find(ScreenTemplates::START_BUTTON));
        EXPECT_FALSE(Find(ScreenTemplates::SPLASH)->ActiveInHierarchy());
        EXPECT_EQ(Game().CurrLevelIndex(), c.level);
        EXPECT_EQ(Tutorial().IsInTutorial(), c.level == 0);
        if (c.level == 0) {
            EXPECT_EQ(Instructions(), TutorialController::Text("getTheItemToTheBin"));
        }
        TearDown();
    }
}

// A first run from the splash: the tutorial's three lessons, each shown by the hand, then level 1.
// In the drag lesson a drag let go too soon is refused with words that say why.
TEST_F(FirstRunTest, FirstTapTeachesEachLessonWithTheHandThenLevelOne) {
    Open();
    Click(Find(ScreenTemplates::START_BUTTON));
    ASSERT_EQ(Game().CurrLevelIndex(), 0);
    ASSERT_EQ(Tutorial().Phase(), Phase::Drag);
    EXPECT_FALSE(Hand().Showing()) << "the hand waits for the item to come out";

    // Drag: the hand carries the item into its bin.
    ExpectTheHandShows("drag", 0, "lesson_drag_hand");
    GarbageItemView* item = ItemInReach();
    ASSERT_NE(item, nullptr);
    ExpectGoneOncePressed(item);
    Mouse(SDL_MOUSEBUTTONUP, PixelOf(Pos(item)));
    Frames();

    // Quick drags and a quick tap: the item goes back and the box says why, in every language.
    for (const char* language : {"en", "de", "es", "fr"}) {
        SCOPED_TRACE(language);
        engine::Localization::SetLanguage(language);
        item = ItemInReach();
        ASSERT_NE(item, nullptr);
        // A fifth of a second, three units towards the bin: let go before it got there.
        const Vec2 from = Pos(item);
        const Vec2 towards = (BinOf(item->GetBinType())->GetModel().BinCenter() - from).Normalized();
        MouseStroke(PixelOf(from), PixelOf(from + towards * 3.0f), 12);
        EXPECT_EQ(item->GetItemStatus(), Status::OnBelt) << "a quick drag is not a throw here";
        EXPECT_EQ(Instructions(), engine::Localization::Get("holdAndDragToItsBin"));
        EXPECT_NE(Instructions(), "holdAndDragToItsBin") << "no translation";
        EXPECT_EQ(Tutorial().Phase(), Phase::Drag);
        testutil::Shot(*m_scene, m_data.Path(), std::string("lesson_drag_too_soon_") + language);
    }
    engine::Localization::SetLanguage("en");
    game::InstructionsBoxView::Instance()->Show(TutorialController::Text("getTheItemToTheBin"), 0, {}, false);
    item = ItemInReach();
    Mouse(SDL_MOUSEBUTTONDOWN, PixelOf(Pos(item)));
    Mouse(SDL_MOUSEBUTTONUP, PixelOf(Pos(item)));
    Frames();
    EXPECT_EQ(Instructions(), TutorialController::Text("holdAndDragToItsBin")) << "a quick tap";
    // The correction asks for the drag again: the hand shows it again.
    ExpectTheHandShows("drag, after the correction", 0);
    // A drag held long enough still teaches the lesson.
    DropIntoItsBin(ItemInReach());
    EXPECT_EQ(Instructions(), TutorialController::Text("great"));
    EXPECT_FALSE(Hand().Showing()) << "no hand over the praise";
    Seconds(1.1f);
    ASSERT_EQ(Tutorial().Phase(), Phase::Swipe);

    // Swipe: the hand flicks from the item.
    ExpectTheHandShows("swipe", 0, "lesson_swipe_hand");
    item = ItemInReach();
    ExpectGoneOncePressed(item);
    Mouse(SDL_MOUSEBUTTONUP, PixelOf(Pos(item)));  // held too long for a throw: back on the belt
    Frames();
    item = ItemInReach();
    FlickTowardsItsBin(Pos(item), item);
    UntilInBin(item);
    EXPECT_EQ(Instructions(), TutorialController::Text("super"));
    Seconds(1.1f);
    ASSERT_EQ(Tutorial().Phase(), Phase::NoTouchSwipe);

    // No-touch swipe: the hand flicks from a clear point beside the item, never on it.
    ExpectTheHandShows("swipe anywhere", TutorialHandView::CLEAR_OFFSET, "lesson_no_touch_hand");
    item = ItemInReach();
    FlickTowardsItsBin(Pos(item) + Vec2{-TutorialHandView::CLEAR_OFFSET, 0}, item);
    EXPECT_FALSE(Hand().Showing());
    UntilInBin(item);
    EXPECT_EQ(Instructions(), TutorialController::Lines({"awesome", "letsStartPlaying"}));
    Seconds(2.1f);
    EXPECT_EQ(Game().CurrLevelIndex(), 1);
    EXPECT_FALSE(Tutorial().IsInTutorial());
    EXPECT_FALSE(Hand().Showing());
}

// A player who lets the item ride on without trying is shown again; a paused game holds the hand.
TEST_F(FirstRunTest, TheHandComesBackForAnIdlePlayerAndHoldsStillWhilePaused) {
    Open();
    Click(Find(ScreenTemplates::START_BUTTON));
    GarbageItemView* item = ItemInReach();
    ASSERT_NE(item, nullptr);
    ExpectGoneOncePressed(item);
    // Held past a flick's time and let go away from the bins: the item rides on, untouched.
    Mouse(SDL_MOUSEBUTTONUP, PixelOf(Pos(item)));
    Frames();
    ASSERT_EQ(item->GetItemStatus(), Status::OnBelt);
    Seconds(TutorialHandView::IDLE_TIME - 0.5f);
    EXPECT_FALSE(Hand().Showing()) << "back before the player had a while to try";
    Seconds(1.0f);
    EXPECT_TRUE(Hand().Showing()) << "not back for a player who did nothing";
    EXPECT_TRUE(Hand().Demonstrating());

    // Paused (game time stands still): the hand does not move on.
    Click(Find(ScreenTemplates::PAUSE_BUTTON));
    const Vec2 tip = Hand().Fingertip();
    Seconds(0.5f);
    EXPECT_EQ(Hand().Fingertip(), tip);
}

}  // namespace
