// Sortline's entry point: reads the command line, then runs one of the tools, the engine sandbox,
// or the game, in a window or headless.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DataFolder.h"
#include "Demo.h"
#include "RunningGame.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/app/Signals.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Services.h"
#include "game/dev/DevCommands.h"
#include "game/dev/DevTools.h"
#include "game/dev/LevelJournal.h"
#include "game/dev/LevelReport.h"
#include "game/model/LevelReader.h"
#include "game/model/SaveKeeper.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"

using namespace game;

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    // Before anything is made that a signal could leave behind (the temporary folder, a recording).
    engine::Signals::Install();
    CommandLine cl;
    if (std::string err = cl.Parse(argc, argv); !err.empty()) {
        std::fputs(CommandLine::ErrorText(err).c_str(), stderr);
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::puts(CommandLine::VersionLine().c_str());
        return 0;
    }

    fs::path root = cl.resources.empty() ? engine::Assets::FindRoot(argv[0]) : fs::path(cl.resources);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "sortline: resource folder not found: %s (use --resources DIR)\n",
                     root.string().c_str());
        return 2;
    }
    engine::Assets::SetRoot(root);

    if (!cl.dumpSave.empty()) return RunDumpSave(cl.dumpSave);
    if (cl.checkLevels) return RunCheckLevels(cl.checkLevelsFile);

    // From here on the run reads and writes the player's files: choose their folder first.
    std::string folderError;
    std::optional<DataFolder> data = DataFolder::Choose(cl.dataDir, cl.DeveloperRun(), folderError);
    if (!data) {
        std::fprintf(stderr, "sortline: %s\n", folderError.c_str());
        return 2;
    }
    SavedGame::SetDataFolder(data->Path());
    // The player's own start on the desktop (not a tool's, not headless): one game per folder.
    const bool playersStart = !cl.headless && !cl.demo && !cl.levelReport && !cl.autoplay &&
                              cl.replayFile.empty() && cl.recordFile.empty() && cl.snapsDir.empty() &&
                              !data->Temporary();
    // What the claim says is said once it is known whether this start plays at all.
    std::vector<std::string> claimLines;
    bool claimed = false;
    {
        engine::LogCapture capture;
        claimed = SavedGame::ClaimDataFolder();
        claimLines = capture.Lines();
    }
    if (!claimed && playersStart && SavedGame::CurrentTrouble() == SavedGame::Trouble::OtherGame) {
        // Started a second time: the game already playing on this folder comes to the front
        // instead of a second window that saves nothing.
        const SavedGame::ReadFolder held;
        if (RunningGame::AskToRaise(held.Fd(), data->Path())) {
            engine::Log(
                "Sortline is already running on this data folder: its window is brought to the front");
            return 0;
        }
    }
    for (const std::string& line : claimLines) engine::Log(line);

    if (cl.levelReport) {
        LevelReportOptions report;
        report.runs = cl.runs;
        if (cl.seed) report.seed = *cl.seed;
        if (!ParseSkills(cl.skills, report.skills)) {
            std::fprintf(stderr, "sortline: --skills needs skills from 0 to 1, e.g. 0.5,0.7,0.9\n");
            return 2;
        }
        if (cl.levelsFirst) report.firstLevel = *cl.levelsFirst;
        if (cl.levelsLast) report.lastLevel = *cl.levelsLast;
        AutoPlayer::ParseMode(cl.autoplayInput, report.input);
        return RunLevelReport(report);
    }

    uint64_t seed =
        cl.seed ? *cl.seed : (cl.headless ? 1 : static_cast<unsigned long long>(std::time(nullptr)));
    // Autoplay, recording and replays; a replay brings its own seed, screen, start level and length.
    DevToolOptions devOptions{cl.autoplay,   cl.levelsLast, cl.recordFile,
                              cl.replayFile, cl.reportJson, cl.headless};
    AutoPlayer::ParseMode(cl.autoplayInput, devOptions.autoplayInput);
    DevTools dev(devOptions);
    int startLevel = cl.levelsFirst ? *cl.levelsFirst : cl.level.value_or(GameSceneOptions{}.startLevel);
    long long frames = cl.exitAfterFirstFrame ? 1 : cl.frames;
    if (std::string err = dev.Prepare(seed, cl.width, cl.height, startLevel, frames); !err.empty()) {
        std::fprintf(stderr, "sortline: %s\n", err.c_str());
        return 2;
    }

    engine::AppConfig config;
    config.width = cl.width;
    config.height = cl.height;
    config.headless = cl.headless;
    // The window fits the display unless a size is asked for (a recording keeps its size, so
    // that its replay meets the same screen); fullscreen when asked, else as the player left it,
    // else as the display suggests.
    config.fitDisplay = !cl.sizeGiven && cl.recordFile.empty() && cl.replayFile.empty();
    // A player's own run follows the desktop's wish for less motion until the settings say
    // otherwise; headless runs (tests, replays, reports) ask the desktop nothing.
    if (!cl.headless) Settings::SetSystemPrefersLessMotion(engine::Platform::DesktopPrefersLessMotion());
    Settings::Load();
    config.fullscreen = cl.fullscreen;
    if (config.fitDisplay && Settings::Current().FullscreenChosen())
        config.fullscreenChoice = Settings::Current().Fullscreen();
    config.frames = frames;
    config.screenshot = cl.screenshot;
    // Level snapshots are pictures taken while the game runs: headless, every frame is drawn.
    config.renderHeadless = !cl.snapsDir.empty() || cl.exitAfterFirstFrame;
    // What the program's scenes share: the app (made after, so it goes first) serves them.
    engine::Services services;
    engine::App app(config);
    if (!app.Init()) return 2;
    app.Serve(services);

    // The game's own runs keep a journal of the level in play, and go on from one an interrupted
    // run left, unless a level is asked for (recordings, replays and the tools run sessions of
    // their own). The journal outlives the scene it watches.
    const bool journalled = !cl.demo && cl.snapsDir.empty() && cl.replayFile.empty() && cl.recordFile.empty();
    const bool levelAsked = cl.level || cl.levelsFirst;
    std::optional<LevelJournal::Session> resumable =
        journalled && !levelAsked ? LevelJournal::FindResumable() : std::nullopt;
    std::unique_ptr<LevelJournal> journal;
    auto scene = std::make_unique<engine::Scene>(&services);
    // The scene's own generator: the same seed gives the same game.
    scene->GetRandom().Seed(seed);
    if (cl.demo) {
        BuildDemo(*scene, app);
        return app.Run(*scene);
    }
    GameSceneOptions options;
    options.startLevel = startLevel;
    options.debugMode = cl.dev;
    if (!cl.snapsDir.empty()) {
        fs::create_directories(cl.snapsDir, ec);
        options.snapsFolder = cl.snapsDir;
        options.snapsDone = [&app] { app.RequestQuit(); };
    }
    // A game file that cannot be used (levels that are not valid, a missing picture folder) ends
    // the program with one clear line instead of an abort.
    try {
        if (resumable) {
            std::string why;
            if (LevelJournal::Resume(*scene, *resumable, options, why)) {
                journal = std::make_unique<LevelJournal>(*resumable);
            } else {
                LevelJournal::SetAside(why);
                scene = std::make_unique<engine::Scene>(&services);
                scene->GetRandom().Seed(seed);
            }
        }
        if (!journal) {
            BuildGameScene(*scene, options);
            if (journalled) journal = std::make_unique<LevelJournal>(seed, startLevel);
        }
        if (journal) journal->Attach(*scene);
        dev.Attach(*scene, app);
        // Where another game held the folder, or a save failed, the game keeps asking; the
        // player's windowed game answers a second start on its folder (once it holds it).
        SaveKeeper keeper;
        RunningGame::Listener listener;
        int listening = -1;  // the claim listened on (SavedGame::FolderGeneration)
        const int code = app.Run(*scene, [&] {
            dev.BeforeStep();  // a replay's or the autoplay player's events first, then the journal
            if (journal) journal->BeforeStep();
            keeper.BeforeStep();
            if (playersStart && listening != SavedGame::FolderGeneration() &&
                SavedGame::ClaimedFolder() >= 0) {
                listening = SavedGame::FolderGeneration();
                listener.Listen(SavedGame::ClaimedFolder(), data->Path());
            }
            listener.Poll([&app] { app.RaiseWindow(); });
        });
        keeper.Finish();
        return dev.Finish(code);
    } catch (const LevelReader::Error& e) {
        std::fprintf(stderr, "sortline: %s\n", e.what());
    } catch (const engine::AssetError& e) {
        std::fprintf(stderr, "sortline: %s\n", e.what());
    }
    return 2;
}
