// The autoplay player through the real scene: a perfect player clears every level with a star;
// players of every skill bring each level to its summary; the summary's way on is a tap, so a
// session plays on into the next level; the JSON report holds one object per level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "game/dev/DevSession.h"
#include "game/dev/HeadlessRun.h"
#include "game/dev/LevelReport.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace {

// GoogleTest builds a new fixture for each test, so every test here gets its own temporary data
// folder and no save or analytics line passes from one test to another.
class AutoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { SavedGame::SetDataFolder(m_data.Path()); }
    engine::LogCapture m_quiet;
    testutil::TempDir m_data;
};

TEST_F(AutoPlayerTest, AtSkillOneEveryLevelEarnsAStar) {
    for (int level = 1; level <= 10; ++level) {
        // The last argument gives each level its own fixed number, 101 for level 1 up to 110 for
        // level 10, so a failure can be run again with the same values.
        const std::optional<LevelResult> r = PlayLevelOnce(level, 1.0f, 100 + level);
        // An empty result means the level never ended. The assertion has to stop the test here
        // because the next lines dereference r.
        ASSERT_TRUE(r) << "level " << level << " did not end";
        EXPECT_EQ(r->level, level);
        EXPECT_GE(r->stars, 1) << "level " << level << ": " << r->score.TotalScore() << " of " << r->maxScore;
        EXPECT_EQ(r->wrongBins, 0) << "level " << level;
    }
}

TEST_F(AutoPlayerTest, EverySkillBringsEveryLevelToItsSummary) {
    for (float skill : {0.0f, 0.5f}) {
        // Steps of three play levels 1, 4, 7 and 10, so the two skills make eight runs. Stars are
        // not checked, since a weak player need not earn one.
        for (int level = 1; level <= 10; level += 3) {
            const std::optional<LevelResult> r = PlayLevelOnce(level, skill, 7);
            ASSERT_TRUE(r) << "level " << level << " at skill " << skill << " did not end";
            EXPECT_GT(r->frames, 0);
        }
    }
    // A careless player loses items and misses bins where a perfect one does not.
    const std::optional<LevelResult> careless = PlayLevelOnce(8, 0.0f, 3);
    ASSERT_TRUE(careless);
    // The sum accepts either kind of mistake, so the test does not depend on how they are split.
    EXPECT_GT(careless->itemsLost + careless->wrongBins, 0);
}

TEST_F(AutoPlayerTest, ASessionTapsThroughTheSummaryIntoTheNextLevel) {
    DevSession::Options o;
    o.autoplaySkill = 1.0f;
    o.lastLevel = 3;
    DevSession session(o);
    HeadlessRunSpec spec;
    spec.startLevel = 1;
    // 36000 frames is ten minutes at 60 frames a second. The cap ends a session that gets stuck,
    // and the check of Done() then fails instead of the test hanging.
    spec.maxFrames = 60 * 60 * 10;
    HeadlessRun run(spec, &session);
    run.Run();
    ASSERT_TRUE(session.Done());
    ASSERT_EQ(session.Results().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(session.Results()[i].level, i + 1);

    // Parsing the report before comparing leaves key order and spacing free; only the values have
    // to agree with the session's own results.
    const nlohmann::json report = nlohmann::json::parse(DevSession::ResultsJson(session.Results()));
    ASSERT_EQ(report.size(), 3u);
    const LevelResult& first = session.Results()[0];
    EXPECT_EQ(report[0]["level"], 1);
    EXPECT_EQ(report[0]["totalScore"], first.score.TotalScore());
    EXPECT_EQ(report[0]["recycleScore"], first.score.RecycleScore());
    EXPECT_EQ(report[0]["stars"], first.stars);
    EXPECT_EQ(report[0]["maxScore"], first.maxScore);
    EXPECT_EQ(report[0]["itemsLost"], 0);
    EXPECT_EQ(report[0]["stateHash"], first.stateHash);
}

TEST_F(AutoPlayerTest, ThePlayerTakesTheTutorialsThreeLessonsThenPlaysLevelOne) {
    using Phase = TutorialController::TutorialPhase;
    for (const float skill : {0.0f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(skill);
        // The four skills share one data folder. Without these two removals a later run would
        // start from the earlier run's progress, and its events would be read behind the old ones.
        // Removing a file that does not exist is no error.
        SavedGame::DeleteSave();
        std::filesystem::remove(m_data.Path() / "analytics.jsonl");
        DevSession::Options o;
        o.autoplaySkill = skill;
        o.autoplaySeed = 5;
        o.lastLevel = 1;
        DevSession session(o);
        HeadlessRunSpec spec;
        spec.startLevel = 0;
        HeadlessRun run(spec, &session);
        // The lessons in the order the tutorial taught them, and the items it needed: one per
        // lesson when each is done as asked, through the pointer.
        std::vector<Phase> lessons;
        int items = 0;
        const GarbageItemView* current = nullptr;
        // Stepping by hand, rather than calling Run(), lets the loop look at the tutorial after
        // each frame.
        for (long long f = 0; f < 60LL * 60 * 10 && !session.Done(); ++f) {
            run.Step();
            const TutorialController* tutorial = TutorialController::Instance();
            // Frames outside the tutorial are skipped, so the items of level 1 are not counted.
            if (!tutorial || !tutorial->IsInTutorial()) continue;
            // A phase is added only when it changes, so one lasting many frames gives one entry,
            // while falling back to an earlier phase would add another and fail the comparison.
            if (lessons.empty() || lessons.back() != tutorial->Phase()) lessons.push_back(tutorial->Phase());
            const auto live = GameManager::Instance()->CurrGarbageItemViews();
            // A new front item is known by its address, which is compared but never dereferenced.
            // The frames A, A, none, B count two items; resetting to null on an empty list lets B
            // count even if it reuses A's address.
            if (!live.empty() && live.front() != current) ++items;
            current = live.empty() ? nullptr : live.front();
        }
        EXPECT_EQ(lessons, (std::vector<Phase>{Phase::Drag, Phase::Swipe, Phase::NoTouchSwipe}));
        EXPECT_EQ(items, 3);
        ASSERT_TRUE(session.Done());
        ASSERT_EQ(session.Results().size(), 1u);
        EXPECT_EQ(session.Results()[0].level, 1);

        std::ifstream in(m_data.Path() / "analytics.jsonl");
        std::vector<std::string> events;
        for (std::string line; std::getline(in, line);)
            events.push_back(nlohmann::json::parse(line)["event"]);
        const std::vector<std::string> expected{"level_started", "tutorial_completed", "level_started"};
        // This must stop the test when there are fewer than three events, because begin() + 3
        // below would run past the end. A missing file also ends here, with no events.
        ASSERT_GE(events.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), expected);
    }
}

TEST(LevelReportTest, SkillListsParseOrAreRefused) {
    std::vector<float> skills;
    ASSERT_TRUE(ParseSkills("0.5,0.7,1", skills));
    EXPECT_EQ(skills, (std::vector<float>{0.5f, 0.7f, 1.0f}));
    // The refused lists cover empty entries, a wrong separator, text, and values on both sides of
    // the range 0 to 1. NaN needs its own case because it compares false with both limits.
    for (const char* bad : {"", ",", "0.5,", "a", "1.5", "-0.1", "0.5;0.7", "nan"})
        EXPECT_FALSE(ParseSkills(bad, skills)) << bad;
}

}  // namespace

namespace {

// A recorded session of the player in `mode` from the tutorial through level 2's summary.
std::vector<ReplayEvent> KeysSession(AutoPlayer::InputMode mode, std::vector<LevelResult>& results) {
    SavedGame::DeleteSave();
    DevSession::Options o;
    o.autoplaySkill = 0.9f;
    o.autoplaySeed = 11;
    o.autoplayInput = mode;
    o.record = true;
    o.lastLevel = 2;
    DevSession session(o);
    HeadlessRunSpec spec;
    spec.startLevel = 0;
    spec.maxFrames = 60 * 60 * 10;
    HeadlessRun run(spec, &session);
    run.Run();
    results = session.Results();
    return session.Recorded();
}

}  // namespace

// By keys and by controller the player plays only through key (button) releases: the tutorial's
// lessons, the levels and the screens between them, with no pointer event at all.
TEST_F(AutoPlayerTest, ByKeysOrControllerThePlayerSendsOnlyKeysAndGetsThrough) {
    using Mode = AutoPlayer::InputMode;
    for (const Mode mode : {Mode::Keys, Mode::Gamepad}) {
        SCOPED_TRACE(AutoPlayer::ModeName(mode));
        std::vector<LevelResult> results;
        const std::vector<ReplayEvent> events = KeysSession(mode, results);
        ASSERT_EQ(results.size(), 2u) << "the tutorial and levels 1 and 2 were not played through";
        EXPECT_EQ(results[0].level, 1);
        EXPECT_EQ(results[1].level, 2);
        for (const LevelResult& r : results) EXPECT_GT(r.score.TotalScore(), 0);
        ASSERT_FALSE(events.empty());
        bool padKeys = false;
        for (const ReplayEvent& e : events) {
            ASSERT_EQ(e.kind, engine::Input::Event::Kind::KeyUp) << "frame " << e.frame;
            padKeys = padKeys || e.key >= engine::PAD_BASE;
        }
        EXPECT_EQ(padKeys, mode == Mode::Gamepad);
    }
}

// A player of skill 1 by keys, and by controller, brings every level to three stars, as one by
// touch does.
TEST_F(AutoPlayerTest, ByKeysOrControllerAPerfectPlayerEarnsThreeStarsEverywhere) {
    for (const AutoPlayer::InputMode mode : {AutoPlayer::InputMode::Keys, AutoPlayer::InputMode::Gamepad}) {
        for (int level = 1; level <= 10; ++level) {
            const std::optional<LevelResult> r = PlayLevelOnce(level, 1.0f, 100 + level, mode);
            ASSERT_TRUE(r) << AutoPlayer::ModeName(mode) << " level " << level << " did not end";
            EXPECT_EQ(r->stars, 3) << AutoPlayer::ModeName(mode) << " level " << level << ": "
                                   << r->score.TotalScore() << " of " << r->maxScore;
            EXPECT_EQ(r->wrongBins, 0);
        }
    }
}
