// The journal of the level in play: its text reads back as written and nothing else is taken; a
// session stopped at any moment of a level (what a kill leaves on disk) resumes at its last
// journalled frame in exactly the state an uninterrupted session had there, and plays on from it to
// the same end; a journal that cannot be used is set aside; the file is gone once no level is in
// play, and stays bounded however long the session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/dev/DevSession.h"
#include "game/dev/HeadlessRun.h"
#include "game/dev/LevelJournal.h"
#include "game/dev/StateHash.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BoostsView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UIController.h"

using namespace game;

namespace fs = std::filesystem;

namespace {

using Kind = engine::Input::Event::Kind;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The files of a data folder, to put back as they were at a moment.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = ReadAll(e.path());
    return out;
}

void PutBack(const fs::path& dir, const std::map<std::string, std::string>& files) {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    for (const auto& [name, text] : files) WriteAll(dir / name, text);
}

engine::GameObject* Named(engine::Scene& scene, const std::string& name) {
    return scene.FindByName(name);
}

// A session played by the autoplay player with a journal, as the program plays one: the player's
// (or the test's) events of a frame first, then the journal, then the step.
struct JournalledRun {
    static constexpr uint64_t SEED = 5;
    engine::Scene scene;
    DevSession session;
    LevelJournal journal;
    long long frame = 0;
    std::map<long long, std::vector<ReplayEvent>> extra;  // the test's own taps
    long long boostTapped = -1;                           // the frame the boost was tapped

    // A skill below 0: no autoplay player, only the test's own taps.
    static DevSession::Options Options(float skill) {
        DevSession::Options o;
        if (skill >= 0) o.autoplaySkill = skill;
        o.autoplaySeed = 77;
        o.record = true;
        return o;
    }
    JournalledRun(int level, float skill) : session(Options(skill)), journal(SEED, level) {
        GameSceneOptions options;
        options.startLevel = level;
        HeadlessRun::Build(scene, SEED, {1080, 1920}, options);
        session.Attach(scene);
        journal.Attach(scene);
        // Written as in a game played at its own speed, where a logic frame is a 60th of a second.
        journal.SetClock([this] { return static_cast<double>(frame) / 60.0; });
    }
    void Step() {
        session.BeforeStep(frame);
        if (auto it = extra.find(frame); it != extra.end())
            for (const ReplayEvent& e : it->second) Replay::Inject(e);
        journal.BeforeStep();
        HeadlessRun::StepScene(scene);
        ++frame;
    }
};

struct KillCase {
    const char* name;
    int level;
    std::function<bool(JournalledRun&)> moment;  // true after the step at which it is "killed"
    bool journalLeft = true;
    bool boostInTray = false;  // a red boost (RED_3) in the first slot, tapped once one rides (no player)
    bool pauseTapped = false;  // the pause button tapped at frame 1200
};

// A thrown item has left the game's live list: it is looked for in the scene.
bool AnyItem(engine::Scene& scene, GarbageItemView::ItemStatus status) {
    for (GarbageItemView* v : scene.FindObjectsOfType<GarbageItemView>())
        if (v->GetItemStatus() == status) return true;
    return false;
}

int g_cratesCompleted = 0;

std::vector<KillCase> KillCases() {
    // Killed while logic frame `f` (counted from 0) runs: its step is done, the next has not begun.
    const auto atFrame = [](long long f) { return [f](JournalledRun& r) { return r.frame == f + 1; }; };
    return {
        {"frame 1", 3, atFrame(1)},
        {"frame 100", 3, atFrame(100)},
        {"frame 1000", 3, atFrame(1000)},
        {"during a flight", 10,
         [](JournalledRun& r) {
             return r.frame > 300 && AnyItem(r.scene, GarbageItemView::ItemStatus::Flying);
         }},
        {"a crate completes", 3, [](JournalledRun&) { return g_cratesCompleted > 0; }},
        {"a boost throw", 3,
         [](JournalledRun& r) { return r.boostTapped >= 0 && r.frame == r.boostTapped + 5; }, true, true},
        {"the pause panel", 3, atFrame(1290), true, false, true},
        {"the summary's count-up", 2,
         [](JournalledRun&) {
             const LevelSummaryView* summary = UIController::Instance()->GetScreens().levelSummary.Get();
             return summary && summary->Counting();
         },
         false},
    };
}

class LevelJournalTest : public ::testing::Test {
  protected:
    void SetUp() override { SavedGame::SetDataFolder(m_data.Path()); }
    fs::path JournalFile() const { return m_data.Path() / LevelJournal::FILE_NAME; }
    engine::LogCapture m_log;
    testutil::TempDir m_data;
};

// Taps a UI object's centre: pressed at frame `at`, released the next.
void TapAt(JournalledRun& r, const std::string& name, long long at) {
    engine::GameObject* go = Named(r.scene, name);
    ASSERT_NE(go, nullptr) << name;
    const engine::Vec2 p = testutil::ScreenCentre(go);
    r.extra[at] = {{at, Kind::Down, p.x, p.y, 0}};
    r.extra[at + 1] = {{at + 1, Kind::Up, p.x, p.y, 0}};
}

// The item a red boost of index 3 throws ("RED_3", level 3's first red item) riding its belt.
bool RedItemRides(engine::Scene& scene) {
    for (GarbageItemView* v : scene.FindObjectsOfType<GarbageItemView>())
        if (v->GetItemStatus() == GarbageItemView::ItemStatus::OnBelt &&
            v->GetBinType() == GarbageItemView::BinTypes::Red && v->GarbageItemModel()->InternalIndex() == 3)
            return true;
    return false;
}

// The taps the test adds to a session: the pause button at frame 1200 (the autoplay player taps no
// screen button during play).
void AddTaps(JournalledRun& r, const KillCase& c) {
    if (c.pauseTapped) TapAt(r, ScreenTemplates::PAUSE_BUTTON, 1200);
}

TEST_F(LevelJournalTest, AStopAtAnyMomentResumesThereAndPlaysOnToTheSameEnd) {
    for (const KillCase& c : KillCases()) {
        SCOPED_TRACE(c.name);
        PutBack(m_data.Path(), {});
        if (c.boostInTray) {
            User user;
            user.Powerups()[0] = 0;
            user.PowerupsIndex()[0] = 3;
            ASSERT_TRUE(SavedGame::SaveGame(user));
        }
        // The uninterrupted session, with what a kill at the moment would have left on disk.
        std::vector<std::string> hashes{""};  // hashes[f]: after f steps
        std::vector<bool> paused{false};
        std::map<std::string, std::string> left;
        long long killedAt = -1;
        std::string endHash;
        std::vector<ReplayEvent> events;
        long long endFrame = 0;
        {
            g_cratesCompleted = 0;
            // The boost's tap is the only touch of its session: no player's press can meet it.
            JournalledRun run(c.level, c.boostInTray ? -1.0f : 0.9f);
            const int crateListener =
                ManagerView::Instance()->OnCrateComplete.AddListener([](BinView*) { ++g_cratesCompleted; });
            // The UI exists once the scene is built; the test's taps are placed now.
            AddTaps(run, c);
            while (run.frame < 9000 && run.session.Results().empty()) {
                if (c.boostInTray && run.boostTapped < 0 && run.frame > 300 && RedItemRides(run.scene)) {
                    const engine::Vec2 p = testutil::ScreenCentre(BoostsView::Instance()->BoostsBG()[0]);
                    run.extra[run.frame] = {{run.frame, Kind::Down, p.x, p.y, 0}};
                    run.extra[run.frame + 1] = {{run.frame + 1, Kind::Up, p.x, p.y, 0}};
                    run.boostTapped = run.frame;
                }
                run.Step();
                hashes.push_back(StateHash::ComputeText());
                paused.push_back(PausePanel::Instance()->IsPaused());
                if (killedAt < 0 && c.moment(run)) {
                    killedAt = run.frame;
                    left = Files(m_data.Path());
                }
                // Paused, nothing more happens: a little of it is enough.
                if (killedAt >= 0 && paused.back() && run.frame > killedAt + 120) break;
            }
            ManagerView::Instance()->OnCrateComplete.RemoveListener(crateListener);
            ASSERT_GE(killedAt, 0) << "the moment never came";
            endHash = StateHash::ComputeText();
            endFrame = run.frame;
            events = run.session.Recorded();
            if (c.boostInTray) {
                EXPECT_NE(run.session.StartUser()->Powerups()[0], -1) << "the boost was in the tray";
                EXPECT_EQ(ModelManager::Instance()->User().Powerups()[0], -1) << "and it was thrown";
            }
        }
        ASSERT_EQ(left.count(LevelJournal::FILE_NAME), c.journalLeft ? 1u : 0u)
            << "stopped at frame " << killedAt;
        if (!c.journalLeft) continue;

        PutBack(m_data.Path(), left);
        const std::optional<LevelJournal::Session> session = LevelJournal::FindResumable();
        ASSERT_TRUE(session);
        const long long f = session->replay.frames;
        EXPECT_LE(f, killedAt);
        EXPECT_GE(f, killedAt - static_cast<long long>(LevelJournal::FLUSH_SECONDS * 60) - 1)
            << "written at least once a second";
        engine::Scene resumed;
        std::string why;
        ASSERT_TRUE(LevelJournal::Resume(resumed, *session, {}, why)) << why;
        EXPECT_TRUE(m_log.Contains(fmt::format("Resumed level {} at frame {}", c.level, f)));
        EXPECT_TRUE(PausePanel::Instance()->IsPaused());
        EXPECT_EQ(StateHash::ComputeText(), hashes[static_cast<size_t>(f)]) << "at frame " << f;

        // The player goes on (or stays paused, as the session did), with the same input after it.
        if (!paused[static_cast<size_t>(f)]) PausePanel::Instance()->ResumeClicked();
        size_t next = 0;
        while (next < events.size() && events[next].frame < f) ++next;
        for (long long frame = f; frame < endFrame; ++frame) {
            while (next < events.size() && events[next].frame == frame) Replay::Inject(events[next++]);
            HeadlessRun::StepScene(resumed);
        }
        EXPECT_EQ(StateHash::ComputeText(), endHash) << "at the end, frame " << endFrame;
    }
}

}  // namespace

namespace {

// A journal of level 3 stopped at frame 700, as a kill leaves it, with the save as it was then.
struct Stopped {
    std::string journal;
    std::map<std::string, std::string> files;
};
Stopped StopLevel3(const fs::path& data, long long frames = 700) {
    JournalledRun run(3, 0.9f);
    while (run.frame < frames) run.Step();
    Stopped s;
    s.files = Files(data);
    s.journal = s.files.count(LevelJournal::FILE_NAME) ? s.files[LevelJournal::FILE_NAME] : "";
    return s;
}

}  // namespace

TEST_F(LevelJournalTest, TheWrittenTextReadsBackAndNothingElseIsTaken) {
    const Stopped stopped = StopLevel3(m_data.Path());
    ASSERT_FALSE(stopped.journal.empty());
    const LevelJournal::ParseResult parsed = LevelJournal::Parse(stopped.journal);
    ASSERT_TRUE(parsed.session) << parsed.error;
    EXPECT_EQ(parsed.session->level, 3);
    EXPECT_GT(parsed.session->replay.events.size(), 10u);
    EXPECT_EQ(LevelJournal::ToText(*parsed.session), stopped.journal);
    LevelJournal::Session paused = *parsed.session;
    paused.pauses = {0, paused.replay.events[3].frame, paused.replay.frames};
    EXPECT_EQ(LevelJournal::Parse(LevelJournal::ToText(paused)).session, paused);

    const std::string& j = stopped.journal;
    const size_t lastLine = j.rfind('\n', j.size() - 2) + 1;
    struct Bad {
        const char* name;
        std::string text;
        const char* error;
    };
    const Bad cases[] = {
        {"empty", "", "ends in the middle of a line"},
        {"truncated mid-line", j.substr(0, j.size() - 40), "ends in the middle of a line"},
        {"no last line", j.substr(0, lastLine), "no last line"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n", 17), "not a journal"},
        {"a recording", ReadAll(testutil::Fixtures() / "replay" / "level10.replay"), "not a journal"},
        {"text after the last line", j + "down 5 1 1\n", "text after the last line"},
        {"a pause after the last frame", j.substr(0, lastLine) + "pause 99999\n" + j.substr(lastLine),
         "a pause comes after the last frame"},
        {"a damaged event", j.substr(0, lastLine) + "down 690 1\n" + j.substr(lastLine), "the session: line"},
        {"the level's line", j.substr(0, lastLine) + "at 700 x\n", "expected \"at FRAMES LEVEL\""},
    };
    for (const Bad& c : cases) {
        const LevelJournal::ParseResult r = LevelJournal::Parse(c.text);
        EXPECT_FALSE(r.session) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
}

// A journal that cannot be used is set aside with one line, and the game starts as it would without
// one: damaged files, another build's levels, a level not in play where the journal says, a save
// that changed since.
TEST_F(LevelJournalTest, AJournalThatCannotBeUsedIsSetAsideWithOneLine) {
    const Stopped stopped = StopLevel3(m_data.Path());
    const std::string& j = stopped.journal;
    const size_t lastLine = j.rfind('\n', j.size() - 2) + 1;
    std::string otherBuild = j;
    otherBuild.replace(otherBuild.find("levels:"), 15, "levels:00000000");
    std::string otherLevel = j.substr(0, lastLine) + "at 700 4\n";
    struct Case {
        const char* name;
        std::string text;
        bool found;  // read as a journal of this build, refused only when played again
        std::function<void()> change;
    };
    const Case cases[] = {
        {"truncated mid-line", j.substr(0, j.size() - 7), false, nullptr},
        {"binary", std::string(4096, '\xff'), false, nullptr},
        {"another build's levels", otherBuild, false, nullptr},
        {"another level's", otherLevel, true, nullptr},
        {"a save that changed since", j, true,
         [] {
             User user = SavedGame::LoadGame();
             user.SetCurrCoins(user.CurrCoins() + 50);
             SavedGame::SaveGame(user);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = stopped.files;
        files[LevelJournal::FILE_NAME] = c.text;
        PutBack(m_data.Path(), files);
        if (c.change) c.change();
        m_log.Clear();
        std::optional<LevelJournal::Session> session = LevelJournal::FindResumable();
        ASSERT_EQ(session.has_value(), c.found);
        if (session) {
            engine::Scene scene;
            std::string why;
            EXPECT_FALSE(LevelJournal::Resume(scene, *session, {}, why));
            LevelJournal::SetAside(why);
            EXPECT_EQ(SavedGame::DataFolder(), m_data.Path()) << "the player's folder again";
        }
        int lines = 0;
        for (const std::string& l : m_log.Lines()) lines += l.starts_with("Level journal set aside: ");
        EXPECT_EQ(lines, 1);
        EXPECT_FALSE(fs::exists(JournalFile()));
        EXPECT_EQ(ReadAll(m_data.Path() / (std::string(LevelJournal::FILE_NAME) + LevelJournal::BAD_SUFFIX)),
                  c.text);
        EXPECT_FALSE(LevelJournal::FindResumable()) << "nothing left to resume";
    }
}

// The journal is there while a level is in play and gone once the player leaves it for the menu;
// it is bounded: a session of constant input past the bound stops being kept, and its file goes.
TEST_F(LevelJournalTest, TheJournalIsGoneOutOfPlayAndStaysBounded) {
    {
        JournalledRun run(3, 0.9f);
        while (run.frame < 400) run.Step();
        ASSERT_TRUE(fs::exists(JournalFile()));
        PausePanel::Instance()->Pause();
        run.Step();
        EXPECT_NE(ReadAll(JournalFile()).find("pause 400\n"), std::string::npos) << "written at the pause";
        PausePanel::Instance()->MenuClicked();
        run.Step();
        run.Step();
        EXPECT_FALSE(fs::exists(JournalFile())) << "the player left the level";
    }
    // Ten minutes of a level played freely: the file never passes its bound; a flood of input that
    // would is stopped with one line, and the file goes.
    JournalledRun run(10, 0.9f);
    std::uintmax_t largest = 0;
    bool flooding = false;
    for (int f = 0; f < 60 * 60 * 10 && run.journal.Kept(); ++f) {
        if (fs::exists(JournalFile())) largest = std::max(largest, fs::file_size(JournalFile()));
        // After five and a half minutes, a pointer that sends twenty moves a frame.
        if (f == 20000) flooding = true;
        if (flooding)
            for (int i = 0; i < 20; ++i) engine::Input::InjectPointerMove({540.0f + i, 300.0f});
        run.Step();
    }
    EXPECT_LE(largest, LevelJournal::MAX_FILE_SIZE);
    EXPECT_GT(largest, 1000u);
    EXPECT_FALSE(run.journal.Kept());
    EXPECT_TRUE(m_log.Contains("Level journal stopped: the session is too long to be kept"));
    EXPECT_FALSE(fs::exists(JournalFile()));
}
