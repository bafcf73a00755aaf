// A second start of the game on the data folder of one already running, on a real X display under
// a window manager: no second window opens, the second start ends at once with 0, and the game
// already running comes to the front (above a window that covered it), as a player launching it
// twice from the desktop's menu expects. Run by run_on_xvfb.sh; skipped without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "WindowWatch.h"
#include "engine/core/FolderLock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class SecondStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through run_on_xvfb.sh)";
        if (!std::getenv("SORTLINE_X11_WM")) GTEST_SKIP() << "no window manager to stack windows";
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_oldHandler = XSetErrorHandler(windowwatch::IgnoreErrors);
    }
    void TearDown() override {
        for (pid_t p : m_children) {
            ::kill(p, SIGKILL);  // our own children, should a check have failed before their end
            ::waitpid(p, nullptr, 0);
        }
        if (!m_display) return;
        if (m_cover) XDestroyWindow(m_display, m_cover);
        XSetErrorHandler(m_oldHandler);
        XCloseDisplay(m_display);
    }

    // The game on the test's data folder; what it says on standard error goes to `err` (or nowhere).
    pid_t StartGame(const fs::path& err = "/dev/null", bool headless = false) {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            const int said = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null, 1);
            dup2(said, 2);
            execl(SORTLINE_EXE, SORTLINE_EXE, "--data-dir", m_data.Path().c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        m_children.push_back(child);
        return child;
    }
    // Waits up to `seconds` for `ready`.
    static bool WaitFor(const std::function<bool()>& ready, double seconds = 20) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!ready()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The window manager's clients.
    std::vector<Window> Stacking() {
        std::vector<Window> out;
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False), 0, 1024, False,
                               XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<Window*>(data)[i]);
            XFree(data);
        }
        return out;
    }
    // The managed, mapped windows of process `pid`.
    std::vector<Window> WindowsOf(pid_t pid) {
        std::vector<Window> out;
        for (Window w : Stacking()) {
            XWindowAttributes a{};
            if (windowwatch::WindowPid(m_display, w) == pid && XGetWindowAttributes(m_display, w, &a) &&
                a.map_state == IsViewable)
                out.push_back(w);
        }
        return out;
    }
    // What the screen shows where the game's window is: all the cover's white (the game is
    // under it), or something of the game's own.
    bool CoveredByWhite(Window game) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_display, game, &a)) return false;
        int x = 0, y = 0;
        Window unused;
        XTranslateCoordinates(m_display, game, DefaultRootWindow(m_display), 0, 0, &x, &y, &unused);
        XImage* img = XGetImage(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(a.width),
                                static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!img) return false;
        bool white = true;
        for (int j = 1; j < 8 && white; ++j)
            for (int i = 1; i < 8 && white; ++i)
                white = (XGetPixel(img, i * a.width / 8, j * a.height / 8) & 0xffffff) == 0xffffff;
        XDestroyImage(img);
        return white;
    }
    Window ActiveWindow() {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Window w = 0;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                               &type, &format, &n, &after, &data) == Success &&
            data) {
            if (n == 1) w = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return w;
    }
    // A plain window of the test's own over the whole display, as another program's would be.
    Window Cover() {
        const int screen = DefaultScreen(m_display);
        m_cover = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0,
                                      static_cast<unsigned>(DisplayWidth(m_display, screen)),
                                      static_cast<unsigned>(DisplayHeight(m_display, screen)), 0, 0,
                                      WhitePixel(m_display, screen));
        XMapRaised(m_display, m_cover);
        XFlush(m_display);
        // Brought to the front as a desktop's task bar does (a new window may be placed under the
        // window in focus).
        WaitFor([&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(m_display, m_cover, &a) && a.map_state == IsViewable;
        });
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = m_cover;
        e.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(m_display);
        return m_cover;
    }

    Display* m_display = nullptr;
    XErrorHandler m_oldHandler = nullptr;
    Window m_cover = 0;
    std::vector<pid_t> m_children;
    testutil::TempDir m_data;
    testutil::TempDir m_out;  // not the data folder: what is in there is checked
};

TEST_F(SecondStartTest, ASecondStartRaisesTheGameAlreadyRunningAndOpensNoWindow) {
    const pid_t first = StartGame();
    Window game = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<Window> w = WindowsOf(first);
        if (!w.empty()) game = w.front();
        return game != 0;
    })) << "the first game's window never mapped";
    // It answers a second start once it holds its folder and listens: the socket is there.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_data.Path() / "game.socket"); }));
    Cover();
    ASSERT_TRUE(WaitFor([&] { return CoveredByWhite(game); })) << "the cover never went over the game";
    ASSERT_NE(ActiveWindow(), game);

    const fs::path said = m_out.Path() / "second.err";
    const pid_t second = StartGame(said);
    int status = -1;
    bool secondWindow = false;
    ASSERT_TRUE(WaitFor([&] {
        secondWindow = secondWindow || !WindowsOf(second).empty();
        return ::waitpid(second, &status, WNOHANG) == second;
    })) << "the second start did not end";
    m_children.erase(std::remove(m_children.begin(), m_children.end(), second), m_children.end());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(secondWindow) << "the second start opened a window";
    std::ifstream in(said);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Sortline is already running on this data folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("will not be saved"), std::string::npos) << "it plays nothing: " << text;
    EXPECT_TRUE(WaitFor([&] { return !CoveredByWhite(game) && ActiveWindow() == game; }, 5))
        << "the running game was not raised";
    EXPECT_EQ(WindowsOf(first).size(), 1u) << "one window, the first game's";
    EXPECT_TRUE(::waitpid(first, nullptr, WNOHANG) == 0) << "the first game plays on";

    // Closed, it leaves no socket behind.
    ::kill(first, SIGTERM);
    ::waitpid(first, &status, 0);
    m_children.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_data.Path() / "game.socket")));
}

// A game that holds the folder without a window (headless, or a build that does not answer)
// cannot take the second start over: the second one plays on in its own window, and takes the
// folder once the first has gone.
TEST_F(SecondStartTest, ASecondStartThatCannotHandOverPlaysOnAndTakesTheFolderLater) {
    const pid_t first = StartGame("/dev/null", true);
    ASSERT_TRUE(WaitFor([&] {
        engine::FolderLock probe;
        return probe.TryLock(m_data.Path()) == engine::FolderLock::Result::Busy;
    })) << "the first game never held its folder";
    const fs::path said = m_out.Path() / "second.err";
    const pid_t second = StartGame(said);
    auto text = [&] {
        std::ifstream in(said);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    ASSERT_TRUE(WaitFor([&] { return !WindowsOf(second).empty(); })) << "the second game opened no window";
    EXPECT_NE(text().find("will not be saved until it closes"), std::string::npos) << text();
    ::kill(first, SIGTERM);
    ::waitpid(first, nullptr, 0);
    m_children.erase(m_children.begin());
    // Asked again every two seconds: it takes the folder, and answers a next start.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(m_data.Path() / "game.socket"); }, 10)) << text();
    EXPECT_NE(text().find("The other game has left the data folder"), std::string::npos) << text();
}

}  // namespace
