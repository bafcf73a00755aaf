// The notice that progress is not being saved: each way a game comes to play on without saving
// shows it on the splash and the menu with its reason, and it goes as soon as saving works again
// (the game asks every few seconds: SaveKeeper, driven here by a clock of the test's own).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/FolderLock.h"
#include "game/model/SaveKeeper.h"
#include "game/model/Settings.h"
#include "game/model/UserNrbf.h"
#include "game/scene/SaveNoticeScreen.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SaveNoticeView.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

using Trouble = SavedGame::Trouble;

class SaveNoticeTest : public ScreensFixture, public ::testing::WithParamInterface<int> {
  public:
    fs::path Sub(const std::string& name) {
        const fs::path p = m_dirs.Path() / name;
        fs::create_directories(p);
        return p;
    }
    using ScreensFixture::Player;

  protected:
    // The game started on `folder` as the program starts it: the folder claimed first.
    void StartOn(const fs::path& folder) {
        SavedGame::SetDataFolder(folder);
        SavedGame::ClaimDataFolder();
        m_renderer = engine::Renderer::CreateHeadless(1080, 1920);
        m_parts = testutil::BuildSeededGameScene(m_scene, {1080, 1920}, 11);
        Frames(20);
        m_started = true;
    }
    void TearDown() override {
        SavedGame::SetDataFolder(m_data.Path());  // the claim goes with the test
        ScreensFixture::TearDown();
    }
    // The notice on `screen` as the player sees it: its reason's key, or "" when it is not shown.
    std::string Notice(const char* screen) {
        engine::GameObject* root = Find(screen);
        engine::GameObject* plate = root ? root->FindDeep(SaveNoticeScreen::PLATE) : nullptr;
        if (!plate || !plate->ActiveInHierarchy()) return "";
        engine::GameObject* reason = plate->FindDeep(SaveNoticeScreen::REASON);
        return reason ? reason->GetComponent<LocalizedText>()->Key() : "?";
    }
    // A few seconds of real time for the keeper, then a frame for the screens.
    void SecondsLater() {
        m_now += SaveKeeper::INTERVAL_SECONDS + 0.1;
        m_keeper.BeforeStep();
        Frames(1);
    }
    testutil::TempDir m_dirs;
    double m_now = 0;
    SaveKeeper m_keeper{[this] { return m_now; }};
};

}  // namespace

struct NoticeCase {
    const char* name;
    // Makes the folder (and whatever else the case needs); the folder the game is given.
    std::function<fs::path(SaveNoticeTest&)> before;
    Trouble trouble;
    // Done while the game runs (a save that fails, a folder taken away); may be empty.
    std::function<void(SaveNoticeTest&, const fs::path&)> during;
    // Puts it right; empty when nothing can (the notice stays).
    std::function<void(SaveNoticeTest&, const fs::path&)> after;
};

engine::FolderLock& OtherGame() {
    static engine::FolderLock lock;
    return lock;
}
rlimit& FileSize() {
    static rlimit limit{};
    return limit;
}

const std::vector<NoticeCase>& NoticeCases() {
    static const std::vector<NoticeCase> cases = {
        {"AnotherGameHoldsTheFolder",
         [](SaveNoticeTest& t) {
             const fs::path p = t.Sub("held");
             EXPECT_EQ(OtherGame().TryLock(p), engine::FolderLock::Result::Locked);
             return p;
         },
         Trouble::OtherGame,
         {},
         [](SaveNoticeTest&, const fs::path&) { OtherGame().Release(); }},
        {"AFolderEveryUserMayWriteIn",
         [](SaveNoticeTest& t) {
             const fs::path p = t.Sub("open");
             fs::permissions(p, fs::perms::all);
             return p;
         },
         Trouble::OpenToAll,
         {},
         {}},
        {"AFolderInAFolderEveryUserMayWriteIn",
         [](SaveNoticeTest& t) {
             const fs::path p = t.Sub("open-parent/data");
             fs::permissions(p.parent_path(), fs::perms::all);
             return p;
         },
         Trouble::OpenToAll,
         {},
         {}},
        {"NoHomeFolder", [](SaveNoticeTest&) { return fs::path(); }, Trouble::NoFolder, {}, {}},
        {"ASaveThatCannotBeSetAside",
         [](SaveNoticeTest& t) {
             const fs::path p = t.Sub("full-row");
             std::ofstream(p / "gamesave.save") << "broken";
             std::ofstream(p / "gamesave.save.bad") << "bad";
             for (int n = 1; n <= 1000; ++n)
                 std::ofstream(p / ("gamesave.save.bad." + std::to_string(n))) << n;
             return p;
         },
         Trouble::SaveUnreadable,
         {},
         {}},
        {"AFullDisk", [](SaveNoticeTest& t) { return t.Sub("full"); }, Trouble::DiskFull,
         [](SaveNoticeTest& t, const fs::path&) {
             // Full as far as this process goes: its file size limit, the limit's signal ignored.
             ::getrlimit(RLIMIT_FSIZE, &FileSize());
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit tiny = FileSize();
             tiny.rlim_cur = 64;
             ::setrlimit(RLIMIT_FSIZE, &tiny);
             t.Player().LevelScores()[1] = 1234;
             EXPECT_FALSE(SavedGame::SaveGame(t.Player()));
         },
         [](SaveNoticeTest&, const fs::path&) {
             ::setrlimit(RLIMIT_FSIZE, &FileSize());
             std::signal(SIGXFSZ, SIG_DFL);
         }},
        {"AFolderThatCannotBeWritten",
         [](SaveNoticeTest& t) {
             const fs::path p = t.Sub("read-only");
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
             return p;
         },
         Trouble::ReadOnly,
         {},
         [](SaveNoticeTest&, const fs::path& p) { fs::permissions(p, fs::perms::owner_all); }},
        {"TheFolderRemovedDuringPlay",
         [](SaveNoticeTest& t) { return t.Sub("removed"); },
         Trouble::FolderRemoved,
         [](SaveNoticeTest&, const fs::path& p) { fs::remove_all(p); },
         {}},
    };
    return cases;
}

TEST_P(SaveNoticeTest, ShownWithItsReasonUntilSavingWorksAgain) {
    const NoticeCase& c = NoticeCases()[static_cast<size_t>(GetParam())];
    if (c.trouble == Trouble::ReadOnly && ::geteuid() == 0)
        GTEST_SKIP() << "root writes in every folder (the program's test runs this as another user)";
    const fs::path folder = c.before(*this);
    StartOn(folder);
    if (c.during) {
        EXPECT_EQ(Notice(ScreenTemplates::SPLASH), "") << "nothing to say yet";
        c.during(*this, folder);
    }
    SecondsLater();
    EXPECT_EQ(SavedGame::CurrentTrouble(), c.trouble);
    EXPECT_EQ(Notice(ScreenTemplates::SPLASH), SavedGame::TroubleKey(c.trouble));
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    EXPECT_EQ(Notice(ScreenTemplates::MENU), SavedGame::TroubleKey(c.trouble));
    Player().LevelScores()[1] = 4321;
    if (!c.after) {
        SecondsLater();
        EXPECT_EQ(Notice(ScreenTemplates::MENU), SavedGame::TroubleKey(c.trouble)) << "nothing puts it right";
        if (c.trouble == Trouble::FolderRemoved) {
            EXPECT_FALSE(SavedGame::SaveGame(Player()));
            EXPECT_FALSE(fs::exists(folder)) << "never made again by its name";
        }
        return;
    }
    c.after(*this, folder);
    SecondsLater();
    EXPECT_EQ(SavedGame::CurrentTrouble(), Trouble::None);
    EXPECT_EQ(Notice(ScreenTemplates::MENU), "") << "saving works again";
    std::ifstream in(folder / "gamesave.save", std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto saved = UserNrbf::Decode(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size())).user;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->LevelScores()[1], 4321) << "the record in play is saved";
}

INSTANTIATE_TEST_SUITE_P(Troubles, SaveNoticeTest,
                         ::testing::Range(0, static_cast<int>(NoticeCases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(NoticeCases()[static_cast<size_t>(info.param)].name);
                         });

// A folder moved during play is written where it is now; its old name is never made again.
class SaveFolderMovedTest : public SaveNoticeTest {};

TEST_F(SaveFolderMovedTest, AFolderMovedDuringPlayIsWrittenWhereItIsNow) {
    const fs::path folder = Sub("before"), moved = m_dirs.Path() / "after";
    StartOn(folder);
    fs::rename(folder, moved);
    Player().LevelScores()[2] = 777;
    EXPECT_TRUE(SavedGame::SaveGame(Player()));
    Settings::ChangeSound(false);
    SecondsLater();
    EXPECT_EQ(Notice(ScreenTemplates::SPLASH), "");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(moved / "gamesave.save"));
    EXPECT_TRUE(fs::exists(moved / "settings.json"));
}
