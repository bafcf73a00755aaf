/*
 * Turns the development options into at most one DevSession and carries it through a run. Prepare
 * settles the run's values, overwriting the caller's when a replay is played, and keeps copies
 * that Finish later writes into a recording. With no option that needs a session, m_session stays
 * null and the calls in between leave the game alone.
 */
#include "game/dev/DevTools.h"

#include <fmt/format.h>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "game/dev/StateHash.h"
#include "game/model/SavedGame.h"

namespace game {

namespace fs = std::filesystem;

DevTools::DevTools(DevToolOptions options) : m_options(std::move(options)) {}

DevTools::~DevTools() {
    // The session goes before the replay folder and while m_replay, which it may point into, still
    // exists.
    m_session.reset();
    m_replayFolder.Remove();
}

// The references are both input and output. An error after the replay is accepted, such as a
// failed folder, returns with the caller's values already replaced.
std::string DevTools::Prepare(uint64_t& seed, int& width, int& height, int& startLevel, long long& frames) {
    if (!m_options.replayFile.empty()) {
        Replay::ParseResult parsed = Replay::ReadFile(m_options.replayFile);
        if (!parsed.replay) return parsed.error;
        const std::string build = Replay::CurrentBuild();
        if (parsed.replay->build != build)
            return fmt::format(
                "{}: recorded by build \"{}\", this is build \"{}\": it would not play the same",
                m_options.replayFile, parsed.replay->build, build);
        m_replay = std::move(parsed.replay);
        seed = m_replay->seed;
        width = m_replay->width;
        height = m_replay->height;
        startLevel = m_replay->startLevel;
        frames = m_replay->frames;
        // The player's record as it was: a fresh folder holds it, the real save is never touched.
        // The folders of replays that were killed go first; this one is held while it plays.
        engine::TempFolder::RemoveStale(REPLAY_FOLDER_PREFIX, STALE_REPLAY_FOLDER_AGE);
        std::string error;
        m_replayFolder = engine::TempFolder::Make(REPLAY_FOLDER_PREFIX, error);
        if (m_replayFolder.Path().empty()) return "cannot make a temporary folder for the replay: " + error;
        // The switch must come before SaveGame, which would otherwise write the replay's record
        // into the folder used until now.
        SavedGame::SetDataFolder(m_replayFolder.Path());
        SavedGame::ClaimDataFolder();
        if (!SavedGame::SaveGame(m_replay->user)) return "cannot write the replay's player record";
    }
    // Checked before the run, so that an unusable record file is reported before a session is
    // played for it.
    if (!m_options.recordFile.empty())
        if (std::string err = Replay::CheckRecordFile(m_options.recordFile); !err.empty()) return err;
    // Taken after any override, so recording during a replay stores the replay's own settings.
    m_seed = seed;
    m_width = width;
    m_height = height;
    m_startLevel = startLevel;
    if (m_options.autoplaySkill || m_replay || !m_options.recordFile.empty() || m_options.reportJson) {
        DevSession::Options o;
        // The player's choices must not follow the game's generator, only its seed.
        o.autoplaySkill = m_replay ? std::nullopt : m_options.autoplaySkill;
        // Seed 1 gives 7936; a large seed wraps around, which is well defined for unsigned
        // arithmetic.
        o.autoplaySeed = seed * 7919 + 17;
        o.autoplayInput = m_options.autoplayInput;
        o.record = !m_options.recordFile.empty();
        // A pointer into m_replay, which must not be replaced or reset while the session lives.
        o.replay = m_replay ? &*m_replay : nullptr;
        // With -1 the session is never Done(), so a replay is not cut short at a level's summary.
        o.lastLevel = m_replay ? -1 : m_options.lastLevel.value_or(-1);
        m_session = std::make_unique<DevSession>(o);
    }
    return {};
}

void DevTools::Attach(engine::Scene& scene, engine::App& app) {
    m_app = &app;
    if (m_session) m_session->Attach(scene);
}

void DevTools::BeforeStep() {
    if (!m_session || !m_app) return;
    m_session->BeforeStep(m_app->FramesRun());
    // Done() turns true as the last level's summary opens, normally inside a step, so the quit is
    // requested at the next call.
    if (m_session->Done()) m_app->RequestQuit();
}

int DevTools::Finish(int exitCode) {
    if (m_session && !m_options.recordFile.empty()) {
        Replay r;
        r.build = Replay::CurrentBuild();
        r.seed = m_seed;
        r.width = m_width;
        r.height = m_height;
        r.startLevel = m_startLevel;
        // If the levels never loaded there is no start record, and the replay keeps its default
        // user.
        if (m_session->StartUser()) r.user = *m_session->StartUser();
        r.events = m_session->Recorded();
        r.frames = m_app ? m_app->FramesRun() : 0;
        std::string error;
        if (!r.WriteFile(m_options.recordFile, error)) {
            std::fprintf(stderr, "sortline: %s\n", error.c_str());
            // A failed write turns 0 into 1 but keeps an earlier failure's code; the report below
            // is still printed.
            exitCode = exitCode ? exitCode : 1;
        }
    }
    if (m_options.reportJson && m_session)
        std::fputs(DevSession::ResultsJson(m_session->Results()).c_str(), stdout);
    // A diagnostic like the log: standard output carries only the report.
    if (m_options.headless) engine::Log("State hash: " + StateHash::ComputeText());
    return exitCode;
}

}  // namespace game
