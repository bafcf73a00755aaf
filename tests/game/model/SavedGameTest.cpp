// The saved game: the MS-NRBF record shape, loading and saving through the data folder, and the
// handling of files that are not saves (set aside, fresh start) and of interrupted saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "ModelFixture.h"
#include "engine/core/Log.h"
#include "game/model/UserNrbf.h"

using namespace game;

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
}
// Offset of the first value of the Int32 array record with this object id and length.
size_t ArrayValuesAt(const std::vector<uint8_t>& b, int32_t id, int32_t length) {
    const uint8_t head[] = {15, static_cast<uint8_t>(id), 0, 0, 0, static_cast<uint8_t>(length), 0, 0, 0, 8};
    auto it = std::search(b.begin(), b.end(), std::begin(head), std::end(head));
    return it == b.end() ? 0 : static_cast<size_t>(it - b.begin()) + sizeof(head);
}
User SampleUser() {
    User u;
    u.LevelScores() = {0, 15000, 9800, 12000, 0, 0, 0, 0, 0, 0, 123456789};
    u.LevelStars() = {0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 3};
    u.Powerups() = {-1, 2, -1, 6, -1};
    u.PowerupsIndex() = {-1, 5, -1, 1, -1};
    u.SetCurrCoins(2750);
    u.SetCurrPotion(3.0137f);
    return u;
}
}  // namespace

using SavedGameTest = ModelFixture;

TEST_F(SavedGameTest, FirstStartHasNoFileAndAFreshUser) {
    engine::LogCapture log;
    const User u = SavedGame::LoadGame();
    EXPECT_EQ(log.Count("No game saved!"), 1);
    EXPECT_EQ(u, User());
    EXPECT_EQ(u.GetHighestOpenLevel(), -1);
}

TEST_F(SavedGameTest, SaveAndLoadGiveBackTheSixMembersExactly) {
    const User saved = SampleUser();
    engine::LogCapture log;
    ASSERT_TRUE(SavedGame::SaveGame(saved));
    EXPECT_EQ(log.Count("Game Saved"), 1);
    EXPECT_EQ(SavedGame::SavePath(), m_data.Path() / "gamesave.save");

    const User loaded = SavedGame::LoadGame();
    EXPECT_EQ(log.Count("Game Loaded"), 1);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(std::bit_cast<uint32_t>(loaded.CurrPotion()), std::bit_cast<uint32_t>(3.0137f));
    EXPECT_EQ(fs::directory_iterator(m_data.Path())->path().filename(),
              "gamesave.save");  // no temporary left
}

TEST_F(SavedGameTest, TheFileHasTheRecordShapeOfTheFormat) {
    User u;
    u.LevelScores()[3] = 12000;
    u.LevelStars()[3] = 2;
    u.SetCurrCoins(-7);
    ASSERT_TRUE(SavedGame::SaveGame(u));
    const std::vector<uint8_t> b = ReadBytes(SavedGame::SavePath());

    // Header: record 0, root id 1, header id -1, version 1.0.
    const uint8_t header[] = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GE(b.size(), sizeof(header));
    EXPECT_EQ(std::memcmp(b.data(), header, sizeof(header)), 0);
    // Library 2 with our name.
    const std::string lib = UserNrbf::LIBRARY_NAME;
    EXPECT_EQ(b[17], 12);
    EXPECT_EQ(Int32At(b, 18), 2);
    EXPECT_EQ(b[22], lib.size());
    EXPECT_EQ(std::string(b.begin() + 23, b.begin() + 23 + lib.size()), lib);
    // The class "User" with object id 1 and six members.
    size_t at = 23 + lib.size();
    EXPECT_EQ(b[at], 5);
    EXPECT_EQ(Int32At(b, at + 1), 1);
    EXPECT_EQ(std::string(b.begin() + at + 6, b.begin() + at + 10), "User");
    EXPECT_EQ(Int32At(b, at + 10), 6);
    // The arrays: ids 3-6, lengths 11, 11, 5, 5; score and stars of level 3 at index 3.
    const size_t scores = ArrayValuesAt(b, 3, 11), stars = ArrayValuesAt(b, 4, 11);
    ASSERT_NE(scores, 0u);
    ASSERT_NE(stars, 0u);
    EXPECT_EQ(Int32At(b, scores + 3 * 4), 12000);
    EXPECT_EQ(Int32At(b, stars + 3 * 4), 2);
    EXPECT_NE(ArrayValuesAt(b, 5, 5), 0u);
    EXPECT_EQ(Int32At(b, ArrayValuesAt(b, 6, 5)), -1);
    EXPECT_EQ(b.back(), 11);  // message end
    EXPECT_EQ(b.size(), ArrayValuesAt(b, 6, 5) + 5 * 4 + 1);
}

TEST_F(SavedGameTest, DeleteSaveLeavesTheRunsRecordAlone) {
    ModelManager& model = m_model;
    model.User() = SampleUser();
    ASSERT_TRUE(SavedGame::SaveGame(model.User()));
    SavedGame::DeleteSave();
    EXPECT_FALSE(fs::exists(SavedGame::SavePath()));
    EXPECT_EQ(model.User(), SampleUser());
    SavedGame::DeleteSave();  // nothing to delete: no harm
    EXPECT_EQ(SavedGame::LoadGame(), User());
}

TEST_F(SavedGameTest, ANonSaveIsSetAsideAndTheGameStartsFresh) {
    const std::vector<uint8_t> good = UserNrbf::Encode(SampleUser());
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> otherClass = good;
    const std::string lib = UserNrbf::LIBRARY_NAME;
    otherClass[23 + lib.size() + 6] = 'X';  // "Xser"
    std::vector<uint8_t> longArray = good;
    longArray[ArrayValuesAt(good, 3, 11) - 5] = 12;  // scores length 12
    std::vector<uint8_t> huge(3 * 1024 * 1024, 0);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"trailing byte", trailing},
        {"other class", otherClass},
        {"wrong array length", longArray},
        {"huge", huge},
    };
    for (const auto& [name, bytes] : cases) {
        WriteBytes(SavedGame::SavePath(), bytes);
        engine::LogCapture log;
        EXPECT_EQ(SavedGame::LoadGame(), User()) << name;
        EXPECT_TRUE(log.Contains("is not a saved game")) << name;
        EXPECT_FALSE(fs::exists(SavedGame::SavePath())) << name;
    }
    // Each one was kept, under a numbered name once the first is taken.
    EXPECT_EQ(ReadBytes(m_data.Path() / "gamesave.save.bad"), std::vector<uint8_t>{});
    EXPECT_EQ(ReadBytes(m_data.Path() / "gamesave.save.bad.3"), otherClass);
    EXPECT_TRUE(fs::exists(m_data.Path() / "gamesave.save.bad.5"));

    // A folder where the file should be is set aside too, and the next save works.
    fs::create_directory(SavedGame::SavePath());
    EXPECT_EQ(SavedGame::LoadGame(), User());
    EXPECT_TRUE(SavedGame::SaveGame(SampleUser()));
    EXPECT_EQ(SavedGame::LoadGame(), SampleUser());
}

TEST_F(SavedGameTest, TruncatedOrBitFlippedFilesNeverLoadAsSomethingElse) {
    const std::vector<uint8_t> good = UserNrbf::Encode(SampleUser());
    for (size_t n = 0; n < good.size(); ++n) {
        const auto r = UserNrbf::Decode(std::span(good.data(), n));
        EXPECT_FALSE(r.user.has_value()) << "truncated to " << n;
        EXPECT_FALSE(r.error.empty());
    }
    // A flip is either refused, or read as a record that writes back to exactly the flipped bytes
    // (a changed value, or a changed library name): never a half-read record.
    int refused = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> flipped = good;
            flipped[i] ^= static_cast<uint8_t>(1 << bit);
            const auto r = UserNrbf::Decode(flipped);
            if (r.user)
                EXPECT_EQ(UserNrbf::Encode(*r.user, r.libraryName), flipped)
                    << "byte " << i << " bit " << bit;
            else
                ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    // And through the file: a truncated save is set aside, not loaded.
    WriteBytes(SavedGame::SavePath(), std::vector<uint8_t>(good.begin(), good.end() - 1));
    EXPECT_EQ(SavedGame::LoadGame(), User());
    EXPECT_TRUE(fs::exists(m_data.Path() / "gamesave.save.bad"));
}

TEST_F(SavedGameTest, MembersAreMatchedByNameAndAnyLibraryIsAccepted) {
    const User u = SampleUser();
    const auto r = UserNrbf::Decode(
        UserNrbf::Encode(u, "Other.Library, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"));
    ASSERT_TRUE(r.user.has_value()) << r.error;
    EXPECT_EQ(*r.user, u);
    EXPECT_EQ(r.libraryName, "Other.Library, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");

    // Swap the names of the two score arrays: the values follow the names.
    std::vector<uint8_t> b = UserNrbf::Encode(u);
    const std::string scores = "\x0Dm_levelScores", stars = "\x0Cm_levelStars";
    auto s = std::search(b.begin(), b.end(), scores.begin(), scores.end());
    ASSERT_NE(s, b.end());
    std::vector<uint8_t> swapped(b.begin(), s);
    swapped.insert(swapped.end(), stars.begin(), stars.end());
    swapped.insert(swapped.end(), scores.begin(), scores.end());
    swapped.insert(swapped.end(), s + scores.size() + stars.size(), b.end());
    // Now the first member is m_levelStars, referring to array id 3, which holds 11 entries.
    const auto r2 = UserNrbf::Decode(swapped);
    ASSERT_TRUE(r2.user.has_value()) << r2.error;
    EXPECT_EQ(r2.user->LevelStars(), u.LevelScores());
    EXPECT_EQ(r2.user->LevelScores(), u.LevelStars());
}

TEST_F(SavedGameTest, AnInterruptedSaveLeavesTheOldFileLoadable) {
    const User oldUser = SampleUser();
    ASSERT_TRUE(SavedGame::SaveGame(oldUser));
    User newUser = oldUser;
    newUser.LevelScores()[4] = 22000;
    const std::vector<uint8_t> next = UserNrbf::Encode(newUser);
    // A save cut off at any byte leaves the old file and part (or all) of its temporary one (the
    // name of an older build's temporary file too).
    const fs::path temps[] = {m_data.Path() / "gamesave.save.tmp-k3x9q1",
                              m_data.Path() / "gamesave.save.tmp"};
    for (size_t n = 0; n <= next.size(); ++n) {
        const fs::path& temp = temps[n % 2];
        WriteBytes(temp, std::vector<uint8_t>(next.begin(), next.begin() + n));
        EXPECT_EQ(SavedGame::LoadGame(), oldUser) << n;
        EXPECT_FALSE(fs::exists(temp)) << "the leftover is cleared at start-up";
    }
    ASSERT_TRUE(SavedGame::SaveGame(newUser));
    EXPECT_EQ(SavedGame::LoadGame(), newUser);
}

TEST_F(SavedGameTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
    ASSERT_TRUE(SavedGame::SaveGame(SampleUser()));
    {
        // A disk that fills up part way through the temporary file.
        testutil::FileSizeLimit full(100);
        engine::LogCapture log;
        EXPECT_FALSE(SavedGame::SaveGame(User()));
        EXPECT_TRUE(log.Contains("Game not saved: cannot write"))
            << (log.Lines().empty() ? "" : log.Lines()[0]);
        EXPECT_EQ(log.Count("Game Saved"), 0);
    }
    EXPECT_EQ(SavedGame::LoadGame(), SampleUser());
    for (const auto& e : fs::directory_iterator(m_data.Path()))
        EXPECT_EQ(e.path().filename(), "gamesave.save") << "left behind: " << e.path();

    SavedGame::SetDataFolder(SavedGame::SavePath());  // a data "folder" that is a file
    EXPECT_FALSE(SavedGame::SaveGame(User()));
}

TEST_F(SavedGameTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewRecord) {
    // A child process saves two records in turn until it is killed at a random moment; the file
    // left behind must always load as one of them, never be set aside.
    User a = SampleUser(), b = SampleUser();
    b.LevelScores()[5] = 31000;
    b.SetCurrCoins(99);
    ASSERT_TRUE(SavedGame::SaveGame(a));
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::LogCapture quiet;
            for (int n = 0;; ++n) {
                SavedGame::SaveGame(n % 2 ? a : b);
                quiet.Clear();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        engine::LogCapture log;
        const User loaded = SavedGame::LoadGame();
        EXPECT_TRUE(loaded == a || loaded == b) << "round " << round;
        EXPECT_EQ(log.Count("Game Loaded"), 1) << "round " << round;
    }
    EXPECT_FALSE(fs::exists(m_data.Path() / "gamesave.save.bad"));
}

TEST_F(SavedGameTest, ValuesNoGameGivesAPlayerSetTheFileAside) {
    struct Case {
        const char* what;
        void (*change)(User&);
        bool loads;
    };
    const Case cases[] = {
        {"the most coins", [](User& u) { u.SetCurrCoins(User::MAX_COINS); }, true},
        {"one coin more", [](User& u) { u.SetCurrCoins(User::MAX_COINS + 1); }, false},
        {"negative coins", [](User& u) { u.SetCurrCoins(-1); }, false},
        {"the largest potion", [](User& u) { u.SetCurrPotion(User::MAX_POTION); }, true},
        {"a potion beyond it", [](User& u) { u.SetCurrPotion(std::nextafter(User::MAX_POTION, 1e30f)); },
         false},
        {"a NaN potion", [](User& u) { u.SetCurrPotion(std::nanf("")); }, false},
        {"an infinite potion", [](User& u) { u.SetCurrPotion(INFINITY); }, false},
        {"a negative potion", [](User& u) { u.SetCurrPotion(-1e-6f); }, false},
        {"a negative zero potion", [](User& u) { u.SetCurrPotion(-0.0f); }, true},
        {"three stars", [](User& u) { u.LevelStars()[10] = 3; }, true},
        {"four stars", [](User& u) { u.LevelStars()[10] = 4; }, false},
        {"negative stars", [](User& u) { u.LevelStars()[0] = -1; }, false},
        {"a negative score", [](User& u) { u.LevelScores()[4] = -1; }, false},
        {"the wild card", [](User& u) { u.Powerups()[4] = 6; }, true},
        {"a boost type beyond it", [](User& u) { u.Powerups()[4] = 7; }, false},
        {"a slot below empty", [](User& u) { u.Powerups()[0] = -2; }, false},
        {"the largest item index", [](User& u) { u.PowerupsIndex()[2] = 9999; }, true},
        {"an item index beyond it", [](User& u) { u.PowerupsIndex()[2] = 10000; }, false},
        {"an item index below empty", [](User& u) { u.PowerupsIndex()[2] = -2; }, false},
    };
    for (const Case& c : cases) {
        User u = SampleUser();
        c.change(u);
        WriteBytes(SavedGame::SavePath(), UserNrbf::Encode(u));
        engine::LogCapture log;
        const User loaded = SavedGame::LoadGame();
        EXPECT_EQ(log.Count("Game Loaded"), c.loads ? 1 : 0) << c.what;
        EXPECT_EQ(log.Contains("is not a saved game"), !c.loads) << c.what;
        EXPECT_EQ(SavedGame::ValuesOutOfRange(u).empty(), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(loaded, u) << c.what;
        } else {
            EXPECT_EQ(loaded, User()) << c.what;
            EXPECT_FALSE(fs::exists(SavedGame::SavePath())) << c.what << ": set aside";
        }
    }
}

TEST_F(SavedGameTest, OneGameAtATimeWritesInADataFolder) {
    ASSERT_TRUE(SavedGame::SaveGame(SampleUser()));
    const std::vector<uint8_t> saved = ReadBytes(SavedGame::SavePath());
    // Another game (a child process) holds the folder until told to go.
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        engine::LogCapture quiet;
        const char held = SavedGame::ClaimDataFolder() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char c;
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    // A cut-off save of the other game's would look like this: not ours to remove.
    fs::path temp = SavedGame::SavePath();
    temp += ".tmp-other1";
    WriteBytes(temp, {1, 2, 3});
    {
        engine::LogCapture log;
        EXPECT_FALSE(SavedGame::ClaimDataFolder());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Another game is using the data folder"));
        EXPECT_EQ(SavedGame::LoadGame(), SampleUser()) << "it still reads the player's progress";
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_FALSE(SavedGame::SaveGame(User()));
        SavedGame::DeleteSave();
        EXPECT_FALSE(SavedGame::CanWriteDataFolder());
        EXPECT_EQ(log.Lines().size(), 2u) << "one line at the claim, then only \"Game Loaded\"";
    }
    EXPECT_EQ(ReadBytes(SavedGame::SavePath()), saved);
    (void)!::write(go[1], "x", 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The other game is gone: the folder is ours, and so is what it left behind.
    EXPECT_TRUE(SavedGame::ClaimDataFolder());
    EXPECT_TRUE(SavedGame::CanWriteDataFolder());
    EXPECT_EQ(SavedGame::LoadGame(), SampleUser());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(SavedGame::SaveGame(User()));
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
}

TEST_F(SavedGameTest, AFolderEveryUserMayWriteInIsNotClaimedUnlessSticky) {
    struct Case {
        fs::perms perms;
        bool claimed;
    };
    const Case cases[] = {
        {fs::perms::owner_all | fs::perms::group_all, true},  // a private group is the user's own
        {fs::perms::all, false},
        {fs::perms::all | fs::perms::sticky_bit, true},
    };
    for (const Case& c : cases) {
        const fs::path folder = m_data.Path() / std::to_string(static_cast<int>(c.perms));
        fs::create_directory(folder);
        fs::permissions(folder, c.perms);
        SavedGame::SetDataFolder(folder);
        engine::LogCapture log;
        EXPECT_EQ(SavedGame::ClaimDataFolder(), c.claimed);
        EXPECT_EQ(log.Contains("can be written by every user"), !c.claimed);
        EXPECT_EQ(SavedGame::SaveGame(SampleUser()), c.claimed);
        EXPECT_EQ(fs::exists(folder / "gamesave.save"), c.claimed);
    }
    SavedGame::SetDataFolder("");
    engine::LogCapture log;
    EXPECT_FALSE(SavedGame::ClaimDataFolder());
    EXPECT_TRUE(log.Contains("No data folder"));
    EXPECT_EQ(SavedGame::LoadGame(), User());
    EXPECT_FALSE(SavedGame::SaveGame(SampleUser()));
}
