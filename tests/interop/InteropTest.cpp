// Save files against a real peer: the platform's BinaryFormatter (Mono), driven by NrbfPeer.cs,
// which is compiled with mcs when the suite starts. Saves it writes load in the game with equal
// values, whatever the library name; saves the game writes are read back by it (through a binder
// that admits only "User"); and for the same values and library name the game writes the same bytes.
// Without mcs or mono every test here fails with a message saying what to install.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/UserNrbf.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/StoreView.h"
#include "game/ui/UIController.h"

using namespace game;

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The library name of the peer built as "Sortline.exe": the same full name the game writes.
constexpr const char* OUR_PEER = "Sortline";
// A second build of the peer under another library name.
constexpr const char* OTHER_PEER = "Other.Library";

struct RunResult {
    int exitCode = -1;
    std::string out, err;
    std::string failure;  // set when the program could not be started at all
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a program found on PATH with these arguments (no shell), its output kept in `scratch`.
RunResult RunProgram(const std::vector<std::string>& args, const fs::path& scratch) {
    RunResult r;
    const fs::path outFile = scratch / "run.out", errFile = scratch / "run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        r.failure = "cannot run " + args[0] + ": " + std::strerror(rc);
        return r;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(outFile);
    r.err = ReadText(errFile);
    return r;
}

std::string Join(const auto& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    return s;
}

// The peer's one-argument form of a record: "coins;potion bits;scores;stars;powerups;powerupsIndex".
std::string ValuesText(const User& u) {
    char bits[9];
    std::snprintf(bits, sizeof(bits), "%08x", std::bit_cast<uint32_t>(u.CurrPotion()));
    return std::to_string(u.CurrCoins()) + ";" + bits + ";" + Join(u.LevelScores()) + ";" +
           Join(u.LevelStars()) + ";" + Join(u.Powerups()) + ";" + Join(u.PowerupsIndex());
}

struct Case {
    const char* name;
    User user;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"fresh user", User()});

    User played;
    played.LevelScores() = {0, 15000, 9800, 12000, 0, 0, 0, 0, 0, 0, 0};
    played.LevelStars() = {0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0};
    played.Powerups() = {-1, 2, -1, 6, -1};  // boosts in slots 1 and 3
    played.PowerupsIndex() = {-1, 5, -1, 1, -1};
    played.SetCurrCoins(2750);
    played.SetCurrPotion(3.0137f);
    cases.push_back({"a played game", played});

    User extremes;
    extremes.LevelScores() = {INT_MAX, INT_MIN, -1, 1, 0x7F, 0x80, 0xFF, 0x100, 0xFFFF, 0x10000, 123456789};
    extremes.LevelStars() = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    extremes.Powerups() = {0, 1, 2, 3, 4};
    extremes.PowerupsIndex() = {INT_MIN, 0, 7, 1000, INT_MAX};
    extremes.SetCurrCoins(INT_MIN);
    extremes.SetCurrPotion(-0.0f);
    cases.push_back({"extreme integers, negative zero", extremes});

    User tiny = played;
    tiny.SetCurrCoins(INT_MAX);
    tiny.SetCurrPotion(std::bit_cast<float>(uint32_t{1}));  // the smallest subnormal
    cases.push_back({"subnormal potion", tiny});

    User large = played;
    large.SetCurrPotion(FLT_MAX);
    cases.push_back({"largest potion", large});
    return cases;
}

// Equal values, the potion to the bit (== would take -0 for 0).
void ExpectSameUser(const User& got, const User& want, const char* name) {
    EXPECT_EQ(got, want) << name;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.CurrPotion()), std::bit_cast<uint32_t>(want.CurrPotion())) << name;
}

// The stream decodes to exactly the peer's values; the game loads it when they are values it gives
// a player, and sets it aside otherwise (the extreme cases of the format).
void ExpectLoadedOrSetAside(const std::vector<uint8_t>& bytes, const User& want, const char* name) {
    const UserNrbf::DecodeResult decoded = UserNrbf::Decode(bytes);
    ASSERT_TRUE(decoded.user.has_value()) << name << ": " << decoded.error;
    ExpectSameUser(*decoded.user, want, name);
    engine::LogCapture log;
    const User loaded = SavedGame::LoadGame();
    if (SavedGame::ValuesOutOfRange(want).empty()) {
        ExpectSameUser(loaded, want, name);
        EXPECT_EQ(log.Count("Game Loaded"), 1) << name;
    } else {
        EXPECT_EQ(loaded, User()) << name;
        EXPECT_TRUE(log.Contains("is not a saved game")) << name;
    }
}

class BinaryFormatterPeer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_build = std::make_unique<testutil::TempDir>();
        for (const char* peer : {OUR_PEER, OTHER_PEER}) {
            const fs::path exe = s_build->Path() / (std::string(peer) + ".exe");
            const RunResult r =
                RunProgram({"mcs", "-nologo", "-warnaserror+", "-out:" + exe.string(), SORTLINE_PEER_SOURCE},
                           s_build->Path());
            if (!r.failure.empty()) {
                s_setupError =
                    r.failure + " (Mono's C# compiler: install mono-mcs, see scripts/install-deps.sh)";
                return;
            }
            if (r.exitCode != 0) {
                s_setupError = "mcs could not build the peer:\n" + r.out + r.err;
                return;
            }
        }
    }
    static void TearDownTestSuite() { s_build.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_setupError.empty()) << s_setupError;
        SavedGame::SetDataFolder(m_data.Path());
    }

    // Runs a peer build with mono; fails the test when mono cannot be started.
    RunResult Peer(const char* peer, std::vector<std::string> args) {
        args.insert(args.begin(), {"mono", (s_build->Path() / (std::string(peer) + ".exe")).string()});
        RunResult r = RunProgram(args, m_scratch.Path());
        EXPECT_TRUE(r.failure.empty()) << r.failure << " (install mono-runtime, see scripts/install-deps.sh)";
        return r;
    }
    std::string PeerLibraryName(const char* peer) {
        const RunResult r = Peer(peer, {"name"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }
    // The peer writes the record to `file`.
    void PeerWrite(const char* peer, const fs::path& file, const User& u) {
        const RunResult r = Peer(peer, {"write", file.string(), ValuesText(u)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    static inline std::unique_ptr<testutil::TempDir> s_build;
    static inline std::string s_setupError;
    testutil::TempDir m_data, m_scratch;
};

TEST_F(BinaryFormatterPeer, ItsSavesLoadWithEqualValuesAndOurWriterMakesTheSameBytes) {
    // Built as "Sortline.exe" with version 1.0.0.0, the peer's library has the game's full name.
    ASSERT_EQ(PeerLibraryName(OUR_PEER), UserNrbf::LIBRARY_NAME);
    for (const auto& [name, user] : Cases()) {
        PeerWrite(OUR_PEER, SavedGame::SavePath(), user);
        const std::vector<uint8_t> theirs = ReadBytes(SavedGame::SavePath());
        EXPECT_EQ(UserNrbf::Encode(user), theirs) << name;

        ExpectLoadedOrSetAside(theirs, user, name);
    }
}

TEST_F(BinaryFormatterPeer, SavesFromAnotherLibraryLoadToo) {
    const std::string library = PeerLibraryName(OTHER_PEER);
    ASSERT_EQ(library, "Other.Library, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    for (const auto& [name, user] : Cases()) {
        PeerWrite(OTHER_PEER, SavedGame::SavePath(), user);
        const std::vector<uint8_t> theirs = ReadBytes(SavedGame::SavePath());
        const UserNrbf::DecodeResult decoded = UserNrbf::Decode(theirs);
        ASSERT_TRUE(decoded.user.has_value()) << name << ": " << decoded.error;
        EXPECT_EQ(decoded.libraryName, library) << name;
        EXPECT_EQ(UserNrbf::Encode(user, library), theirs) << name;
        ExpectLoadedOrSetAside(theirs, user, name);
    }
}

TEST_F(BinaryFormatterPeer, ReadsOurSavesBackWithEqualValues) {
    for (const auto& [name, user] : Cases()) {
        ASSERT_TRUE(SavedGame::SaveGame(user));
        // Both builds read it: the binder, not the library name, decides the type.
        for (const char* peer : {OUR_PEER, OTHER_PEER}) {
            const RunResult r = Peer(peer, {"read", SavedGame::SavePath().string()});
            ASSERT_EQ(r.exitCode, 0) << name << " by " << peer << ": " << r.err;
            EXPECT_EQ(r.out, std::string(UserNrbf::LIBRARY_NAME) + "\n" + ValuesText(user) + "\n")
                << name << " by " << peer;
        }
    }
    // A file of ours under another library name is read the same way.
    const User played = Cases()[1].user;
    const std::string other = "Sortline.Saves, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null";
    WriteBytes(SavedGame::SavePath(), UserNrbf::Encode(played, other));
    const RunResult r = Peer(OUR_PEER, {"read", SavedGame::SavePath().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, other + "\n" + ValuesText(played) + "\n");
}

TEST_F(BinaryFormatterPeer, DumpSaveOfTheProgramPrintsItsFile) {
    const User played = Cases()[1].user;
    const fs::path file = m_scratch.Path() / "from-peer.save";
    PeerWrite(OTHER_PEER, file, played);
    const std::string resources = engine::Assets::Root().string();
    const RunResult r = RunProgram({SORTLINE_PROGRAM, "--resources", resources, "--dump-save", file.string()},
                                   m_scratch.Path());
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.size(), 6u);
    EXPECT_EQ(j.at("m_levelScores").get<std::vector<int>>(),
              std::vector<int>(played.LevelScores().begin(), played.LevelScores().end()));
    EXPECT_EQ(j.at("m_levelStars").get<std::vector<int>>(),
              std::vector<int>(played.LevelStars().begin(), played.LevelStars().end()));
    EXPECT_EQ(j.at("m_powerups").get<std::vector<int>>(),
              std::vector<int>(played.Powerups().begin(), played.Powerups().end()));
    EXPECT_EQ(j.at("m_powerupsIndex").get<std::vector<int>>(),
              std::vector<int>(played.PowerupsIndex().begin(), played.PowerupsIndex().end()));
    EXPECT_EQ(j.at("m_currCoins").get<int>(), played.CurrCoins());
    EXPECT_EQ(static_cast<float>(j.at("m_currPotion").get<double>()), played.CurrPotion());

    // The same file cut short is refused with the reason, and exit 2.
    std::vector<uint8_t> bytes = ReadBytes(file);
    bytes.resize(bytes.size() - 3);
    WriteBytes(file, bytes);
    const RunResult cut = RunProgram(
        {SORTLINE_PROGRAM, "--resources", resources, "--dump-save", file.string()}, m_scratch.Path());
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_NE(cut.err.find(": not a saved game: "), std::string::npos) << cut.err;
    EXPECT_EQ(cut.out, "");
}

// A save the game writes after a purchase in its store: the same six members, read by both peers
// and by --dump-save; a bought wild card is a tray slot like any other.
TEST_F(BinaryFormatterPeer, ASaveWrittenByAStorePurchaseKeepsItsLayout) {
    User saved = Cases()[1].user;
    saved.SetCurrCoins(800);
    saved.Powerups().fill(-1);
    saved.PowerupsIndex().fill(-1);
    ASSERT_TRUE(SavedGame::SaveGame(saved));
    User bought;
    {
        auto renderer = engine::Renderer::CreateHeadless(1080, 1920);
        engine::Scene scene;
        scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
        testutil::BuildSeededGameScene(scene, {1080, 1920}, 11);
        testutil::Frames(scene, 20);
        UIController::Instance()->StoreClicked();
        auto* store = scene.FindByName(ScreenTemplates::STORE)->GetComponent<StoreView>();
        store->OfferClicked(static_cast<int>(Boost::BoostTypes::WildCard));
        ASSERT_EQ(store->OfferClicked(static_cast<int>(Boost::BoostTypes::WildCard)),
                  StoreView::Outcome::Bought);
        bought = ModelManager::Instance()->User();
    }
    ASSERT_EQ(bought.CurrCoins(), 200);
    ASSERT_EQ(bought.Powerups()[0], static_cast<int>(Boost::BoostTypes::WildCard));
    for (const char* peer : {OUR_PEER, OTHER_PEER}) {
        const RunResult r = Peer(peer, {"read", SavedGame::SavePath().string()});
        ASSERT_EQ(r.exitCode, 0) << peer << ": " << r.err;
        EXPECT_EQ(r.out, std::string(UserNrbf::LIBRARY_NAME) + "\n" + ValuesText(bought) + "\n") << peer;
    }
    const RunResult r = RunProgram({SORTLINE_PROGRAM, "--resources", engine::Assets::Root().string(),
                                    "--dump-save", SavedGame::SavePath().string()},
                                   m_scratch.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.size(), 6u);
    EXPECT_EQ(j.at("m_powerups").get<std::vector<int>>(),
              std::vector<int>(bought.Powerups().begin(), bought.Powerups().end()));
    EXPECT_EQ(j.at("m_powerupsIndex").get<std::vector<int>>(),
              std::vector<int>(bought.PowerupsIndex().begin(), bought.PowerupsIndex().end()));
    EXPECT_EQ(j.at("m_currCoins").get<int>(), 200);
    EXPECT_EQ(static_cast<float>(j.at("m_currPotion").get<double>()), saved.CurrPotion());
}

TEST(ProgramTools, CheckLevelsPrintsTheElevenLevels) {
    testutil::TempDir scratch;
    const std::string resources = engine::Assets::Root().string();
    const RunResult r =
        RunProgram({SORTLINE_PROGRAM, "--resources", resources, "--check-levels"}, scratch.Path());
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 10), "level  bin") << "a header row first";
    int rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        int index = -1;
        row >> index;
        EXPECT_EQ(index, rows) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 11);

    // A broken file: exit 2 and one message naming it.
    const fs::path bad = scratch.Path() / "levels.json";
    WriteBytes(bad, {'{', '}'});
    const RunResult broken = RunProgram(
        {SORTLINE_PROGRAM, "--resources", resources, "--check-levels", bad.string()}, scratch.Path());
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.err.find(bad.string()), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
}

}  // namespace
