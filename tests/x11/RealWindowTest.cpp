// The game in a real window on an X display, driven with real X events from xdotool: the window
// fits the display (on one taller than wide it starts fullscreen) and carries the game's class and
// icon; drags and flicks land at several window
// sizes; F11 and Alt+Enter switch fullscreen (with a window manager to grant it), and the whole
// field stays in view throughout. Run by run_on_xvfb.sh on a virtual 1366 x 768 display; skipped
// without a display. SORTLINE_SHOTS=DIR keeps the pictures of each size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIController.h"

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
        engine::Input::Reset();
        engine::AppConfig config;
        config.fitDisplay = true;
        m_app = std::make_unique<engine::App>(config);
        ASSERT_TRUE(m_app->Init());
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        m_scene = std::make_unique<engine::Scene>();
        m_parts = BuildGameScene(*m_scene);
        Run(0.5);
        ASSERT_NE(UIController::Instance(), nullptr);
        // This process's shown window (SDL names its process on the window).
        m_windowId =
            Output("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " | head -n 1");
        while (!m_windowId.empty() && (m_windowId.back() == '\n' || m_windowId.back() == ' '))
            m_windowId.pop_back();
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
    // Waits until the item has gone into a bin; true when it did.
    bool LandsInBin(const engine::Ref<GarbageItemView>& item) {
        return RunUntil(2.0, [&] { return item && item->GetItemStatus() == Status::InBin; });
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
        Run(0.1);
        EXPECT_EQ(green->GetItemStatus(), Status::Dragging);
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
        Run(0.05);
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
    bool WindowSizeIs(int w, int h) { return m_app->ScreenWidth() == w && m_app->ScreenHeight() == h; }
    static SDL_Rect Display() {
        SDL_Rect d{};
        SDL_GetDisplayBounds(0, &d);
        return d;
    }
    static bool PortraitDisplay() { return Display().w < Display().h; }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<engine::Scene> m_scene;
    GameContext m_parts;
    std::string m_windowId;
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
        ASSERT_TRUE(RunUntil(3.0, [&, w = w, h = h] { return WindowSizeIs(w, h); }))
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
    ASSERT_TRUE(RunUntil(3.0, [&] { return WindowSizeIs(Display().w, Display().h); }))
        << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
    EXPECT_TRUE(m_app->Fullscreen());
    EXPECT_TRUE(Settings::Current().Fullscreen());
    Run(0.1);
    ExpectFieldInView();
    DragAndFlick();
    Shot("x11_fullscreen");

    Xdo("key --window " + m_windowId + " alt+Return");
    ASSERT_TRUE(RunUntil(3.0, [&] { return WindowSizeIs(w, h); }))
        << "now " << m_app->ScreenWidth() << "x" << m_app->ScreenHeight();
    EXPECT_FALSE(m_app->Fullscreen());
    EXPECT_FALSE(Settings::Current().Fullscreen());
    EXPECT_EQ(GameManager::Instance()->CurrLevelIndex(), 3);  // the Enter was the window's
    Run(0.1);
    DragAndFlick();
}

TEST_F(RealWindowTest, OnAPortraitDisplayTheGameStartsFullscreen) {
    if (!PortraitDisplay()) GTEST_SKIP() << "the display is wider than tall";
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to grant fullscreen";
    if (std::getenv("SORTLINE_X11_TRAY")) GTEST_SKIP() << "a desktop's panel: the game starts in a window";
    EXPECT_TRUE(m_app->Fullscreen());
    ASSERT_TRUE(RunUntil(3.0, [&] { return WindowSizeIs(Display().w, Display().h); }))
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
    ASSERT_TRUE(RunUntil(3.0, [&] { return m_app->Fullscreen() != before; }));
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

}  // namespace
