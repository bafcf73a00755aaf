#include "engine/app/Signals.h"

#include <csignal>
#include <initializer_list>

namespace engine {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
bool g_installed = false;

extern "C" void OnQuitSignal(int signal) {
    g_quitSignal = signal;
}

}  // namespace

void Signals::Install() {
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    // Interrupted reads and writes start again; the loop sees the request at the next frame.
    quit.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaction(s, &quit, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    g_installed = true;
}

bool Signals::Installed() {
    return g_installed;
}

int Signals::QuitRequested() {
    return g_quitSignal;
}

void Signals::Clear() {
    g_quitSignal = 0;
}

}  // namespace engine
