/*
 * Plays levels headless over and over and prints what came of it as one Markdown row per level and
 * skill. RunLevelReport points the data folder at a scratch folder, lets PlayLevelOnce run one
 * game for each seed, and tallies the results that come back. The data folder is state shared with
 * the rest of the program: it has to be switched before the first run, because each run deletes
 * the save found there, and put back before the report returns.
 */
#include "game/dev/LevelReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>

#include "engine/app/Signals.h"
#include "engine/core/Log.h"
#include "engine/core/TempFolder.h"
#include "game/dev/HeadlessRun.h"
#include "game/model/SavedGame.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// 216,000 frames, an hour at 60 frames a second; a run that reaches it without a result counts as
// not ended.
constexpr long long HOUR_OF_FRAMES = 60LL * 60 * 60;

// A report that was killed leaves its folder behind; nobody holds it after a minute.
constexpr std::chrono::seconds STALE_SCRATCH_AGE{60};

}  // namespace

// The autoplay player gets a seed of its own, worked out from the run's, so a run can be repeated
// from one number: seed 1 gives the player 7936, seed 2 gives 15855.
std::optional<LevelResult> PlayLevelOnce(int level, float skill, uint64_t seed, AutoPlayer::InputMode input) {
    SavedGame::DeleteSave();
    DevSession::Options o;
    o.autoplayInput = input;
    o.autoplaySkill = skill;
    o.autoplaySeed = seed * 7919 + 17;
    o.lastLevel = level;
    DevSession session(o);
    HeadlessRunSpec spec;
    spec.seed = seed;
    spec.startLevel = level;
    spec.maxFrames = HOUR_OF_FRAMES;
    HeadlessRun run(spec, &session);
    run.Run();
    // The frame limit can end the run before any level has a result, and back() on an empty list
    // would be undefined.
    if (session.Results().empty()) return std::nullopt;
    return session.Results().back();
}

// An empty piece fails the whole text, so "", "0.5," and "0.5,,0.7" are all refused. After a
// failure `out` still holds the skills read before the bad one.
bool ParseSkills(const std::string& text, std::vector<float>& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        float v = 0;
        const char* b = text.data() + start;
        const char* e = text.data() + comma;
        auto r = std::from_chars(b, e, v);
        // The range test is written negated so that "nan", which from_chars accepts, fails it too.
        if (b == e || r.ec != std::errc{} || r.ptr != e || !(v >= 0.0f && v <= 1.0f)) return false;
        out.push_back(v);
        start = comma + 1;
        if (comma == text.size()) break;
    }
    return !out.empty();
}

// Returns 0 when every run ended, 1 when a run did not end or a signal stopped the report, and 2
// when there is no scratch folder.
int RunLevelReport(const LevelReportOptions& options, std::FILE* out, std::FILE* err) {
    // A fresh folder under the system's temporary folder, held while the report runs and removed
    // when it ends; those of reports that were killed go first.
    engine::TempFolder::RemoveStale(LEVEL_REPORT_FOLDER_PREFIX, STALE_SCRATCH_AGE);
    std::string why;
    engine::TempFolder scratch = engine::TempFolder::Make(LEVEL_REPORT_FOLDER_PREFIX, why);
    if (scratch.Path().empty()) {
        fmt::print(err, "cannot make a temporary folder for the report\n");
        return 2;
    }
    const fs::path oldFolder = SavedGame::DataFolder();
    SavedGame::SetDataFolder(scratch.Path());
    fmt::print(out, "| level | skill | mean total | 0 stars | 1 star | 2 stars | 3 stars | max score |\n");
    fmt::print(out, "|------:|------:|-----------:|--------:|-------:|--------:|--------:|----------:|\n");
    int status = 0;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        for (float skill : options.skills) {
            int stars[4] = {0, 0, 0, 0};
            double sum = 0;
            int maxScore = 0, played = 0;
            for (int k = 0; k < options.runs; ++k) {
                // Asked to stop (SIGTERM, a closed terminal): the lines so far stand, the scratch
                // folder goes.
                if (engine::Signals::QuitRequested()) {
                    fmt::print(err, "report stopped by signal {}\n", engine::Signals::QuitRequested());
                    SavedGame::SetDataFolder(oldFolder);
                    return 1;
                }
                // The game's log lines are not part of the report.
                engine::LogCapture quiet(false);
                // Seeds start again at options.seed for each level and skill, so rows compare the
                // same seeds: with seed 1 and 10 runs, each row plays seeds 1 to 10.
                const std::optional<LevelResult> r =
                    PlayLevelOnce(level, skill, options.seed + static_cast<uint64_t>(k), options.input);
                if (!r) {
                    fmt::print(err, "level {} at skill {} (seed {}) did not end\n", level, skill,
                               options.seed + static_cast<uint64_t>(k));
                    // The run is left out of the mean and the shares, and the report goes on; the
                    // exit code and the line on `err` tell of it.
                    status = 1;
                    continue;
                }
                ++played;
                sum += r->score.TotalScore();
                stars[std::clamp(r->stars, 0, 3)] += 1;
                maxScore = r->maxScore;
            }
            // Shares are of the runs that ended, rounded one by one, so a row may not add up to
            // 100: one run in each of three columns prints 33% three times.
            auto share = [&](int n) {
                return played ? fmt::format("{:.0f}%", 100.0 * n / played) : std::string("-");
            };
            fmt::print(out, "| {} | {:.2f} | {:.0f} | {} | {} | {} | {} | {} |\n", level, skill,
                       played ? sum / played : 0.0, share(stars[0]), share(stars[1]), share(stars[2]),
                       share(stars[3]), maxScore);
            std::fflush(out);
        }
    }
    // Put back before `scratch` is destroyed at the return, so the data folder does not name a
    // removed folder.
    SavedGame::SetDataFolder(oldFolder);
    return status;
}

}  // namespace game
