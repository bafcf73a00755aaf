// The game in a real window on an X display, driven with real X events from xdotool: the window
// fits the display (on one taller than wide it starts fullscreen) and carries the game's class and
// icon; drags and flicks land at several window
// sizes; F11 and Alt+Enter switch fullscreen (with a window manager to grant it), and the whole
// field stays in view throughout; Escape asks before the window closes, and only Quit closes it;
// a first start's click on the splash starts the tutorial. Run by
// run_on_xvfb.sh on a virtual 1366 x 768 display; skipped without a display. SORTLINE_SHOTS=DIR keeps the
// pictures of each size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/SelectionView.h"
#include "game/items/TutorialController.h"
#include "game/items/TutorialHandView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/KeyPlay.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

using engine::Vec2;
using BinTypes = ModelManagerTypes::BinTypes;
using Status = GarbageItemView::ItemStatus;
using Clock = std::chrono::steady_clock;

class RealWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through run_on_xvfb.sh)";
        SavedGame::SetDataFolder(m_data.Path());
        m_services.Reset();
        engine::AppConfig config;
        config.fitDisplay = true;
        m_app = std::make_unique<engine::App>(config);
        ASSERT_TRUE(m_app->Init());
        m_app->Serve(m_services);
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        m_scene = std::make_unique<engine::Scene>(&m_services);
        m_parts = BuildGameScene(*m_scene);
        Run(0.5);
        ASSERT_NE(UIController::Instance(), nullptr);
        // This process's shown window (SDL names its process on the window), once it is mapped.
        RunUntil(20.0, [&] {
            m_windowId = Output("xdotool search --onlyvisible --pid " + std::to_string(getpid()));
            m_windowId = m_windowId.substr(0, m_windowId.find_first_of(" \n"));
            return !m_windowId.empty();
        });
        ASSERT_FALSE(m_windowId.empty());
    }
    void TearDown() override {
        m_scene.reset();
        m_app.reset();
        engine::Input::Reset();
    }

    // Runs the app's loop for `seconds` of wall time, or until `done` holds.
    template <typename Done>
    bool RunUntil(double seconds, Done done) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (!m_app->RunFrame(*m_scene)) return done();
            if (done()) return true;
            if (m_app->WaitSeconds() > 0) SDL_Delay(static_cast<Uint32>(m_app->WaitSeconds() * 1000) + 1);
        }
        return done();
    }
    void Run(double seconds) {
        RunUntil(seconds, [] { return false; });
    }
    // One xdotool command line (its arguments); the events reach the window's queue at once.
    void Xdo(const std::string& args) {
        const std::string command = "xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static std::string Output(const std::string& command) {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[512];
            size_t n = 0;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    void StartLevel(int level) {
        UIController::Instance()->HideStartScreens();
        ModelManager::Instance()->Levels().at(static_cast<size_t>(level)).SetItemsCreateInterval(1.0e6f);
        GameManager::Instance()->LoadLevel(level);
        Run(0.5);
    }
    engine::Ref<GarbageItemView> Spawn(const std::string& entry, Vec2 at) {
        return testutil::SpawnStillItem(*GameManager::Instance(), entry, at);
    }
    // A world point as xdotool's window coordinates (window points).
    std::string At(Vec2 world) {
        const Vec2 px = m_parts.camera->WorldToScreenPoint(world);
        const Vec2 scale = m_app->PixelsPerPoint();
        return std::to_string(static_cast<int>(px.x / scale.x)) + " " +
               std::to_string(static_cast<int>(px.y / scale.y));
    }
    std::string MoveTo(Vec2 world) { return "mousemove --window " + m_windowId + " " + At(world) + " "; }
    Vec2 AimOf(BinTypes type) {
        return GarbageItemView::AimPoint(testutil::BinOf(*m_scene, type)->GetModel());
    }
    // Waits until the item has gone into a bin; true when it did. (The bounds of these waits
    // are far beyond what the game needs: on a loaded machine X events and frames come late, and
    // a wait ends as soon as its condition holds.)
    bool LandsInBin(const engine::Ref<GarbageItemView>& item) {
        return RunUntil(20.0, [&] { return item && item->GetItemStatus() == Status::InBin; });
    }
    // Waits until the item's status is `status`; true when it is.
    bool ComesTo(const engine::Ref<GarbageItemView>& item, Status status) {
        return RunUntil(20.0, [&] { return item && item->GetItemStatus() == status; });
    }

    // The whole play field and every bin of the level are on the screen.
    void ExpectFieldInView() {
        const engine::Camera& cam = *m_parts.camera;
        EXPECT_GE(cam.VisibleSize().x, ManagerView::PLAY_AREA_WIDTH - 1e-3f);
        EXPECT_GE(cam.VisibleSize().y, ManagerView::PLAY_AREA_HEIGHT - 1e-3f);
        for (const Bin& bin : GameManager::Instance()->CurrLevel()->Bins()) {
            const Vec2 p = cam.WorldToScreenPoint(bin.BinCenter());
            EXPECT_TRUE(p.x > 0 && p.x < m_app->ScreenWidth() && p.y > 0 && p.y < m_app->ScreenHeight());
        }
    }
    // A drag of a green item onto the green bin and a flick of a red one at the red bin, both with
    // the real mouse; the flick in one burst of events, so it falls into one frame.
    void DragAndFlick() {
        const engine::Ref<GarbageItemView> green = Spawn("GRN_1", {0, 3});
        const Vec2 from = green->transform().Position();
        const Vec2 to = testutil::BinOf(*m_scene, BinTypes::Green)->transform().Position();
        Xdo(MoveTo(from) + "mousedown 1");
        EXPECT_TRUE(ComesTo(green, Status::Dragging)) << "the press did not pick the item up";
        for (int i = 1; i <= 8; ++i) {
            Xdo(MoveTo(Vec2::Lerp(from, to, i / 8.0f)));
            Run(0.06);
        }
        Xdo("mouseup 1");
        EXPECT_TRUE(LandsInBin(green)) << "the dragged item did not land";

        const engine::Ref<GarbageItemView> red = Spawn("RED_1", {0, 1});
        const Vec2 start = red->transform().Position();
        const Vec2 dir = (AimOf(BinTypes::Red) - start) * (1.0f / (AimOf(BinTypes::Red) - start).Length());
        Xdo(MoveTo(start) + "mousedown 1 " + MoveTo(start + dir * 1.0f) + MoveTo(start + dir * 2.0f) +
            MoveTo(start + dir * 3.0f) + "mouseup 1");
        EXPECT_TRUE(RunUntil(20.0, [&] {
            return red && (red->GetItemStatus() == Status::Flying || red->GetItemStatus() == Status::InBin);
        })) << "the flick did not throw the item";
        EXPECT_EQ(red->AutoSwipeToBinActive(), BinTypes::Red);
        EXPECT_TRUE(LandsInBin(red)) << "the flicked item did not land";
    }
    void Shot(const std::string& name) {
        const char* keep = std::getenv("SORTLINE_SHOTS");
        if (!keep || !*keep) return;
        m_scene->GetSystem<engine::RenderSystem>().RequestScreenshot(
            (std::filesystem::path(keep) / (name + ".png")).string());
        Run(0.1);
    }
    // A click of the real mouse on the centre of a UI object.
    // Whether a click at the centre of `go` reaches its button now: the button on top there
    // (not under a panel still fading out, nor one still fading in), and `go` where it was the
    // frame before (not sliding).
    bool Clickable(engine::GameObject* go) {
        const Vec2 px = testutil::ScreenCentre(go);
        const bool still = m_lastCentre && *m_lastCentre == px;
        m_lastCentre = px;
        const engine::Button* b = m_scene->GetSystem<engine::UISystem>().ButtonAt(px);
        if (!b) return false;
        for (const engine::GameObject* o = go; o; o = o->Parent())
            if (o == b->gameObject()) return still;
        return false;
    }
    // A click at the centre of `go` once it would reach it (under load a panel may still be on its
    // way in when the test means to click).
    void ClickOn(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        m_lastCentre.reset();
        ASSERT_TRUE(RunUntil(20.0, [&] { return Clickable(go); })) << go->Name() << " never became clickable";
        const Vec2 px = testutil::ScreenCentre(go);
        const Vec2 scale = m_app->PixelsPerPoint();
        Xdo("mousemove --window " + m_windowId + " " + std::to_string(static_cast<int>(px.x / scale.x)) +
            " " + std::to_string(static_cast<int>(px.y / scale.y)) + " click 1");
    }
    bool WindowSizeIs(int w, int h) { return m_app->ScreenWidth() == w && m_app->ScreenHeight() == h; }
    static SDL_Rect Display() {
        SDL_Rect d{};
        SDL_GetDisplayBounds(0, &d);
        return d;
    }
    static bool PortraitDisplay() { return Display().w < Display().h; }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    engine::Services m_services;  // the test's process, served by its app
    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<engine::Scene> m_scene;
    GameContext m_parts;
    std::string m_windowId;
    std::optional<Vec2> m_lastCentre;  // Clickable: where the target was the frame before
};

TEST_F(RealWindowTest, TheWindowFitsTheDisplayAndCarriesTheGamesClassAndIcon) {
    if (PortraitDisplay()) GTEST_SKIP() << "a portrait display: the game starts fullscreen";
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowSize(m_app->Window(), &w, &h);
    SDL_GetWindowBordersSize(m_app->Window(), &top, &left, &bottom, &right);
    EXPECT_LE(h + top + bottom, usable.h);
    EXPECT_GE(h + top + bottom, usable.h - 2) << "the largest size that fits";
    EXPECT_NEAR(static_cast<double>(w) / h, 9.0 / 16.0, 0.005);
    EXPECT_FALSE(m_app->Fullscreen());

    // The game's name, which the window list shows (the desktop entry names it too).
    const std::string cls = Output("xprop -id " + m_windowId + " WM_CLASS");
    EXPECT_NE(cls.find("= \"Sortline\", \"Sortline\""), std::string::npos) << cls;
    const std::string icon = Output("xprop -id " + m_windowId + " _NET_WM_ICON | head -c 200");
    EXPECT_NE(icon.find("128 x 128"), std::string::npos) << icon;
}

// The game reads no text: text input is off once the window is up and stays off as it plays (on
// a phone, active text input brings up the on-screen keyboard).
TEST_F(RealWindowTest, TextInputIsOffOnceTheWindowIsUp) {
    EXPECT_FALSE(SDL_IsTextInputActive());
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(m_app->RunFrame(*m_scene));
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(RealWindowTest, DragsAndFlicksLandAtEveryWindowSize) {
    if (PortraitDisplay()) GTEST_SKIP() << "a portrait display: the game starts fullscreen";
    StartLevel(3);
    ExpectFieldInView();
    DragAndFlick();
    Shot("x11_fitted");
    // Tall, square and wide windows; each new size is followed at once.
    const std::pair<int, int> sizes[] = {{360, 740}, {600, 600}, {900, 500}, {420, 700}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Xdo("windowsize " + m_windowId + " " + std::to_string(w) + " " + std::to_string(h));
        ASSERT_TRUE(RunUntil(20.0, [&, w = w, h = h] { return WindowSizeIs(w, h); }))
            << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
        Run(0.1);
        ExpectFieldInView();
        DragAndFlick();
        Shot("x11_" + std::to_string(w) + "x" + std::to_string(h));
    }
}

TEST_F(RealWindowTest, F11AndAltEnterSwitchFullscreenAndBack) {
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to grant fullscreen";
    if (PortraitDisplay()) GTEST_SKIP() << "a portrait display: the game starts fullscreen";
    StartLevel(3);
    int w = 0, h = 0;
    SDL_GetWindowSize(m_app->Window(), &w, &h);
    Xdo("key --window " + m_windowId + " F11");
    ASSERT_TRUE(RunUntil(20.0, [&] { return WindowSizeIs(Display().w, Display().h); }))
        << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
    EXPECT_TRUE(m_app->Fullscreen());
    EXPECT_TRUE(Settings::Current().Fullscreen());
    Run(0.1);
    ExpectFieldInView();
    DragAndFlick();
    Shot("x11_fullscreen");

    Xdo("key --window " + m_windowId + " alt+Return");
    ASSERT_TRUE(RunUntil(20.0, [&] { return WindowSizeIs(w, h); }))
        << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
    EXPECT_FALSE(m_app->Fullscreen());
    EXPECT_FALSE(Settings::Current().Fullscreen());
    EXPECT_EQ(GameManager::Instance()->CurrLevelIndex(), 3);  // the Enter was the window's
    Run(0.1);
    DragAndFlick();
}

// The mouse holds an item as the window is minimised and lets go outside it; the window comes
// back paused, and one click on Resume resumes (SDL, which never saw the release, leaves out that
// click's press). Then the mouse drags as before.
TEST_F(RealWindowTest, OneClickResumesAfterTheWindowWentWhileAnItemWasHeld) {
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to minimise the window";
    if (PortraitDisplay()) GTEST_SKIP() << "a portrait display: the game starts fullscreen";
    StartLevel(3);
    PausePanel& pause = *PausePanel::Instance();
    const engine::Ref<GarbageItemView> item = Spawn("GRN_1", {0, 3});
    Xdo(MoveTo(item->transform().Position()) + "mousedown 1");
    ASSERT_TRUE(ComesTo(item, Status::Dragging));
    Xdo("windowminimize " + m_windowId);
    ASSERT_TRUE(RunUntil(20.0, [&] { return pause.IsPaused(); }));
    EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
    Xdo("mousemove 5 5 mouseup 1");
    Run(0.3);
    Xdo("windowmap " + m_windowId + " windowactivate " + m_windowId);
    // Back on the screen with the keyboard's focus.
    ASSERT_TRUE(RunUntil(20.0, [&] {
        const Uint32 flags = SDL_GetWindowFlags(m_app->Window());
        return !(flags & SDL_WINDOW_MINIMIZED) && (flags & SDL_WINDOW_INPUT_FOCUS);
    })) << "the window did not come back";
    Run(0.2);
    ASSERT_TRUE(pause.IsPaused());
    const Vec2 resume = testutil::ScreenCentre(m_scene->FindByName(ScreenTemplates::RESUME_BUTTON));
    const Vec2 scale = m_app->PixelsPerPoint();
    Xdo("mousemove --window " + m_windowId + " " + std::to_string(static_cast<int>(resume.x / scale.x)) +
        " " + std::to_string(static_cast<int>(resume.y / scale.y)) + " click 1");
    EXPECT_TRUE(RunUntil(20.0, [&] { return !pause.IsPaused(); })) << "one click did not resume";
    if (pause.IsPaused()) pause.ResumeClicked();
    Run(0.2);
    DragAndFlick();
}

TEST_F(RealWindowTest, OnAPortraitDisplayTheGameStartsFullscreen) {
    if (!PortraitDisplay()) GTEST_SKIP() << "the display is wider than tall";
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to grant fullscreen";
    if (std::getenv("SORTLINE_X11_TRAY")) GTEST_SKIP() << "a desktop's panel: the game starts in a window";
    EXPECT_TRUE(m_app->Fullscreen());
    ASSERT_TRUE(RunUntil(20.0, [&] { return WindowSizeIs(Display().w, Display().h); }))
        << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
    StartLevel(3);
    ExpectFieldInView();
    DragAndFlick();
    Shot("x11_portrait_fullscreen");
}

// F11 on a portrait display, where the game started fullscreen or windowed by itself, is the
// player's choice: it is saved, so the next start keeps it.
TEST_F(RealWindowTest, OnAPortraitDisplayF11SavesTheChoice) {
    if (!PortraitDisplay()) GTEST_SKIP() << "the display is wider than tall";
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to grant fullscreen";
    ASSERT_FALSE(Settings::Current().FullscreenChosen());
    const bool before = m_app->Fullscreen();
    Xdo("key --window " + m_windowId + " F11");
    ASSERT_TRUE(RunUntil(20.0, [&] { return m_app->Fullscreen() != before; }));
    EXPECT_TRUE(Settings::Current().FullscreenChosen());
    EXPECT_EQ(Settings::Current().Fullscreen(), !before);
    std::ifstream file(Settings::SettingsPath());
    std::stringstream text;
    text << file.rdbuf();
    const auto saved = Settings::Parse(text.str());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->FullscreenChosen());
    EXPECT_EQ(saved->Fullscreen(), !before);
}

// The real Escape key on the splash asks "Quit Sortline?"; a second Escape takes the question away
// and the game goes on; a real click on Quit saves and closes the window, and the run ends.
TEST_F(RealWindowTest, EscapeAsksBeforeTheWindowClosesAndQuitClosesIt) {
    engine::GameObject* panel = m_scene->FindByName(ScreenTemplates::QUIT_PANEL);
    ASSERT_NE(panel, nullptr);
    auto shown = [panel] { return panel->ActiveInHierarchy(); };
    Xdo("key --window " + m_windowId + " Escape");
    ASSERT_TRUE(RunUntil(20.0, shown));
    Shot("x11_quit_question");
    Xdo("key --window " + m_windowId + " Escape");
    ASSERT_TRUE(RunUntil(20.0, [&] { return !shown(); }));
    Run(0.3);
    EXPECT_TRUE(m_scene->FindByName(ScreenTemplates::SPLASH)->ActiveInHierarchy());
    EXPECT_FALSE(m_log.Contains("Game Saved"));

    Xdo("key --window " + m_windowId + " Escape");
    ASSERT_TRUE(RunUntil(20.0, shown));
    ClickOn(m_scene->FindByName(ScreenTemplates::QUIT_BUTTON));
    bool ended = false;
    for (const auto end = Clock::now() + std::chrono::seconds(20); !ended && Clock::now() < end;)
        ended = !m_app->RunFrame(*m_scene);
    EXPECT_TRUE(ended) << "the run goes on after Quit";
    EXPECT_TRUE(m_log.Contains("Game Saved"));
    EXPECT_TRUE(std::filesystem::exists(SavedGame::SavePath()));
}

// A first start (a fresh data folder): the first click on the splash starts the tutorial, whose
// hand shows the drag; the item dragged into its bin with the mouse passes the lesson.
TEST_F(RealWindowTest, AFirstClickStartsTheTutorialWhoseHandShowsTheDrag) {
    ClickOn(m_scene->FindByName(ScreenTemplates::START_BUTTON));
    TutorialController& tutorial = *TutorialController::Instance();
    ASSERT_TRUE(RunUntil(20.0, [&] { return tutorial.IsInTutorial(); }))
        << "the click did not start the tutorial";
    EXPECT_EQ(GameManager::Instance()->CurrLevelIndex(), 0);
    auto* hand = m_scene->FindByName(ScreenTemplates::TUTORIAL_HAND)->GetComponent<TutorialHandView>();
    ASSERT_TRUE(RunUntil(20.0, [&] { return hand->Showing(); })) << "the hand never showed";
    Run(0.8);
    Shot("x11_tutorial_hand");

    ASSERT_EQ(GameManager::Instance()->NumCurrGarbageItemViews(), 1u);
    const engine::Ref<GarbageItemView> item(GameManager::Instance()->CurrGarbageItemViews().front());
    const Vec2 from = item->transform().Position();
    const Vec2 to = testutil::BinOf(*m_scene, item->GetBinType())->transform().Position();
    Xdo(MoveTo(from) + "mousedown 1");
    ASSERT_TRUE(ComesTo(item, Status::Dragging)) << "the press did not pick the item up";
    EXPECT_TRUE(RunUntil(20.0, [&] { return !hand->Showing(); })) << "the hand stays while the item is held";
    for (int i = 1; i <= 8; ++i) {
        Xdo(MoveTo(Vec2::Lerp(from, to, i / 8.0f)));
        Run(0.06);
    }
    Xdo("mouseup 1");
    EXPECT_TRUE(LandsInBin(item)) << "the dragged item did not land";
    EXPECT_EQ(game::InstructionsBoxView::Instance()->GetParts().text->GetText(),
              TutorialController::Text("great"));
}

// After levels 1 to 4, the store by the real mouse: the menu's button opens it, two clicks on an
// offer buy it (saved at once), Escape goes back; in level 5 a click on the tray uses the bought
// boost and its item flies into its bin.
TEST_F(RealWindowTest, BoostsBoughtWithTheMouseAreUsedInLevelFive) {
    User& user = ModelManager::Instance()->User();
    for (int level = 1; level <= 4; ++level) user.LevelScores()[static_cast<size_t>(level)] = 50000;
    user.SetCurrCoins(800);
    UIController::Instance()->HideStartScreens();
    UIController::Instance()->BackToMenuClicked();
    Run(0.3);
    engine::GameObject* store = m_scene->FindByName(ScreenTemplates::STORE);
    ClickOn(m_scene->FindByName(ScreenTemplates::STORE_BUTTON));
    ASSERT_TRUE(RunUntil(20.0, [&] { return store->ActiveInHierarchy(); }))
        << "the click did not open the store";
    const int yellow = static_cast<int>(Boost::BoostTypes::Yellow);
    engine::GameObject* offer =
        m_scene->FindByName(std::string(ScreenTemplates::STORE_OFFER) + std::to_string(yellow))->Find("Face");
    ClickOn(offer);
    Run(0.3);
    EXPECT_EQ(user.CurrCoins(), 800) << "a single click bought";
    ClickOn(offer);
    ASSERT_TRUE(RunUntil(20.0, [&] { return user.Powerups()[0] == yellow; })) << "two clicks bought nothing";
    EXPECT_EQ(user.CurrCoins(), 800 - StoreView::Price(Boost::BoostTypes::Yellow));
    EXPECT_EQ(SavedGame::LoadGame(), user);
    Shot("x11_store_bought");
    Xdo("key --window " + m_windowId + " Escape");
    ASSERT_TRUE(RunUntil(20.0, [&] { return !store->ActiveInHierarchy(); }));
    EXPECT_TRUE(m_scene->FindByName(ScreenTemplates::MENU)->ActiveInHierarchy());

    StartLevel(5);
    const engine::Ref<GarbageItemView> item = Spawn("YEL_" + std::to_string(user.PowerupsIndex()[0]), {0, 2});
    BoostView* boost = BoostsView::Instance()->ViewAt(0);
    ASSERT_NE(boost, nullptr);
    ClickOn(boost->gameObject());
    EXPECT_TRUE(LandsInBin(item)) << "the boost did not throw its item";
    EXPECT_EQ(user.Powerups()[0], -1);
}

// Levels played with real key events alone (xdotool): the bin's number key for the selected item
// whenever it can be thrown from where it is, until the summary; each level earns two stars or
// more. Level 1 by default; SORTLINE_X11_KEY_LEVELS=1-5 plays those.
TEST_F(RealWindowTest, LevelsPlayedWithKeysAloneEarnTwoStars) {
    int first = 1, last = 1;
    if (const char* range = std::getenv("SORTLINE_X11_KEY_LEVELS"))
        if (std::sscanf(range, "%d-%d", &first, &last) != 2) first = last = std::atoi(range);
    KeyPlay* keys = m_scene->FindObjectsOfType<KeyPlay>().front();
    LevelSummaryView* summary = m_scene->FindObjectsOfType<LevelSummaryView>(true).front();
    for (int level = first; level <= last; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        UIController::Instance()->HideStartScreens();
        GameManager::Instance()->LoadLevel(level);
        Run(0.5);
        auto pressed = Clock::now();
        int throws = 0;
        const bool ended = RunUntil(240.0, [&] {
            if (summary->gameObject()->ActiveInHierarchy()) return true;
            if (Clock::now() - pressed < std::chrono::milliseconds(150)) return false;
            GarbageItemView* item = keys->Selection()->Selected();
            if (!item) return false;
            std::string key;
            const Vec2 at = item->transform().LocalPosition();
            if (item->GetBinType() == BinTypes::LotBag) {
                if (keys->LotBag() &&
                    (GarbageItemView::AimPoint(keys->LotBag()->GetModel()) - at).Length() > 2)
                    key = "0";
            } else {
                const std::vector<BinView*>& bins = keys->NumberedBins();
                for (size_t i = 0; i < bins.size(); ++i)
                    if (bins[i]->GetModel().BinType() == item->GetBinType() &&
                        (GarbageItemView::AimPoint(bins[i]->GetModel()) - at).Length() > 2)
                        key = std::to_string(i + 1);
            }
            if (key.empty()) return false;
            pressed = Clock::now();
            ++throws;
            return std::system(("xdotool key --window " + m_windowId + " " + key).c_str()) != 0;
        });
        ASSERT_TRUE(ended) << "the level did not reach its summary";
        ASSERT_TRUE(summary->gameObject()->ActiveInHierarchy()) << "xdotool failed";
        if (level == first) Shot("x11_keys_summary");
        EXPECT_GT(throws, 5);
        EXPECT_GE(ModelManager::Instance()->User().LevelStars().at(static_cast<size_t>(level)), 2);
        summary->gameObject()->SetActive(false);
    }
}

}  // namespace
