#pragma once
// Watches a windowed program start and close on an X display from the outside, as a player sees
// it: it starts the command (its output to /dev/null), finds the program's window (the one whose
// _NET_WM_PID is the child's, or the first one it made when it names no process; a program may
// replace its window by a new one) and reads the window's pixels from the screen as fast as the
// X server gives them. Times, in ms from the start of the command:
//   map      a window of the program is mapped (the desktop shows it);
//   picture  the window first shows a picture of the program: every sampled pixel near the
//            background colour, or the reference picture;
//   drawn    after the first picture, the window first shows more than the plain background;
//   splash   the window shows the reference picture (the first frame the program means to show,
//            at the window's size): mean difference per channel under 12 of 255;
//   exit     once the window shows what is waited for (Options::until) and `hold` seconds more,
//            the window is asked to close as a window manager's close button does
//            (WM_DELETE_WINDOW): the time from that request to the end of the process.
// Used by the real-window tests and by bench/window_probe. The caller sets an X error handler
// that ignores errors (IgnoreErrors): windows come and go while they are looked at.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace windowwatch {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The reference picture, as 8-bit RGB rows.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

inline std::optional<Picture> LoadPicture(const char* path) {
    SDL_Surface* s = IMG_Load(path);
    if (!s) return std::nullopt;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!c) return std::nullopt;
    Picture p;
    p.w = c->w;
    p.h = c->h;
    p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgb[static_cast<size_t>(y) * p.w * 3],
                    static_cast<unsigned char*>(c->pixels) + y * c->pitch, static_cast<size_t>(p.w) * 3);
    SDL_FreeSurface(c);
    return p;
}

// What one reading of the window's pixels shows.
struct Look {
    bool background = false;  // every sample near the background colour
    bool reference = false;   // close to the reference picture
};

// `img` is the part of the window on the screen, whose top-left corner is (ox, oy) in the window.
inline Look Classify(XImage* img, int ox, int oy, int w, int h, Rgb bg, const Picture* ref) {
    Look look;
    constexpr int GRID = 48;  // samples across and down the window
    int nearBg = 0, samples = 0;
    double diff = 0;
    const bool compare = ref && ref->w == w && ref->h == h;
    for (int j = 0; j < GRID; ++j) {
        for (int i = 0; i < GRID; ++i) {
            const int x = (2 * i + 1) * w / (2 * GRID), y = (2 * j + 1) * h / (2 * GRID);
            if (x < ox || y < oy || x - ox >= img->width || y - oy >= img->height) continue;
            const unsigned long p = XGetPixel(img, x - ox, y - oy);
            const int r = static_cast<int>((p >> 16) & 0xff), g = static_cast<int>((p >> 8) & 0xff),
                      b = static_cast<int>(p & 0xff);
            ++samples;
            if (std::abs(r - bg.r) <= 8 && std::abs(g - bg.g) <= 8 && std::abs(b - bg.b) <= 8) ++nearBg;
            if (compare) {
                const unsigned char* q = &ref->rgb[(static_cast<size_t>(y) * w + x) * 3];
                diff += std::abs(r - q[0]) + std::abs(g - q[1]) + std::abs(b - q[2]);
            }
        }
    }
    look.background = samples > 0 && nearBg == samples;
    look.reference = compare && samples > 0 && diff / (3.0 * samples) < 12.0;
    return look;
}

inline long WindowPid(Display* d, Window w) {
    static const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data) {
        if (n == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

inline int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;  // windows come and go while they are looked at
}

struct Result {
    int w = 0, h = 0;  // the window's size as it was closed
    // ms from the start; -1: not reached.
    double map = -1, picture = -1, drawn = -1, splash = -1, exit = -1;
    // Readings of the mapped window before its first picture that showed something else (what
    // was on the screen before it, or a blank patch).
    int blankReadings = 0;
    int status = -1;  // the process's, as waitpid gives it
    // The exit code, or 128 + the signal that ended the process, or -1.
    int Code() const {
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
};

struct Options {
    Rgb background{38, 50, 56};
    const Picture* reference = nullptr;
    // What is waited for before the close: the window's map, its first picture, more than the
    // plain background, or the reference (the splash).
    enum class Until { Map, Picture, Drawn, Splash } until = Until::Splash;
    // Called with the window once it shows what was waited for, before the close.
    std::function<void(Display*, Window)> shown;
    double timeout = 20;  // seconds for each of the two waits (to the splash, to the end)
    double hold = 0;      // seconds between the splash and the close
};

// Starts `cmd` (a null-ended argument list), watches its window until it shows what is waited for
// (or the timeout), and closes it.
inline Result Watch(Display* d, char** cmd, const Options& options) {
    const Rgb bg = options.background;
    const Picture* ref = options.reference;
    const double timeout = options.timeout, hold = options.hold;
    Result res;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    const Clock::time_point t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(cmd[0], cmd);
        _exit(127);
    }
    Window win = 0;  // the program's window that is mapped now
    std::vector<Window> watched;
    // The program's window: its process named on it, or (for a program that names none) the
    // first window made after the start, which a window manager's frame for it follows.
    auto ours = [&](Window w) {
        const long pid = WindowPid(d, w);
        return pid == child || (pid < 0 && !watched.empty() && watched.front() == w);
    };
    auto late = [&] { return MsSince(t0) > timeout * 1000; };
    // Until the splash (or the first picture when there is no reference): the window's events
    // (a program may replace its window by a new one), and the mapped window's pixels.
    while (!late()) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify && !e.xcreatewindow.override_redirect) {
                XSelectInput(d, e.xcreatewindow.window, StructureNotifyMask);
                watched.push_back(e.xcreatewindow.window);
                // Mapped before the selection took: look now.
                XWindowAttributes a;
                if (XGetWindowAttributes(d, e.xcreatewindow.window, &a) && a.map_state == IsViewable &&
                    ours(e.xcreatewindow.window))
                    win = e.xcreatewindow.window;
            } else if (e.type == MapNotify && ours(e.xmap.window)) {
                win = e.xmap.window;
            } else if ((e.type == UnmapNotify && e.xunmap.window == win) ||
                       (e.type == DestroyNotify && e.xdestroywindow.window == win)) {
                win = 0;
            }
            if (win && res.map < 0) res.map = MsSince(t0);
        }
        if (waitpid(child, &res.status, WNOHANG) == child) return res;  // gone before the end
        if (options.until == Options::Until::Map && res.map >= 0) break;
        XWindowAttributes a;
        if (!win || !XGetWindowAttributes(d, win, &a) || a.map_state != IsViewable) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        res.w = a.width;
        res.h = a.height;
        // Read from the screen (a window that reaches past its edge cannot be read itself).
        int rx = 0, ry = 0;
        Window unused;
        XTranslateCoordinates(d, win, root, 0, 0, &rx, &ry, &unused);
        const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
        const int x0 = std::max(0, rx), y0 = std::max(0, ry);
        const int x1 = std::min(sw, rx + a.width), y1 = std::min(sh, ry + a.height);
        XImage* img =
            x1 > x0 && y1 > y0 ? XGetImage(d, root, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap) : nullptr;
        if (!img) continue;
        const double at = MsSince(t0);
        const Look look = Classify(img, x0 - rx, y0 - ry, a.width, a.height, bg, ref);
        XDestroyImage(img);
        if (res.picture < 0 && (look.background || look.reference)) res.picture = at;
        if (res.picture < 0) ++res.blankReadings;
        if (res.picture >= 0 && res.drawn < 0 && !look.background) res.drawn = at;
        if (look.reference) res.splash = at;
        using Until = Options::Until;
        if ((options.until == Until::Picture && res.picture >= 0) ||
            (options.until == Until::Drawn && res.drawn >= 0) ||
            (options.until == Until::Splash && res.splash >= 0))
            break;
    }
    if (win && options.shown) options.shown(d, win);
    XSelectInput(d, root, NoEventMask);
    for (Window w : watched) XSelectInput(d, w, NoEventMask);
    // Closed as the close button closes it, after the time asked for.
    std::this_thread::sleep_for(std::chrono::duration<double>(hold));
    if (XWindowAttributes a; win && XGetWindowAttributes(d, win, &a)) {
        res.w = a.width;
        res.h = a.height;
    }
    if (win) {
        static const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
        static const Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = win;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(del);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, win, False, NoEventMask, &e);
        XFlush(d);
    }
    const Clock::time_point closed = Clock::now();
    while (waitpid(child, &res.status, WNOHANG) != child) {
        if (MsSince(closed) > timeout * 1000) {
            kill(child, SIGKILL);  // our own child, which did not end
            waitpid(child, &res.status, 0);
            return res;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (win) res.exit = MsSince(closed);
    // Events of windows that are gone.
    XSync(d, True);
    return res;
}

}  // namespace windowwatch
