// Replays: the text a session writes reads back as the same replay, anything else is refused with
// a reason, and playing a recorded session back ends in the same state as the recording.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "game/dev/DevSession.h"
#include "game/dev/HeadlessRun.h"
#include "game/dev/Replay.h"
#include "game/dev/StateHash.h"
#include "game/model/SavedGame.h"

using namespace game;

namespace {

using Kind = engine::Input::Event::Kind;

// The values are picked to strain the text format: the largest seed, a potion and positions with
// no exact decimal form, and events sharing a frame. The refusal cases below edit this text by
// line number, so adding or removing an event here shifts them.
Replay Sample() {
    Replay r;
    r.build = "0.1.0 levels:0000abcd";
    // This is 2^64 - 1, the largest value a 64-bit seed can hold; the refusal cases try the number
    // one higher.
    r.seed = 18446744073709551615ull;
    r.width = 1080;
    r.height = 1920;
    r.startLevel = 3;
    r.user.LevelScores()[1] = 120345;
    r.user.LevelStars()[1] = 2;
    r.user.Powerups()[0] = 6;
    r.user.PowerupsIndex()[0] = 1;
    r.user.SetCurrCoins(5);
    r.user.SetCurrPotion(0.1f);
    // Frames may repeat (0, 0, 7, 7) but not go back. The last key code is the smallest int,
    // written as a subtraction because 2147483648 does not fit in an int before the minus sign is
    // applied.
    r.events = {{0, Kind::Down, 540.25f, 960.5f, 0},
                {0, Kind::Move, 1e-7f, -3.5f, 0},
                {7, Kind::Up, 12345.678f, 0.0f, 0},
                {7, Kind::KeyUp, 0, 0, 116},
                {99, Kind::KeyUp, 0, 0, -2147483647 - 1}};
    // Frames count from 0, so 100 is the smallest count that still holds the event on frame 99.
    r.frames = 100;
    return r;
}

// The sample's text with line `line` (1-based) replaced by `text` (nothing: removed).
std::string WithLine(int line, const std::string& text) {
    const std::string all = Sample().ToText();
    std::string out;
    size_t pos = 0;
    for (int n = 1; pos < all.size(); ++n) {
        // Every line has to end in a newline, the last one too: otherwise find() returns npos, and
        // npos + 1 wraps to 0 and starts the walk over.
        const size_t nl = all.find('\n', pos);
        const std::string current = all.substr(pos, nl - pos);
        if (n != line)
            out += current + "\n";
        else if (!text.empty())
            out += text + "\n";
        pos = nl + 1;
    }
    return out;
}

// The sample's user line.
std::string UserLine() {
    const std::string all = Sample().ToText();
    // Searching with the newline in front matches the word only at the start of a line; the + 1
    // then steps over that newline. The returned line has no line end, as WithLine adds its own.
    const size_t at = all.find("\nuser ") + 1;
    return all.substr(at, all.find('\n', at) - at);
}

TEST(ReplayTest, WrittenTextReadsBackAsTheSameReplay) {
    const Replay r = Sample();
    const Replay::ParseResult back = Replay::Parse(r.ToText());
    ASSERT_TRUE(back.replay) << back.error;
    EXPECT_EQ(*back.replay, r);
    // Comparing the text as well shows that writing is stable: a replay that has been read and
    // written again gives the same characters.
    EXPECT_EQ(back.replay->ToText(), r.ToText());
}

TEST(ReplayTest, AnythingButTheWrittenShapeIsRefusedWithItsLine) {
    const std::string good = Sample().ToText();
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // the start of the reason
    };
    const Case cases[] = {
        {"empty", "", "line 1: the replay ends early"},
        {"another file", "hello\n", "line 1: not a replay"},
        {"no line end at the end", good.substr(0, good.size() - 1), "line 13: the last line has no line end"},
        {"no end line", WithLine(13, ""), "line 13: the replay ends early"},
        {"text after the end", good + "down 1 2 3\n", "line 14: text after"},
        {"carriage returns", WithLine(3, "seed 1\r"), "line 3: the line ends in CR LF"},
        {"build missing", WithLine(2, "build "), "line 2: expected \"build TEXT\""},
        {"build with a control character", WithLine(2, "build a\tb"), "line 2: the build holds"},
        {"negative seed", WithLine(3, "seed -1"), "line 3"},
        {"seed too large", WithLine(3, "seed 18446744073709551616"), "line 3"},
        {"two spaces", WithLine(3, "seed  1"), "line 3: malformed line"},
        {"trailing space", WithLine(4, "size 1080x1920 "), "line 4: malformed line"},
        {"tiny screen", WithLine(4, "size 8x8"), "line 4: expected \"size WxH\""},
        {"huge screen", WithLine(4, "size 100000x1920"), "line 4"},
        {"lines out of order", WithLine(5, "size 1080x1920"), "line 5: expected \"level K\""},
        {"level below -1", WithLine(5, "level -2"), "line 5"},
        {"user short of a value", WithLine(6, "user 1 2 3"), "line 6: expected \"user\" and 34 values"},
        {"potion as a decimal", WithLine(6, UserLine().substr(0, UserLine().rfind(' ')) + " 0.1"),
         "line 6: a user value"},
        {"score not whole", WithLine(6, "user 1.5" + UserLine().substr(6)), "line 6: a user value"},
        {"potion not a number", WithLine(6, UserLine().substr(0, UserLine().rfind(' ')) + " 7fc00000"),
         "line 6: the player's record holds a potion of nan"},
        {"negative coins",
         WithLine(6, UserLine().substr(0, UserLine().rfind(' ', UserLine().rfind(' ') - 1)) + " -5 3dcccccd"),
         "line 6: the player's record holds a balance of -5 coins"},
        {"unknown record", WithLine(7, "tap 0 1 2"), "line 7: unknown record \"tap\""},
        {"pointer without y", WithLine(7, "down 0 1"), "line 7: expected \"down FRAME X Y\""},
        {"position not a number", WithLine(7, "down 0 nan 1"), "line 7"},
        {"position infinite", WithLine(7, "down 0 inf 1"), "line 7"},
        {"position far off the screen", WithLine(7, "down 0 1e9 1"), "line 7: a pointer position is far off"},
        {"negative frame", WithLine(7, "down -1 1 1"), "line 7: an event's frame is out of range"},
        {"frames going back", WithLine(10, "key 6 116"), "line 10: events are not in frame order"},
        {"key code not a number", WithLine(10, "key 7 t"), "line 10: expected \"key FRAME KEYCODE\""},
        {"event after the last frame", WithLine(12, "frames 99"), "line 12: an event comes after"},
        {"no frame count", WithLine(12, "end"), "line 12: unknown record \"end\""},
    };
    for (const Case& c : cases) {
        const Replay::ParseResult r = Replay::Parse(c.text);
        EXPECT_FALSE(r.replay) << c.what;
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.what << ": " << r.error;
    }
}

TEST(ReplayTest, FilesTooLargeOrMissingAreRefused) {
    testutil::TempDir dir;
    EXPECT_NE(Replay::ReadFile(dir.Path() / "none.txt").error.find("cannot read the replay"),
              std::string::npos);
    std::string error;
    ASSERT_TRUE(Sample().WriteFile(dir.Path() / "r.txt", error)) << error;
    const Replay::ParseResult back = Replay::ReadFile(dir.Path() / "r.txt");
    ASSERT_TRUE(back.replay) << back.error;
    EXPECT_EQ(*back.replay, Sample());
    // The parent folder does not exist, and writing must report that rather than create it.
    EXPECT_FALSE(Sample().WriteFile(dir.Path() / "no-such-folder" / "r.txt", error));
    EXPECT_NE(error.find("cannot write the replay"), std::string::npos);
}

// Records an autoplay session of `frames` frames from `level`, then plays its events back from
// the same start in another scene.
TEST(ReplayTest, ARecordedSessionPlaysBackToTheSameStateHash) {
    engine::LogCapture quiet;
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    struct Case {
        int level;
        float skill;
        uint64_t seed;
        long long frames;
    };
    // Long enough to cross a level's end, its summary and the next level's start.
    for (const Case& c : {Case{1, 0.6f, 5, 3200}, Case{5, 1.0f, 9, 2600}}) {
        // Both cases share the data folder, so the second must not begin with the progress saved
        // by the first.
        SavedGame::DeleteSave();
        Replay recording;
        std::string recordedHash;
        std::vector<LevelResult> recordedLevels;
        {
            // The recording has its own block so that its run and session are destroyed before the
            // playback builds new ones. Whatever is needed later is copied out before the block
            // ends.
            DevSession::Options o;
            o.autoplaySkill = c.skill;
            // The player's seed (155 and 279 here) differs from the game's and is not put in the
            // recording, so playback can match only through the recorded events.
            o.autoplaySeed = c.seed * 31;
            o.record = true;
            DevSession session(o);
            HeadlessRunSpec spec;
            spec.seed = c.seed;
            spec.startLevel = c.level;
            spec.maxFrames = c.frames;
            HeadlessRun run(spec, &session);
            run.Run();
            // The hash takes no arguments and reads the live game, so it must be computed while
            // this run still exists.
            recordedHash = StateHash::ComputeText();
            recordedLevels = session.Results();
            ASSERT_TRUE(session.StartUser());
            // This is the player's record as it was when the session began, not as the finished
            // levels left it; playback has to start from the same one.
            recording.user = *session.StartUser();
            recording.events = session.Recorded();
            // The count comes from the run itself, so playback takes as many frames as were really
            // played even if the run stopped before its limit.
            recording.frames = run.Frames();
        }
        ASSERT_FALSE(recordedLevels.empty()) << "level " << c.level << " did not end";
        // With only a few events, matching hashes would say little about whether input is played
        // back properly.
        ASSERT_GT(recording.events.size(), 50u);
        recording.build = Replay::CurrentBuild();
        recording.seed = c.seed;
        recording.width = 1080;
        recording.height = 1920;
        recording.startLevel = c.level;
        // Playback uses the parsed text, not the recording in memory, so anything the format lost
        // or rounded would show up as a different hash.
        const Replay::ParseResult parsed = Replay::Parse(recording.ToText());
        ASSERT_TRUE(parsed.replay) << parsed.error;

        // The save the recording made is gone; the replay starts from the recorded record.
        SavedGame::DeleteSave();
        // The record must be on disk before the run below is built, since the run is given no user
        // of its own.
        ASSERT_TRUE(SavedGame::SaveGame(parsed.replay->user));
        DevSession::Options o;
        // The session gets a pointer into parsed, which is declared earlier and therefore outlives
        // it.
        o.replay = &*parsed.replay;
        DevSession session(o);
        HeadlessRunSpec spec;
        spec.seed = parsed.replay->seed;
        spec.startLevel = parsed.replay->startLevel;
        spec.maxFrames = parsed.replay->frames;
        HeadlessRun run(spec, &session);
        run.Run();
        EXPECT_EQ(StateHash::ComputeText(), recordedHash) << "level " << c.level;
        // The hash of each level narrows down a mismatch: the first one that differs is the level
        // where playback drifted. Sizes must agree before the loop indexes both lists.
        ASSERT_EQ(session.Results().size(), recordedLevels.size());
        for (size_t i = 0; i < recordedLevels.size(); ++i)
            EXPECT_EQ(session.Results()[i].stateHash, recordedLevels[i].stateHash);
    }
}

// Everything cosmetic draws from the effects stream: a replay whose effects stream is drawn ten
// extra times before every frame (as a change to particles or layout would) plays the same, frame
// by frame.
TEST(ReplayTest, DrawingMoreFromTheEffectsStreamChangesNoPlay) {
    engine::LogCapture quiet;
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    // Level 3 at a good skill: hits, crates completed (bursts), praise, lot-bag throws; the state
    // is compared every 30 frames, while items ride.
    const long long frames = 2400;
    const auto play = [](HeadlessRun& run, long long frames, int extraEffects) {
        std::vector<std::string> hashes;
        while (run.Frames() < frames) {
            for (int i = 0; i < extraEffects; ++i) run.Scene().GetEffectsRandom().NextU32();
            run.Step();
            if (run.Frames() % 30 == 0) hashes.push_back(StateHash::ComputeText());
        }
        return hashes;
    };
    HeadlessRunSpec spec;
    spec.seed = 3;
    spec.startLevel = 3;
    spec.stopWhenDone = false;
    Replay recording;
    std::vector<std::string> recorded;
    {
        DevSession::Options o;
        o.autoplaySkill = 0.9f;
        o.autoplaySeed = 77;
        o.record = true;
        DevSession session(o);
        HeadlessRun run(spec, &session);
        recorded = play(run, frames, 0);
        ASSERT_TRUE(session.StartUser());
        recording.user = *session.StartUser();
        recording.events = session.Recorded();
        recording.frames = frames;
    }
    ASSERT_GT(recording.events.size(), 50u);
    SavedGame::DeleteSave();
    ASSERT_TRUE(SavedGame::SaveGame(recording.user));
    DevSession::Options o;
    o.replay = &recording;
    DevSession session(o);
    HeadlessRun run(spec, &session);
    EXPECT_EQ(play(run, frames, 10), recorded);
}

TEST(ReplayTest, TheStateHashSeesAMovedItem) {
    engine::LogCapture quiet;
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    HeadlessRunSpec spec;
    spec.startLevel = 2;
    spec.maxFrames = 200;
    // With no session there is neither autoplay nor replay, so the game moves on without input.
    HeadlessRun run(spec, nullptr);
    run.Run();
    const std::string before = StateHash::ComputeText();
    // Computing the hash twice without a step must give the same text; otherwise the difference
    // checked after the step would prove nothing.
    EXPECT_EQ(StateHash::ComputeText(), before);
    run.Step();
    EXPECT_NE(StateHash::ComputeText(), before);
}

}  // namespace

// A recording kept in the tests, of level 10 played to its summary: it must go on playing to the
// same end. A change of layout or looks that changes play fails here; a change that is meant to
// change play (the levels, the catalogue's pictures, the play version) changes the build line, and
// the recording is made again (the command is in tests/fixtures/replay/README.md).
TEST(ReplayTest, TheKeptRecordingStillPlaysToItsHash) {
    engine::LogCapture quiet;
    testutil::TempDir data;
    SavedGame::SetDataFolder(data.Path());
    const Replay::ParseResult parsed = Replay::ReadFile(testutil::Fixtures() / "replay" / "level10.replay");
    ASSERT_TRUE(parsed.replay) << parsed.error;
    const Replay& r = *parsed.replay;
    ASSERT_EQ(r.build, Replay::CurrentBuild())
        << "the levels, the catalogue or the play version changed: record the fixture again";
    ASSERT_GT(r.events.size(), 200u);
    ASSERT_TRUE(SavedGame::SaveGame(r.user));
    DevSession::Options o;
    o.replay = &r;
    DevSession session(o);
    HeadlessRunSpec spec;
    spec.seed = r.seed;
    spec.width = r.width;
    spec.height = r.height;
    spec.startLevel = r.startLevel;
    spec.maxFrames = r.frames;
    HeadlessRun run(spec, &session);
    run.Run();
    ASSERT_EQ(session.Results().size(), 1u);
    const LevelResult& level = session.Results()[0];
    EXPECT_EQ(level.level, 10);
    EXPECT_EQ(level.score.TotalScore(), 917100);
    EXPECT_EQ(level.stars, 1);
    EXPECT_EQ(level.stateHash, "24dc71a4fc0c5a29");
    EXPECT_EQ(StateHash::ComputeText(), "aa7759653441f752");
}

// The build line names what decides play, and not the game's version: a release that changes no
// play keeps its recordings.
TEST(ReplayTest, TheBuildLineNamesPlayNotTheVersion) {
    const std::string build = Replay::CurrentBuild();
    EXPECT_TRUE(build.starts_with(fmt::format("play {} levels:", Replay::PLAY_VERSION))) << build;
    EXPECT_NE(build.find(" catalogue:"), std::string::npos) << build;
    EXPECT_EQ(build.find(SORTLINE_VERSION), std::string::npos) << build;
}
