#pragma once
// One game per data folder on the desktop. The game that holds the folder (FolderLock) listens
// on a small local socket in it ("game.socket", mode 0700); a second start on the same folder
// connects, asks it to bring its window to the front and ends, so the player finds one window,
// the one already playing. Each side checks that the other is a process of the same user
// (SO_PEERCRED): no one else may raise the window, nor answer in its place.
//
// Only the holder makes the socket, in a folder it holds, so a socket left by a game that was
// killed is replaced by the next holder. Where no one answers (the holder runs headless, or is a
// build without the socket) the second game plays on without saving (SavedGame::Trouble).
#include <filesystem>
#include <functional>

namespace RunningGame {

inline constexpr const char* SOCKET_NAME = "game.socket";
inline constexpr const char* REQUEST = "SORTLINE-RAISE 1\n";
inline constexpr const char* ANSWER = "RAISED\n";
// How long a second start waits for the holder's answer (the holder reads once a logic step).
inline constexpr int ANSWER_WAIT_MS = 3000;

// Asks the game that holds the folder open as `folder` (named `shown`) to raise its window; true
// once it answered that it did.
bool AskToRaise(int folder, const std::filesystem::path& shown);

class Listener {
  public:
    Listener() = default;
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Listens in the folder open as `folder` (which this game holds); false, with one log line,
    // when the socket cannot be made (the game then plays on, and a second start plays beside it).
    bool Listen(int folder, const std::filesystem::path& shown);
    // Answers the requests waiting (never blocks for long): `raise` for each one of our user's.
    void Poll(const std::function<void()>& raise);

  private:
    void Stop();

    int m_socket = -1;
    int m_folder = -1;  // a copy of the folder's descriptor, to remove the socket at the end
    unsigned long long m_inode = 0;
};

}  // namespace RunningGame
