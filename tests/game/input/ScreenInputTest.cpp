// The real game behind the real app (headless), driven through SDL's own event queue: window size
// changes, high-density screens, fingers and the mouse, lost releases, the keys that move between
// screens, and fullscreen kept in the settings. Every event is pushed with SDL_PushEvent and
// reaches the game the way a player's does: App::RunFrame polls it.
// SORTLINE_SHOTS=DIR keeps the pictures taken after each change of size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "GameSceneDriver.h"
#include "HeadlessAppTest.h"
#include "SdlEvents.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/LevelScore.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/PointerController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/BoostTemplates.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/GardenView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

using engine::Vec2;
using BinTypes = ModelManagerTypes::BinTypes;
using Status = GarbageItemView::ItemStatus;

class ScreenInputTest : public testutil::HeadlessAppTest {
  public:
    // The app (headless, `w` x `h` window points at `scale` pixels a point) and the game's scene
    // after start-up: the splash is up.
    void Open(int w = 540, int h = 960, float scale = 1) { OpenApp(m_data.Path(), 5, w, h, scale); }

    // The level with its creation timer stopped: the test makes the items it needs.
    void StartLevel(int level) {
        UIController::Instance()->HideStartScreens();
        ModelManager::Instance()->Levels().at(static_cast<size_t>(level)).SetItemsCreateInterval(1.0e6f);
        Game().LoadLevel(level);
        Frames(20);  // the HUD has faded in
    }
    GameManager& Game() { return *GameManager::Instance(); }
    engine::Camera& Camera() { return *m_parts.camera; }
    engine::GameObject* Find(const std::string& name) const { return m_scene->FindByName(name); }
    BinView* BinOf(BinTypes type) const { return testutil::BinOf(*m_scene, type); }

    engine::Ref<GarbageItemView> Spawn(const std::string& entry, Vec2 at) {
        return testutil::SpawnStillItem(*GameManager::Instance(), entry, at);
    }

    Vec2 Pixels() const {
        return {static_cast<float>(m_app->ScreenWidth()), static_cast<float>(m_app->ScreenHeight())};
    }
    Vec2 PixelOf(Vec2 world) { return Camera().WorldToScreenPoint(world); }
    static Vec2 Pos(const engine::Ref<GarbageItemView>& item) { return item->transform().Position(); }

    static void Push(SDL_Event e) { testutil::PushEvent(e); }
    // A finger event at a pixel of the screen (SDL gives fingers as 0..1 of the window).
    void Finger(Uint32 type, SDL_FingerID id, Vec2 px) { testutil::PushFinger(type, id, px, Pixels()); }
    static void Mouse(Uint32 type, Vec2 points) { testutil::PushMouse(type, points); }
    static void WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        Push(e);
    }
    static void Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        testutil::PushKey(type, key, mod);
    }
    static void Tap(SDL_Keycode key, Uint16 mod = KMOD_NONE) { testutil::PushKeyTap(key, mod); }
    // A whole flick of one finger, pushed at once so that it all falls into one frame.
    void Flick(SDL_FingerID id, Vec2 from, Vec2 to) {
        Finger(SDL_FINGERDOWN, id, from);
        for (int i = 1; i <= 3; ++i) Finger(SDL_FINGERMOTION, id, Vec2::Lerp(from, to, i / 4.0f));
        Finger(SDL_FINGERUP, id, to);
    }
    // The screen-pixel direction from an item towards a bin's aim point.
    Vec2 TowardsBin(const engine::Ref<GarbageItemView>& item, BinTypes type) {
        const Vec2 d = PixelOf(GarbageItemView::AimPoint(BinOf(type)->GetModel())) - PixelOf(Pos(item));
        return d * (1.0f / d.Length());
    }
    PausePanel& Pause() { return *PausePanel::Instance(); }
    std::filesystem::path Shot(const std::string& name) {
        return testutil::Shot(*m_scene, m_data.Path(), name);
    }
    static bool Visible(const engine::GameObject* go) { return go && go->ActiveInHierarchy(); }
    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
};

// After every change of size the camera shows the whole play field (all bins), the covers fill a
// tall screen, the tray keeps clear of the bottom edge, and a pushed finger press lands on the item
// under it. Pictures of each size are taken.
TEST_F(ScreenInputTest, EverySizeChangeRefitsTheFieldAndTouchLandsOnTheItem) {
    Open();
    StartLevel(3);
    struct Case {
        int w, h;
        float orthographicSize;
        bool covers;
    };
    const Case cases[] = {{540, 960, 9.6f, false},   {720, 1440, 10.8f, true}, {1080, 2340, 11.7f, true},
                          {1536, 2048, 9.6f, false}, {720, 1280, 9.6f, false}, {1080, 1920, 9.6f, false},
                          {540, 960, 9.6f, false}};
    engine::GameObject* cover = ManagerView::Instance()->BottomCover();
    const engine::Ref<GarbageItemView> item = Spawn("GRN_1", {0, 2.5f});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.w, c.h);
        ASSERT_TRUE(Frames());
        ASSERT_EQ(m_app->ScreenWidth(), c.w);
        ASSERT_EQ(m_app->ScreenHeight(), c.h);
        EXPECT_NEAR(Camera().OrthographicSize(), c.orthographicSize, 1e-3f);
        EXPECT_EQ(cover->ActiveSelf(), c.covers);
        // The whole play area is in view, every bin's centre on the screen.
        EXPECT_GE(Camera().VisibleSize().x, ManagerView::PLAY_AREA_WIDTH - 1e-3f);
        EXPECT_GE(Camera().VisibleSize().y, ManagerView::PLAY_AREA_HEIGHT - 1e-3f);
        for (const Bin& bin : Game().CurrLevel()->Bins()) {
            const Vec2 p = PixelOf(bin.BinCenter());
            EXPECT_TRUE(p.x > 0 && p.x < c.w && p.y > 0 && p.y < c.h) << static_cast<int>(bin.BinType());
        }
        // The tray: at least 48 canvas units (pixels at reference size) above the bottom edge, and
        // below the play area when the screen shows more than the reference height.
        Vec2 corners[4];
        engine::RectOf(Find(std::string(BoostTemplates::SLOT) + "2"))->ScreenCorners(corners);
        const auto* canvas = m_parts.canvas->GetComponent<engine::Canvas>();
        const float unit = canvas->ScreenSize().x / canvas->Size().x;
        EXPECT_GE((c.h - corners[3].y) / unit, BoostTemplates::SAFE_BOTTOM - 0.5f);
        if (c.covers) {
            EXPECT_GT(corners[0].y, PixelOf({0, -ManagerView::PLAY_AREA_HEIGHT * 0.5f}).y);
        }

        // A finger pressed on an item picks it, here and now.
        Finger(SDL_FINGERDOWN, 1, PixelOf(Pos(item)));
        ASSERT_TRUE(Frames());
        EXPECT_EQ(PointerController::Instance()->ClosestGarbageItemView(), item.Get());
        EXPECT_EQ(item->GetItemStatus(), Status::Dragging);
        Frames(25);  // held past a flick's time: the release sets it back on its belt
        Finger(SDL_FINGERUP, 1, PixelOf(Pos(item)));
        ASSERT_TRUE(Frames());
        EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
        // The pause button is where the new layout put it.
        Finger(SDL_FINGERDOWN, 2, testutil::ScreenCentre(Find(ScreenTemplates::PAUSE_BUTTON)));
        Finger(SDL_FINGERUP, 2, testutil::ScreenCentre(Find(ScreenTemplates::PAUSE_BUTTON)));
        ASSERT_TRUE(Frames());
        EXPECT_TRUE(Pause().IsPaused());
        Pause().Resume();
        Shot("resize_" + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

// A flick that starts and ends inside one frame is aimed from its own first to its own last point,
// and picks the item where it started.
TEST_F(ScreenInputTest, AOneFrameFlickThrowsTheItemItStartedOnWhereItWasAimed) {
    Open();
    StartLevel(3);
    // A, the older item, and B below it, more than a pick's reach apart.
    const engine::Ref<GarbageItemView> a = Spawn("GRN_1", {0, 5});
    const engine::Ref<GarbageItemView> b = Spawn("RED_1", {0, 1});
    const Vec2 from = PixelOf(Pos(b));
    Flick(1, from, from + TowardsBin(b, BinTypes::Red) * 150.0f);  // down-left, to the red bin
    ASSERT_TRUE(Frames());
    EXPECT_EQ(b->GetItemStatus(), Status::Flying);
    EXPECT_EQ(b->AutoSwipeToBinActive(), BinTypes::Red);
    EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(Pos(a), Vec2(0, 5));
    Frames(20);  // an aimed throw reaches its bin in 1/8 s
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetItemStatus(), Status::InBin);

    // The same flick towards the orange bin, up-left, with the mouse.
    const engine::Ref<GarbageItemView> c = Spawn("ORN_1", {0, -2});
    const Vec2 p = PixelOf(Pos(c));
    const Vec2 q = p + TowardsBin(c, BinTypes::Orange) * 150.0f;
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Mouse(SDL_MOUSEMOTION, Vec2::Lerp(p, q, 0.5f));
    Mouse(SDL_MOUSEBUTTONUP, q);
    ASSERT_TRUE(Frames());
    EXPECT_EQ(c->AutoSwipeToBinActive(), BinTypes::Orange);
    Frames(20);
    EXPECT_EQ(c->GetItemStatus(), Status::InBin);
}

// A finger whose release never came does not lock touch: a new press of the same finger, focus
// lost, or the app sent to the background end it, and the held item goes back to its belt. A
// second finger is ignored while the first holds an item.
TEST_F(ScreenInputTest, ALostReleaseNeverLocksTouch) {
    Open();
    StartLevel(3);
    const engine::Ref<GarbageItemView> a = Spawn("GRN_1", {0, 4});
    const engine::Ref<GarbageItemView> b = Spawn("RED_1", {0, -1});
    const Vec2 atA = PixelOf(Pos(a)), atB = PixelOf(Pos(b));

    Finger(SDL_FINGERDOWN, 1, atA);
    ASSERT_TRUE(Frames());
    ASSERT_EQ(a->GetItemStatus(), Status::Dragging);
    // A second finger comes and goes: the first keeps its item.
    Finger(SDL_FINGERDOWN, 2, atB);
    ASSERT_TRUE(Frames());
    Finger(SDL_FINGERUP, 2, atB);
    ASSERT_TRUE(Frames());
    EXPECT_EQ(a->GetItemStatus(), Status::Dragging);
    EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(PointerController::Instance()->ClosestGarbageItemView(), a.Get());

    // Finger 1's release is lost; it comes down again on B.
    Frames(25);
    Finger(SDL_FINGERDOWN, 1, atB);
    ASSERT_TRUE(Frames());
    EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
    EXPECT_NEAR(Pos(a).y, 4, 0.01f);  // back where its press began
    EXPECT_EQ(b->GetItemStatus(), Status::Dragging);
    Frames(25);
    Finger(SDL_FINGERUP, 1, atB);
    ASSERT_TRUE(Frames());
    EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);

    // A finger held as the window loses focus, or as the app goes to the background.
    struct Case {
        const char* name;
        std::function<void()> push;
    };
    const Case cases[] = {
        {"focus lost", [] { WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }},
        {"minimised", [] { WindowEvent(SDL_WINDOWEVENT_MINIMIZED); }},
        {"background",
         [] {
             SDL_Event e{};
             e.type = SDL_APP_WILLENTERBACKGROUND;
             Push(e);
         }},
    };
    SDL_FingerID finger = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finger(SDL_FINGERDOWN, ++finger, atA);
        ASSERT_TRUE(Frames());
        ASSERT_EQ(a->GetItemStatus(), Status::Dragging);
        c.push();
        ASSERT_TRUE(Frames());
        EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
        EXPECT_TRUE(Pause().IsPaused());  // a level in play pauses as the app goes
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Tap(SDLK_ESCAPE);  // resumes
        ASSERT_TRUE(Frames());
        ASSERT_FALSE(Pause().IsPaused());
        // The next finger (another one: the first's release never comes) picks.
        Finger(SDL_FINGERDOWN, ++finger, atB);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(b->GetItemStatus(), Status::Dragging);
        Frames(25);
        Finger(SDL_FINGERUP, finger, atB);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);
    }
}

// After every kind of cancelled press, the next press and release act at once. A mouse press cut
// off by the window going (focus lost, minimised) leaves SDL counting the button down: it then
// leaves out the next press, and the click arrives as a bare release (or, held longer, as a
// device press SDL reports no event for). The probe stands for what SDL believes and what the
// device says. A press cut off by a new size ends with its own release, which does nothing; a
// finger that comes down again after its release was lost starts a press that acts.
TEST_F(ScreenInputTest, AfterEveryCancelledPressTheNextClickActs) {
    Open();
    StartLevel(3);
    const engine::Ref<GarbageItemView> a = Spawn("GRN_1", {0, 4});
    const engine::Ref<GarbageItemView> b = Spawn("RED_1", {0, -1});
    const Vec2 atA = PixelOf(Pos(a)), atB = PixelOf(Pos(b));
    const Vec2 resume = testutil::ScreenCentre(Find(ScreenTemplates::RESUME_BUTTON));
    const Vec2 pause = testutil::ScreenCentre(Find(ScreenTemplates::PAUSE_BUTTON));
    engine::Input::LeftButton sdl;
    engine::Input::SetLeftButtonProbe([&sdl] { return sdl; });
    struct Reset {
        ~Reset() { engine::Input::SetLeftButtonProbe({}); }
    } resetProbe;

    // The mouse holds item A as the window goes; the button is let go outside it.
    auto holdA = [&] {
        Mouse(SDL_MOUSEBUTTONDOWN, atA);
        sdl = {true, true, atA};
        ASSERT_TRUE(Frames());
        ASSERT_EQ(a->GetItemStatus(), Status::Dragging);
    };
    auto windowGoesAndComesBack = [&](Uint8 goes, Uint8 comes) {
        WindowEvent(goes);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
        ASSERT_TRUE(Pause().IsPaused());
        sdl.deviceHeld = false;  // released outside: SDL never hears of it
        ASSERT_TRUE(Frames(3));
        WindowEvent(comes);
        ASSERT_TRUE(Frames(3));
        ASSERT_TRUE(Pause().IsPaused());
    };

    {
        SCOPED_TRACE("focus lost, then a quick click on Resume: a bare release");
        holdA();
        windowGoesAndComesBack(SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED);
        Mouse(SDL_MOUSEBUTTONUP, resume);
        sdl = {false, false, resume};
        ASSERT_TRUE(Frames());
        EXPECT_FALSE(Pause().IsPaused());
    }
    {
        SCOPED_TRACE("minimised, then Resume pressed for a while: a press with no event");
        holdA();
        windowGoesAndComesBack(SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED);
        sdl = {true, true, resume};
        ASSERT_TRUE(Frames(5));
        EXPECT_TRUE(Pause().IsPaused());  // a click acts on its release
        Mouse(SDL_MOUSEBUTTONUP, resume);
        sdl = {false, false, resume};
        ASSERT_TRUE(Frames());
        EXPECT_FALSE(Pause().IsPaused());
        // And the mouse goes on as usual.
        Mouse(SDL_MOUSEBUTTONDOWN, atB);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(b->GetItemStatus(), Status::Dragging);
        Frames(25);
        Mouse(SDL_MOUSEBUTTONUP, atB);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);
    }
    {
        SCOPED_TRACE("a new size while held: its own release does nothing, the next click acts");
        holdA();
        WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 960);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
        const Vec2 pauseNow = testutil::ScreenCentre(Find(ScreenTemplates::PAUSE_BUTTON));
        // Still held (device and SDL agree), let go over the pause button: the cancelled press's
        // own release, no click.
        ASSERT_TRUE(Frames(3));
        Mouse(SDL_MOUSEBUTTONUP, pauseNow);
        sdl = {false, false, pauseNow};
        ASSERT_TRUE(Frames());
        EXPECT_FALSE(Pause().IsPaused());
        Mouse(SDL_MOUSEBUTTONDOWN, pauseNow);
        Mouse(SDL_MOUSEBUTTONUP, pauseNow);
        ASSERT_TRUE(Frames());
        EXPECT_TRUE(Pause().IsPaused());
        Pause().ResumeClicked();
        WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 960);
        ASSERT_TRUE(Frames(3));
        ASSERT_FALSE(Pause().IsPaused());
    }
    {
        SCOPED_TRACE("a finger down again after its release was lost, then a tap on pause");
        Finger(SDL_FINGERDOWN, 7, atA);
        ASSERT_TRUE(Frames());
        ASSERT_EQ(a->GetItemStatus(), Status::Dragging);
        Finger(SDL_FINGERDOWN, 7, atB);  // finger 7's release never came
        ASSERT_TRUE(Frames());
        EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
        EXPECT_EQ(b->GetItemStatus(), Status::Dragging);
        Frames(25);
        Finger(SDL_FINGERUP, 7, atB);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);
        Finger(SDL_FINGERDOWN, 8, pause);
        Finger(SDL_FINGERUP, 8, pause);
        ASSERT_TRUE(Frames());
        EXPECT_TRUE(Pause().IsPaused());
    }
}

// On a high-density screen the mouse speaks in window points and the game draws in pixels: a
// click lands on what it points at, on the play field and on a button, whatever the density.
TEST_F(ScreenInputTest, AClickLandsOnWhatItPointsAtAtEveryPixelDensity) {
    for (float scale : {1.0f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        Open(360, 640, scale);
        ASSERT_EQ(m_app->ScreenWidth(), static_cast<int>(360 * scale));
        ASSERT_EQ(m_app->ScreenHeight(), static_cast<int>(640 * scale));
        StartLevel(3);
        const engine::Ref<GarbageItemView> item = Spawn("GRN_1", {0, 3});
        const Vec2 points = PixelOf(Pos(item)) * (1.0f / scale);
        Mouse(SDL_MOUSEBUTTONDOWN, points);
        ASSERT_TRUE(Frames());
        EXPECT_EQ(item->GetItemStatus(), Status::Dragging);
        // It follows the mouse, pixel for pixel of what is drawn.
        Mouse(SDL_MOUSEMOTION, points + Vec2{0, 40});
        ASSERT_TRUE(Frames());
        EXPECT_NEAR(PixelOf(Pos(item)).y, (points.y + 40) * scale, 1.5f * scale);
        Frames(25);
        Mouse(SDL_MOUSEBUTTONUP, points + Vec2{0, 40});
        ASSERT_TRUE(Frames());
        EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);

        const Vec2 pause = testutil::ScreenCentre(Find(ScreenTemplates::PAUSE_BUTTON)) * (1.0f / scale);
        Mouse(SDL_MOUSEBUTTONDOWN, pause);
        Mouse(SDL_MOUSEBUTTONUP, pause);
        ASSERT_TRUE(Frames());
        EXPECT_TRUE(Pause().IsPaused());
        TearDown();
    }
}

// Escape and the phone's back key go back from every screen; Enter and Space press the main
// button of the screen in front.
TEST_F(ScreenInputTest, BackAndEnterActOnTheScreenInFront) {
    struct Case {
        const char* name;
        std::function<void(ScreenInputTest&)> setUp;
        SDL_Keycode key;
        std::function<void(ScreenInputTest&, bool running)> check;
    };
    auto toMenu = [](ScreenInputTest& t) {
        UIController::Instance()->HideStartScreens();
        UIController::Instance()->BackToMenuClicked();
        t.Frames(2);
    };
    auto inLevel = [](ScreenInputTest& t) { t.StartLevel(2); };
    auto paused = [](ScreenInputTest& t) {
        t.StartLevel(2);
        t.Pause().Pause();
        t.Frames();
    };
    auto summary = [](ScreenInputTest& t) {
        t.StartLevel(2);
        LevelScore score;
        score.SetRecycleScore(3000);
        score.SetTotalAndBaseScores(3000, 1000);
        t.Find(ScreenTemplates::LEVEL_SUMMARY)->GetComponent<LevelSummaryView>()->Init(score, {});
        t.Frames(10);
    };
    auto asks = [](const char* screen) {
        return [screen](ScreenInputTest& t, bool running) {
            EXPECT_TRUE(running);
            EXPECT_TRUE(Visible(t.Find(ScreenTemplates::QUIT_PANEL)));
            EXPECT_TRUE(Visible(t.Find(screen)));
        };
    };
    const Case cases[] = {
        {"splash, Escape: asks whether to quit", [](ScreenInputTest&) {}, SDLK_ESCAPE,
         asks(ScreenTemplates::SPLASH)},
        {"menu, back key: asks whether to quit", toMenu, SDLK_AC_BACK, asks(ScreenTemplates::MENU)},
        {"settings over the menu, Escape: closes it",
         [toMenu](ScreenInputTest& t) {
             toMenu(t);
             t.Find(ScreenTemplates::SETTINGS_PANEL)->SetActive(true);
         },
         SDLK_ESCAPE,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::SETTINGS_PANEL)));
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
         }},
        {"developer panel, back key: closes it",
         [toMenu](ScreenInputTest& t) {
             toMenu(t);
             t.Find(ScreenTemplates::DEV_PANEL)->SetActive(true);
         },
         SDLK_AC_BACK,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::DEV_PANEL)));
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
         }},
        {"store over the menu, Escape: closes it",
         [toMenu](ScreenInputTest& t) {
             toMenu(t);
             UIController::Instance()->StoreClicked();
         },
         SDLK_ESCAPE,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::STORE)));
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
         }},
        {"garden over the menu, back key: closes it",
         [toMenu](ScreenInputTest& t) {
             toMenu(t);
             UIController::Instance()->GardenClicked();
         },
         SDLK_AC_BACK,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::GARDEN)));
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
         }},
        {"store, Enter: closes it and buys nothing",
         [toMenu](ScreenInputTest& t) {
             toMenu(t);
             ModelManager::Instance()->User().SetCurrCoins(1000);
             UIController::Instance()->StoreClicked();
             t.Find(ScreenTemplates::STORE)->GetComponent<StoreView>()->OfferClicked(0);
         },
         SDLK_RETURN,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::STORE)));
             EXPECT_EQ(ModelManager::Instance()->User().CurrCoins(), 1000);
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
         }},
        {"level, Escape: pauses", inLevel, SDLK_ESCAPE,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_TRUE(t.Pause().IsPaused());
         }},
        {"paused, back key: resumes", paused, SDLK_AC_BACK,
         [](ScreenInputTest& t, bool) { EXPECT_FALSE(t.Pause().IsPaused()); }},
        {"paused, Space: resumes", paused, SDLK_SPACE,
         [](ScreenInputTest& t, bool) { EXPECT_FALSE(t.Pause().IsPaused()); }},
        {"summary, Escape: back to the menu", summary, SDLK_ESCAPE,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::LEVEL_SUMMARY)));
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::MENU)));
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::QUIT_PANEL)));
         }},
        {"summary, Space: ends its count-up", summary, SDLK_SPACE,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(
                 t.Find(ScreenTemplates::LEVEL_SUMMARY)->GetComponent<LevelSummaryView>()->Counting());
             EXPECT_TRUE(Visible(t.Find(ScreenTemplates::LEVEL_SUMMARY)));
         }},
        {"splash, Enter: plays (a first start: the tutorial)", [](ScreenInputTest&) {}, SDLK_RETURN,
         [](ScreenInputTest& t, bool) {
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::SPLASH)));
             EXPECT_EQ(t.Game().CurrLevelIndex(), 0);
         }},
        {"menu, keypad Enter: plays the level to play next", toMenu, SDLK_KP_ENTER,
         [](ScreenInputTest& t, bool) {
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::MENU)));
             EXPECT_EQ(t.Game().CurrLevelIndex(), 1);
             EXPECT_NE(t.Game().GetGameStatus(), GameManager::GameStatus::Init);
         }},
        {"menu, Enter, levels 1-3 played: plays level 4",
         [toMenu](ScreenInputTest& t) {
             for (int level = 1; level <= 3; ++level)
                 ModelManager::Instance()->User().LevelScores()[level] = 9000;
             toMenu(t);
         },
         SDLK_RETURN,
         [](ScreenInputTest& t, bool) {
             EXPECT_FALSE(Visible(t.Find(ScreenTemplates::MENU)));
             EXPECT_EQ(t.Game().CurrLevelIndex(), 4);
         }},
        {"level, Enter: nothing", inLevel, SDLK_RETURN,
         [](ScreenInputTest& t, bool running) {
             EXPECT_TRUE(running);
             EXPECT_FALSE(t.Pause().IsPaused());
             EXPECT_EQ(t.Game().CurrLevelIndex(), 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a first start: what an earlier case saved (the summary pays and
        // saves) is gone.
        SavedGame::SetDataFolder(m_data.Path());
        SavedGame::DeleteSave();
        Open();
        c.setUp(*this);
        m_log.Clear();
        Tap(c.key);
        const bool running = Frames(3);
        c.check(*this, running);
        TearDown();
    }
    // Back twice in a level: paused, then playing again.
    Open();
    StartLevel(2);
    Tap(SDLK_ESCAPE);
    Frames();
    Tap(SDLK_ESCAPE);
    Frames();
    EXPECT_FALSE(Pause().IsPaused());
}

// The store and the garden by mouse, as a player reaches them: the menu's buttons open them, a
// double click on an offer buys it, Escape leaves each for the menu.
TEST_F(ScreenInputTest, TheStoreAndTheGardenByMouseAndBackByKey) {
    User saved;
    saved.SetCurrCoins(450);
    saved.SetCurrPotion(2.6f);
    SavedGame::SetDataFolder(m_data.Path());
    ASSERT_TRUE(SavedGame::SaveGame(saved));
    Open();
    UIController::Instance()->HideStartScreens();
    UIController::Instance()->BackToMenuClicked();
    Frames(2);
    auto click = [this](const std::string& name, int times = 1) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        const Vec2 at = testutil::ScreenCentre(go);  // window points: the scale is 1
        for (int i = 0; i < times; ++i) {
            Mouse(SDL_MOUSEMOTION, at);
            Mouse(SDL_MOUSEBUTTONDOWN, at);
            Mouse(SDL_MOUSEBUTTONUP, at);
            ASSERT_TRUE(Frames(2));
        }
    };
    click(ScreenTemplates::STORE_BUTTON);
    ASSERT_TRUE(Visible(Find(ScreenTemplates::STORE)));
    engine::GameObject* offer = Find(std::string(ScreenTemplates::STORE_OFFER) + "2")->Find("Face");
    const Vec2 at = testutil::ScreenCentre(offer);
    for (int i = 0; i < 2; ++i) {
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Mouse(SDL_MOUSEBUTTONUP, at);
        ASSERT_TRUE(Frames(2));
    }
    const User& user = ModelManager::Instance()->User();
    EXPECT_EQ(user.CurrCoins(), 450 - StoreView::Price(Boost::BoostTypes::Orange));
    EXPECT_EQ(user.Powerups()[0], static_cast<int>(Boost::BoostTypes::Orange));
    EXPECT_EQ(SavedGame::LoadGame(), user);
    Tap(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::STORE)));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));

    click(ScreenTemplates::GARDEN_BUTTON);
    ASSERT_TRUE(Visible(Find(ScreenTemplates::GARDEN)));
    EXPECT_EQ(Find(ScreenTemplates::GARDEN)->GetComponent<GardenView>()->PlotsShown(), 3);
    Tap(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::GARDEN)));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
}

// Escape or the back key on the menu or the splash asks "Quit Sortline?" and a second one takes the
// question away, the screen still there. Enter and Space press the button with the focus, which
// opens on Cancel and moves with the arrow keys and Tab. Quit, by key or by click, saves and ends
// the program as the window's close button does.
TEST_F(ScreenInputTest, EscapeAsksBeforeQuittingAndOnlyQuitEndsTheGame) {
    struct Screen {
        const char* name;
        const char* root;
        SDL_Keycode back;
    };
    const Screen screens[] = {{"splash", ScreenTemplates::SPLASH, SDLK_ESCAPE},
                              {"menu", ScreenTemplates::MENU, SDLK_AC_BACK}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        Open();
        if (screen.root == std::string(ScreenTemplates::MENU)) {
            UIController::Instance()->HideStartScreens();
            UIController::Instance()->BackToMenuClicked();
        }
        ASSERT_TRUE(Frames(2));
        m_log.Clear();
        engine::GameObject* panel = Find(ScreenTemplates::QUIT_PANEL);
        auto* quit = panel->GetComponent<QuitPanel>();
        // Asked, then the question cancelled by a second Escape, twice over.
        for (int i = 0; i < 2; ++i) {
            Tap(screen.back);
            ASSERT_TRUE(Frames(2));
            EXPECT_TRUE(Visible(panel));
            EXPECT_EQ(quit->Focused(), QuitPanel::Choice::Cancel);
            Tap(SDLK_ESCAPE);
            ASSERT_TRUE(Frames(2));
            EXPECT_FALSE(Visible(panel));
            EXPECT_TRUE(Visible(Find(screen.root)));
        }
        // Enter on the focused Cancel closes the question and does not start a level.
        Tap(screen.back);
        Tap(SDLK_RETURN);
        ASSERT_TRUE(Frames(2));
        EXPECT_FALSE(Visible(panel));
        EXPECT_TRUE(Visible(Find(screen.root)));
        EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);
        // A click on Cancel does the same.
        Tap(screen.back);
        ASSERT_TRUE(Frames());
        const Vec2 cancel = testutil::ScreenCentre(Find(ScreenTemplates::QUIT_CANCEL_BUTTON));
        Mouse(SDL_MOUSEBUTTONDOWN, cancel);
        Mouse(SDL_MOUSEBUTTONUP, cancel);
        ASSERT_TRUE(Frames(2));
        EXPECT_FALSE(Visible(panel));
        // The arrow keys and Tab move the focus; Space on Quit saves and ends the program.
        Tap(screen.back);
        ASSERT_TRUE(Frames());
        for (SDL_Keycode key : {SDLK_RIGHT, SDLK_TAB, SDLK_UP}) {
            const QuitPanel::Choice before = quit->Focused();
            Tap(key);
            ASSERT_TRUE(Frames());
            EXPECT_NE(quit->Focused(), before) << SDL_GetKeyName(key);
        }
        ASSERT_EQ(quit->Focused(), QuitPanel::Choice::Quit);
        EXPECT_FALSE(m_log.Contains("Game Saved")) << "saved before Quit";
        const int coins = screen.back == SDLK_ESCAPE ? 111 : 222;
        ModelManager::Instance()->User().SetCurrCoins(coins);
        Tap(SDLK_SPACE);
        EXPECT_FALSE(Frames(3));
        EXPECT_TRUE(m_log.Contains("Game Saved"));
        EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), coins);
        TearDown();
    }
    // A click on Quit ends it too, and the saved record is the player's.
    Open();
    ModelManager::Instance()->User().SetCurrCoins(4321);
    Tap(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(2));
    const Vec2 quitAt = testutil::ScreenCentre(Find(ScreenTemplates::QUIT_BUTTON));
    Mouse(SDL_MOUSEBUTTONDOWN, quitAt);
    Mouse(SDL_MOUSEBUTTONUP, quitAt);
    EXPECT_FALSE(Frames(3));
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 4321);
}

// Escape on the level summary goes back to the menu, never on to a level: the count-up ends, the
// coins the plain Collect pays are paid and saved, and the menu stays up.
TEST_F(ScreenInputTest, EscapeOnTheSummaryGoesToTheMenuWithTheCoinsPaidAndSaved) {
    Open();
    StartLevel(2);
    ModelManager::Instance()->User().SetCurrCoins(1000);
    LevelScore score;
    score.SetRecycleScore(3000);
    score.SetTotalAndBaseScores(3000, 1000);
    int nextLevel = 0;
    Find(ScreenTemplates::LEVEL_SUMMARY)->GetComponent<LevelSummaryView>()->Init(score, [&] { ++nextLevel; });
    ASSERT_TRUE(Frames(30));
    Tap(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::LEVEL_SUMMARY)));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::QUIT_PANEL)));
    EXPECT_EQ(ModelManager::Instance()->User().CurrCoins(), 1200);
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 1200);
    // Long after, still the menu: no level was started behind it.
    ASSERT_TRUE(Frames(300));
    EXPECT_EQ(nextLevel, 0);
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Init);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_EQ(ModelManager::Instance()->User().CurrCoins(), 1200);
    // The next Escape is the menu's: the question.
    Tap(SDLK_ESCAPE);
    ASSERT_TRUE(Frames(2));
    EXPECT_TRUE(Visible(Find(ScreenTemplates::QUIT_PANEL)));
}

// F11 and Alt+Enter switch fullscreen; the setting follows and is saved. The Enter of Alt+Enter is
// the window's, not the game's.
TEST_F(ScreenInputTest, FullscreenKeysSwitchTheWindowAndTheSettingFollows) {
    Open();
    EXPECT_FALSE(m_app->Fullscreen());
    Tap(SDLK_F11);
    ASSERT_TRUE(Frames());
    EXPECT_TRUE(m_app->Fullscreen());
    EXPECT_TRUE(Settings::Current().Fullscreen());
    EXPECT_NE(ReadFile(Settings::SettingsPath()).find("\"fullscreen\": true"), std::string::npos);

    Tap(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(Frames());
    EXPECT_FALSE(m_app->Fullscreen());
    EXPECT_NE(ReadFile(Settings::SettingsPath()).find("\"fullscreen\": false"), std::string::npos);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::SPLASH))) << "Alt+Enter pressed the play button";

    // The next start reads it back.
    Tap(SDLK_F11);
    ASSERT_TRUE(Frames());
    Settings::Current() = Settings{};
    Settings::Load();
    EXPECT_TRUE(Settings::Current().Fullscreen());
}

}  // namespace
