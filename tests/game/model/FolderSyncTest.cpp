// A save whose folder cannot be synced after the rename is not a save to count on: a crash could
// still take the rename back. It used to log "Game Saved" all the same. The folder's sync is made
// to fail here by this program's own fsync, which passes every other call through.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "ModelFixture.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

using namespace game;

namespace {
std::atomic<bool> g_failFolderSync{false};
}  // namespace

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (g_failFolderSync && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace {

class FolderSyncTest : public ModelFixture {
  protected:
    void TearDown() override {
        g_failFolderSync = false;
        ModelFixture::TearDown();
    }
};

TEST_F(FolderSyncTest, AFolderThatCannotBeSyncedIsNotAGameSaved) {
    User u;
    u.LevelScores()[1] = 9000;
    ASSERT_TRUE(SavedGame::SaveGame(u));

    engine::LogCapture log;
    g_failFolderSync = true;
    u.LevelScores()[2] = 8000;
    EXPECT_FALSE(SavedGame::SaveGame(u));
    EXPECT_EQ(log.Count("Game Saved"), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Game not saved: ", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("could not be synced (Input/output error)"), std::string::npos)
        << log.Lines()[0];

    // As soon as the folder syncs again, so do the saves.
    g_failFolderSync = false;
    log.Clear();
    EXPECT_TRUE(SavedGame::SaveGame(u));
    EXPECT_EQ(log.Count("Game Saved"), 1);
    EXPECT_EQ(SavedGame::LoadGame(), u);
}

}  // namespace
