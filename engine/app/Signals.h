#pragma once
// The signals that end a program from outside: a desktop's close or `kill` (SIGTERM), Ctrl+C
// (SIGINT), a closed terminal (SIGHUP) and a reader of our output gone away (SIGPIPE) all ask the
// game to quit as its own Quit does (the quit-time save, a recording written, a temporary folder
// removed); a file-size limit (SIGXFSZ) does not end it at all: the write fails, as on a full disk.
// Install() is the first thing the program does, so no signal finds the default action in place.
namespace engine {

class Signals {
  public:
    static void Install();
    static bool Installed();
    // The signal that asked to quit, or 0.
    static int QuitRequested();
    // Forgets a request (for tests that ask twice in one process).
    static void Clear();
};

}  // namespace engine
