#include "game/dev/LevelJournal.h"

#include <cstdio>

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/TempFolder.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "game/dev/StateHash.h"
#include "game/flow/GameManager.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/scene/GameScene.h"
#include "game/ui/PausePanel.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// The replay of a resume plays in a folder of its own, so that the saves and events it makes
// again never reach the player's.
constexpr const char* RESUME_FOLDER_PREFIX = "sortline-resume-";
// The game's logic step, as the app runs it.
constexpr float FRAME = 1.0f / 60.0f;

bool ParseWhole(std::string_view s, long long& out) {
    if (s.empty() || s.size() > 19 || s[0] == '+' || s[0] == '-') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool ParseLevel(std::string_view s, int& out) {
    if (s.empty() || s.size() > 6 || s[0] == '+' || s[0] == '-') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// The event and pause lines in the order the journal writes them: a pause before frame F comes
// before the events of frame F.
std::string BodyText(const LevelJournal::Session& s) {
    std::string out;
    size_t p = 0;
    for (const ReplayEvent& e : s.replay.events) {
        while (p < s.pauses.size() && s.pauses[p] <= e.frame) out += fmt::format("pause {}\n", s.pauses[p++]);
        out += Replay::EventLine(e);
    }
    while (p < s.pauses.size()) out += fmt::format("pause {}\n", s.pauses[p++]);
    return out;
}

PausePanel* Pause() {
    return PausePanel::Instance();
}

bool LevelInPlay() {
    PausePanel* pause = Pause();
    return pause && GameManager::Instance() && pause->LevelInPlay();
}

}  // namespace

// Writes the journal when the app goes to the background (a phone may end it there without
// another frame), and removes it at the end of the frame in which the level ended, so that no
// journal is left while the summary counts up.
class LevelJournal::AppEvents : public engine::Component {
  public:
    LevelJournal* journal = nullptr;
    void Start() override { StartRoutine(WatchLevelEnd()); }
    void OnAppEvent(engine::AppEvent e) override {
        if (journal && e == engine::AppEvent::WillEnterBackground) journal->Flush();
    }

  private:
    engine::Routine WatchLevelEnd() {
        for (;;) {
            co_await engine::NextFrame{};
            co_await engine::EndOfFrame{};
            if (journal && !LevelInPlay()) journal->Remove();
        }
    }
};

std::string LevelJournal::ToText(const Session& s) {
    return std::string(MAGIC) + "\n" + s.replay.HeaderText() + BodyText(s) +
           fmt::format("at {} {}\n", s.replay.frames, s.level);
}

LevelJournal::ParseResult LevelJournal::Parse(std::string_view text) {
    ParseResult result;
    if (text.size() > MAX_FILE_SIZE) {
        result.error = "not a journal: far too large";
        return result;
    }
    // The journal is written whole, so it ends with a line end; a file cut short is damaged.
    if (text.empty() || text.back() != '\n') {
        result.error = "the journal ends in the middle of a line";
        return result;
    }
    Session s;
    std::string replayText = std::string(Replay::MAGIC) + "\n";
    size_t pos = 0;
    int lineNo = 0;
    bool atSeen = false;
    long long lastPause = -1;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        auto fail = [&](const std::string& why) {
            result.error = fmt::format("line {}: {}", lineNo, why);
            return result;
        };
        if (atSeen) return fail("text after the last line");
        if (lineNo == 1) {
            if (line != MAGIC)
                return fail(fmt::format("not a journal: the first line must be \"{}\"", MAGIC));
            continue;
        }
        if (line.starts_with("pause ")) {
            long long f = 0;
            if (!ParseWhole(line.substr(6), f) || f < lastPause)
                return fail("expected \"pause FRAME\" in order");
            s.pauses.push_back(lastPause = f);
            continue;
        }
        if (line.starts_with("at ")) {
            const std::string_view rest = line.substr(3);
            const size_t sp = rest.find(' ');
            if (sp == std::string_view::npos || !ParseWhole(rest.substr(0, sp), s.replay.frames) ||
                !ParseLevel(rest.substr(sp + 1), s.level))
                return fail("expected \"at FRAMES LEVEL\"");
            if (lastPause > s.replay.frames) return fail("a pause comes after the last frame");
            atSeen = true;
            continue;
        }
        replayText.append(line);
        replayText += '\n';
    }
    if (!atSeen) {
        result.error = "the journal has no last line (\"at FRAMES LEVEL\")";
        return result;
    }
    replayText += fmt::format("frames {}\nend\n", s.replay.frames);
    Replay::ParseResult parsed = Replay::Parse(replayText);
    if (!parsed.replay) {
        result.error = "the session: " + parsed.error;
        return result;
    }
    parsed.replay->frames = s.replay.frames;
    s.replay = std::move(*parsed.replay);
    result.session = std::move(s);
    return result;
}

fs::path LevelJournal::Path() {
    const fs::path folder = SavedGame::DataFolder();
    return folder.empty() ? fs::path() : folder / FILE_NAME;
}

void LevelJournal::SetAside(const std::string& why) {
    const SavedGame::WriteFolder out;
    if (Path().empty() || !out) return;
    const std::string bad = std::string(FILE_NAME) + BAD_SUFFIX;
    if (::renameat(out.Fd(), FILE_NAME, out.Fd(), bad.c_str()) != 0)
        engine::Files::RemoveAt(out.Fd(), FILE_NAME);
    engine::Log("Level journal set aside: " + why);
}

std::optional<LevelJournal::Session> LevelJournal::FindResumable() {
    const fs::path path = Path();
    if (path.empty() || !SavedGame::CanWriteDataFolder()) return std::nullopt;
    const SavedGame::ReadFolder in;
    if (in.Fd() < 0) return std::nullopt;
    const engine::Files::ReadResult read =
        engine::Files::ReadRegularFileAt(in.Fd(), FILE_NAME, MAX_FILE_SIZE);
    using Status = engine::Files::ReadResult::Status;
    if (read.status == Status::Missing) return std::nullopt;
    if (!read.Ok()) {
        SetAside(fmt::format("it {}", read.error));
        return std::nullopt;
    }
    ParseResult parsed = Parse(read.data);
    if (!parsed.session) {
        SetAside(parsed.error);
        return std::nullopt;
    }
    const std::string build = Replay::CurrentBuild();
    if (parsed.session->replay.build != build) {
        SetAside(fmt::format("written by build \"{}\", this is \"{}\"", parsed.session->replay.build, build));
        return std::nullopt;
    }
    if (parsed.session->level < 0 || parsed.session->replay.frames < 1) {
        SetAside("no level was in play");
        return std::nullopt;
    }
    return parsed.session;
}

bool LevelJournal::Resume(engine::Scene& scene, const Session& s, GameSceneOptions options,
                          std::string& error, bool claimFolders) {
    const fs::path real = SavedGame::DataFolder();
    std::string why;
    // The folders of resumes that were killed go first (this one is held while it plays).
    if (claimFolders) engine::TempFolder::RemoveStale(RESUME_FOLDER_PREFIX, std::chrono::seconds(60));
    engine::TempFolder held = engine::TempFolder::Make(RESUME_FOLDER_PREFIX, why);
    const fs::path temp = held.Path();
    if (temp.empty()) {
        error = "no temporary folder to replay it in (" + why + ")";
        return false;
    }
    User replayed;
    bool inPlay = false;
    std::string resumedHash;
    {
        // The player's folder again, and the temporary one gone, however the replay ends (a game
        // file that cannot be used throws out of the scene's build).
        struct Restore {
            const fs::path& real;
            engine::TempFolder& temp;
            bool claim;
            ~Restore() {
                SavedGame::SetDataFolder(real);
                if (claim) SavedGame::ClaimDataFolder();
                temp.Remove();
            }
        } restore{real, held, claimFolders};
        // The lines of the replay are those of a game already played once.
        engine::LogCapture quiet;
        // The replay's saves go to a folder removed when it ends: nothing there is synced to disk.
        SavedGame::SetScratchDataFolder(temp);
        if (claimFolders) SavedGame::ClaimDataFolder();
        SavedGame::SaveGame(s.replay.user);
        options.startLevel = s.replay.startLevel;
        // As every headless run starts (the page has no headless driver of its own).
        scene.GetRandom().Seed(s.replay.seed);
        scene.SetScreenSize(
            engine::Vec2{static_cast<float>(s.replay.width), static_cast<float>(s.replay.height)});
        engine::Input::Reset();
        BuildGameScene(scene, options);
        size_t next = 0, nextPause = 0;
        const auto& events = s.replay.events;
        for (long long f = 0; f < s.replay.frames; ++f) {
            while (nextPause < s.pauses.size() && s.pauses[nextPause] <= f)
                if (s.pauses[nextPause++] == f && Pause()) Pause()->Pause();
            while (next < events.size() && events[next].frame == f) Replay::Inject(events[next++]);
            scene.Step(FRAME, false);
            engine::Input::BeginFrame();
        }
        inPlay = LevelInPlay() && GameManager::Instance()->CurrLevelIndex() == s.level;
        if (inPlay) inPlay = Pause()->Pause();
        if (ModelManager* model = ModelManager::Instance()) replayed = model->User();
        resumedHash = StateHash::ComputeText();
    }
    if (!inPlay) {
        error =
            fmt::format("level {} is not in play at frame {} when played again", s.level, s.replay.frames);
        return false;
    }
    if (SavedGame::LoadGame() != replayed) {
        error = "the saved game changed since";
        return false;
    }
    // From now on the screen is the window's again.
    scene.SetScreenSize(std::nullopt);
    scene.SendAppEvent(engine::AppEvent::ScreenSizeChanged);
    engine::Log(fmt::format("Resumed level {} at frame {}", s.level, s.replay.frames));
    engine::Log("State hash at resume: " + resumedHash);
    return true;
}

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

LevelJournal::LevelJournal(uint64_t seed, int startLevel) : m_clock(SteadySeconds) {
    m_session.replay.build = Replay::CurrentBuild();
    m_session.replay.seed = seed;
    m_session.replay.startLevel = startLevel;
}

LevelJournal::LevelJournal(const Session& resumed) : m_session(resumed), m_clock(SteadySeconds) {
    m_frame = resumed.replay.frames;
    m_startTaken = true;
    m_screen =
        engine::Vec2{static_cast<float>(resumed.replay.width), static_cast<float>(resumed.replay.height)};
    m_events = BodyText(resumed);
    m_session.replay.events.clear();
    m_session.pauses.clear();
}

LevelJournal::~LevelJournal() {
    if (m_scene) SavedGame::SavedListener() = nullptr;
}

void LevelJournal::Attach(engine::Scene& scene) {
    m_scene = &scene;
    // A save made during a frame (a boost used, the level's end) is never newer than the journal:
    // it is written again at once, up to the end of this frame (its events are already in).
    SavedGame::SavedListener() = [this] {
        if (m_kept && m_startTaken && LevelInPlay())
            Write(GameManager::Instance()->CurrLevelIndex(), m_frame);
    };
    engine::GameObject* go = scene.Create("LevelJournal");
    go->AddComponent<AppEvents>()->journal = this;
}

void LevelJournal::Stop(const std::string& why) {
    if (!m_kept) return;
    m_kept = false;
    Remove();
    m_events.clear();
    engine::Log("Level journal stopped: " + why);
}

void LevelJournal::Remove() {
    if (!m_written) return;
    m_written = false;
    if (const SavedGame::WriteFolder out; out) engine::Files::RemoveAt(out.Fd(), FILE_NAME);
}

void LevelJournal::Write(int level, long long frame) {
    if (!SavedGame::CanWriteDataFolder() || Path().empty()) return;
    std::string text = std::string(MAGIC) + "\n" + m_session.replay.HeaderText() + m_events +
                       fmt::format("at {} {}\n", frame, level);
    if (text.size() > MAX_FILE_SIZE) {
        Stop("the session is too long to be kept");
        return;
    }
    std::string error;
    const SavedGame::WriteFolder out;
    if (!out) return;
    if (!engine::Files::ReplaceFileAt(out.Fd(), FILE_NAME, text, error, SavedGame::DataFolder())) {
        Stop(error);
        return;
    }
    m_written = true;
    m_lastWrite = m_clock();
}

void LevelJournal::Flush() {
    if (!m_kept || !m_startTaken) return;
    if (!LevelInPlay()) return;
    // The app pauses a level going to the background; the journal says so at this frame, so that
    // its replay pauses where the game did, whichever hears of the background first.
    if (!Pause()->IsPaused()) Pause()->Pause();
    if (!m_wasPaused) m_events += fmt::format("pause {}\n", m_frame);
    m_wasPaused = true;
    Write(GameManager::Instance()->CurrLevelIndex(), m_frame);
}

void LevelJournal::BeforeStep() {
    const long long frame = m_frame++;
    if (!m_kept) return;
    // The player's record as the game loaded it, and the screen, once start-up has read them.
    if (!m_startTaken) {
        ModelManager* model = ModelManager::Instance();
        const engine::Camera* camera = m_scene ? engine::Camera::Main(m_scene) : nullptr;
        if (model && !model->Levels().empty() && camera) {
            m_session.replay.user = model->User();
            const engine::Vec2 size = camera->ScreenSize();
            m_session.replay.width = static_cast<int>(size.x);
            m_session.replay.height = static_cast<int>(size.y);
            m_screen = size;
            m_startTaken = true;
        }
    }
    if (m_startTaken && m_scene) {
        const engine::Camera* camera = engine::Camera::Main(m_scene);
        if (camera && camera->ScreenSize() != *m_screen) {
            Stop(fmt::format("the screen changed size ({}x{} to {}x{})", m_screen->x, m_screen->y,
                             camera->ScreenSize().x, camera->ScreenSize().y));
            return;
        }
    }

    // A pause that no event of the frame before made (the background, a resume) is written down.
    const bool paused = Pause() && Pause()->IsPaused();
    const bool wasPaused = m_wasPaused;
    if (paused && !wasPaused) m_events += fmt::format("pause {}\n", frame);
    m_wasPaused = paused;

    if (m_startTaken) {
        if (!LevelInPlay())
            Remove();
        else if (!m_written || m_clock() - m_lastWrite >= FLUSH_SECONDS || (paused && !wasPaused))
            Write(GameManager::Instance()->CurrLevelIndex(), frame);
    }
    if (!m_kept) return;

    for (const engine::Input::Event& e : engine::Input::FrameEvents()) {
        const ReplayEvent r{frame, e.kind, e.position.x, e.position.y, static_cast<int32_t>(e.key)};
        m_events += Replay::EventLine(r);
    }
}

}  // namespace game
