// The program itself in a window on an X display, watched from the outside as a player sees it
// (WindowWatch.h): from the moment its window maps it shows the game's background colour, then
// the game's own picture; it carries the game's name as its class; it starts fullscreen or in a
// window as the player chose before or, with no choice, as the display suggests; and closing the
// window ends the process with the game saved. Run by run_on_xvfb.sh; skipped without a display.
// SORTLINE_X11_TRAY set: the desktop has a panel that keeps part of the display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "WindowWatch.h"

namespace {

namespace fs = std::filesystem;
using windowwatch::Options;

class ProgramWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through run_on_xvfb.sh)";
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_oldHandler = XSetErrorHandler(windowwatch::IgnoreErrors);
    }
    void TearDown() override {
        if (!m_display) return;
        XSetErrorHandler(m_oldHandler);
        XCloseDisplay(m_display);
    }

    // The game on the display, with the data folder of this test, watched until `options.until`.
    windowwatch::Result RunGame(Options options) {
        std::vector<std::string> args{SORTLINE_EXE, "--data-dir", m_data.Path().string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        options.timeout = 20;
        return windowwatch::Watch(m_display, argv.data(), options);
    }
    int ScreenWidth() const { return XDisplayWidth(m_display, DefaultScreen(m_display)); }
    int ScreenHeight() const { return XDisplayHeight(m_display, DefaultScreen(m_display)); }
    static std::string Property(Display* d, Window w, const char* name) {
        std::string out;
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type,
                               &format, &n, &after, &data) == Success &&
            data) {
            if (format == 8) out.assign(reinterpret_cast<char*>(data), n);
            if (format == 32)
                for (unsigned long i = 0; i < n; ++i) {
                    char* atomName = XGetAtomName(d, static_cast<Atom>(reinterpret_cast<long*>(data)[i]));
                    if (atomName) {
                        out += std::string(atomName) + " ";
                        XFree(atomName);
                    }
                }
            XFree(data);
        }
        return out;
    }
    // Whether the window fills the display, waited for (a window manager grants fullscreen a
    // moment after the window maps): the answer once the window's size has held for 0.3 s.
    bool FillsTheDisplay(Display* d, Window w) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(5);
        auto since = Clock::now();
        int lastW = -1, lastH = -1;
        while (Clock::now() < end) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, w, &a)) return false;
            if (a.width != lastW || a.height != lastH) {
                lastW = a.width;
                lastH = a.height;
                since = Clock::now();
            } else if (Clock::now() - since > std::chrono::milliseconds(300)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return lastW == ScreenWidth() && lastH == ScreenHeight();
    }
    bool PortraitDisplay() const { return ScreenWidth() < ScreenHeight(); }
    static bool DesktopPanel() { return std::getenv("SORTLINE_X11_TRAY") != nullptr; }

    testutil::TempDir m_data;
    Display* m_display = nullptr;
    XErrorHandler m_oldHandler = nullptr;
};

TEST_F(ProgramWindowTest, ShowsTheBackgroundFromTheFirstPictureOnAndEndsWhenClosedWithTheGameSaved) {
    Options options;
    options.until = Options::Until::Drawn;
    options.hold = 1.0;  // past the start-up, which reads the saved game (a fresh one here)
    std::string wmClass;
    options.shown = [&](Display* d, Window w) {
        XClassHint hint{};
        if (XGetClassHint(d, w, &hint)) {
            wmClass = std::string(hint.res_name) + "/" + hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    };
    const windowwatch::Result run = RunGame(options);
    ASSERT_GE(run.map, 0) << "no window";
    EXPECT_GE(run.picture, run.map) << "the window never showed the background colour";
    EXPECT_EQ(run.blankReadings, 0) << "the mapped window showed something else before its first picture";
    EXPECT_GT(run.drawn, run.picture) << "the game's picture did not follow";
    EXPECT_EQ(wmClass, "Sortline/Sortline");
    EXPECT_GE(run.exit, 0) << "the process did not end when its window was closed";
    EXPECT_EQ(run.Code(), 0);
    // Nothing is lost: the game saved as it closed.
    EXPECT_TRUE(fs::is_regular_file(m_data.Path() / "gamesave.save"));
}

// Fullscreen or a window, on a display taller than wide: the player's saved choice always wins;
// without one, fullscreen only where nothing says the display is a desktop's (here: a panel).
TEST_F(ProgramWindowTest, APortraitDisplayStartsAsThePlayerChoseOrAsTheDesktopSuggests) {
    if (!PortraitDisplay()) GTEST_SKIP() << "the display is wider than tall";
    if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to grant fullscreen";
    const struct {
        const char* settings;  // nullptr: no settings file (no choice)
        bool fullscreen;
    } cases[] = {
        {nullptr, !DesktopPanel()},
        {R"({"sound":true,"language":"","colourBlindSymbols":true,"fullscreen":false,"fullscreenChosen":true})",
         false},
        {R"({"sound":true,"language":"","colourBlindSymbols":true,"fullscreen":true,"fullscreenChosen":true})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        fs::remove(m_data.Path() / "settings.json");
        if (c.settings) std::ofstream(m_data.Path() / "settings.json") << c.settings;
        Options options;
        options.until = Options::Until::Drawn;
        bool fills = false;
        std::string state;
        options.shown = [&](Display* d, Window w) {
            fills = FillsTheDisplay(d, w);
            state = Property(d, w, "_NET_WM_STATE");
        };
        const windowwatch::Result run = RunGame(options);
        ASSERT_GE(run.drawn, 0) << "the game's window did not show";
        EXPECT_EQ(fills, c.fullscreen);
        EXPECT_EQ(state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos, c.fullscreen) << state;
        EXPECT_EQ(run.Code(), 0);
    }
}

}  // namespace
