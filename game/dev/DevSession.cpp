#include "game/dev/DevSession.h"

#include <fmt/format.h>

#include <cmath>
#include <typeinfo>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/dev/StateHash.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"

namespace game {

namespace {

// The session's summary hook: notes the level's end, then hands the summary to the screen that
// was connected before it, if any.
struct SummaryTap {
    DevSession* session;
    std::function<void(const LevelScore&, std::function<void()>)> screen;
    void operator()(const LevelScore& score, std::function<void()> done) const {
        session->SummaryOpened(score, done, static_cast<bool>(screen));
        if (screen) screen(score, std::move(done));
    }
};

// The screens' buttons the player presses to go on, in the order it looks for them.
constexpr const char* SCREEN_BUTTONS[] = {"StartButton", "NormalCoinsButton", "TryAgainButton"};

// The buttons of objects named as in SCREEN_BUTTONS, in tree order, on active objects. Names are
// compared before any component is looked at: this runs on every idle frame, and most of the
// scene's components are of no interest.
void CollectScreenButtons(const engine::GameObject& go, std::vector<engine::Button*>& out) {
    if (!go.ActiveInHierarchy()) return;
    for (const char* name : SCREEN_BUTTONS)
        if (go.Name() == name) {
            if (auto* b = go.GetComponent<engine::Button>()) out.push_back(b);
            break;
        }
    for (const auto& child : go.Children()) CollectScreenButtons(*child, out);
}

std::string JsonFloat(float v) {
    return std::isfinite(v) ? fmt::format("{}", v) : "null";
}

}  // namespace

DevSession::DevSession(Options options) : m_options(options) {
    if (m_options.autoplaySkill)
        m_player = std::make_unique<AutoPlayer>(*m_options.autoplaySkill, m_options.autoplaySeed,
                                                m_options.autoplayInput);
}

DevSession::~DevSession() {
    if (GameManager* game = GameManager::Instance()) {
        if (m_levelChangeListener >= 0) game->OnLevelChange.RemoveListener(m_levelChangeListener);
        if (m_scoreChangeListener >= 0) game->OnScoreChange.RemoveListener(m_scoreChangeListener);
    }
}

void DevSession::Attach(engine::Scene& scene) {
    m_scene = &scene;
    if (GameManager* game = GameManager::Instance()) {
        m_levelChangeListener = game->OnLevelChange.AddListener([this](int) {
            m_levelStartFrame = engine::Time::FrameCount();
            m_wrongBins = 0;
            m_pendingSummaryDone = nullptr;
        });
        // Every scored hit reports the running score; a wrong bin is the one hit that leaves the
        // run of correct hits at 0 (loading a level reports a score too, before it starts).
        m_scoreChangeListener = game->OnScoreChange.AddListener([this](int) {
            GameManager* g = GameManager::Instance();
            const ScoringController* s = g ? g->GetScoringController() : nullptr;
            if (s && g->GetGameStatus() != GameManager::GameStatus::Init && s->CurrGeneralMulti() == 0)
                ++m_wrongBins;
        });
    }
    if (m_player) m_player->SetScreenTapPoint([this] { return ScreenTapPoint(); });
    WrapSummaryHook();
}

void DevSession::WrapSummaryHook() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    auto& hook = game->GetHooks().showSummary;
    // A screen may connect itself during start-up: wrap whatever is there whenever it changed.
    if (hook && hook.target_type() == typeid(SummaryTap)) return;
    hook = SummaryTap{this, std::move(hook)};
}

void DevSession::SummaryOpened(const LevelScore& score, std::function<void()> done, bool hasScreen) {
    GameManager* game = GameManager::Instance();
    LevelResult r;
    r.level = game ? game->CurrLevelIndex() : -1;
    r.score = score;
    if (game && game->CurrLevel()) {
        r.maxScore = game->GetScoringController()->GetMaxScoreLevel(*game->CurrLevel(), r.level);
        r.stars = ScoringController::NumStars(score.TotalScore(), r.maxScore);
    }
    if (game && game->GetScoringController())
        r.itemsLost = game->GetScoringController()->NumOutOfBoundsItems();
    r.wrongBins = m_wrongBins;
    r.frames = engine::Time::FrameCount() - m_levelStartFrame;
    r.stateHash = StateHash::ComputeText();
    m_results.push_back(r);
    if (m_options.lastLevel >= 0 && r.level == m_options.lastLevel) m_done = true;
    if (!hasScreen) m_pendingSummaryDone = std::move(done);
}

std::optional<engine::Vec2> DevSession::ScreenTapPoint() const {
    if (!m_scene) return std::nullopt;
    // While a level runs the play field has the pointer; the screens wait for it only between
    // levels (this is asked on every idle frame, so the scene is not searched during play).
    if (GameManager* game = GameManager::Instance()) {
        const GameManager::GameStatus st = game->GetGameStatus();
        if (st == GameManager::GameStatus::Playing || st == GameManager::GameStatus::ItemsDone)
            return std::nullopt;
    }
    // A screen's button that moves the game on, when a tap there would reach it: start on the
    // splash, take the coins or try again on a summary.
    auto& ui = m_scene->GetSystem<engine::UISystem>();
    engine::Button* best = nullptr;
    size_t bestRank = std::size(SCREEN_BUTTONS);
    std::vector<engine::Button*> buttons;
    for (const auto& root : m_scene->Roots()) CollectScreenButtons(*root, buttons);
    for (engine::Button* b : buttons) {
        if (!b->Interactable()) continue;
        for (size_t rank = 0; rank < bestRank; ++rank)
            if (b->gameObject()->Name() == SCREEN_BUTTONS[rank]) {
                best = b;
                bestRank = rank;
            }
    }
    if (best) {
        if (const auto* rt = best->gameObject()->GetComponent<engine::RectTransform>()) {
            engine::Vec2 c[4];
            rt->ScreenCorners(c);
            const engine::Vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
            if (ui.ButtonAt(centre) == best) return centre;
        }
    }
    if (m_pendingSummaryDone) {
        if (const engine::Camera* cam = m_scene ? engine::Camera::Main(m_scene) : nullptr)
            return cam->ScreenSize() * 0.5f;
        return engine::Vec2{};
    }
    return std::nullopt;
}

void DevSession::BeforeStep(long long frame) {
    if (!m_startUser && ModelManager::Instance() && !ModelManager::Instance()->Levels().empty())
        m_startUser = ModelManager::Instance()->User();
    WrapSummaryHook();

    if (const Replay* replay = m_options.replay) {
        // Only the replay's events reach the game.
        engine::Input::BeginFrame();
        const auto& events = replay->events;
        while (m_nextReplayEvent < events.size() && events[m_nextReplayEvent].frame <= frame) {
            const ReplayEvent& e = events[m_nextReplayEvent++];
            if (e.frame < frame) continue;
            switch (e.kind) {
                case engine::Input::Event::Kind::Down:
                    engine::Input::InjectPointerDown({e.x, e.y});
                    break;
                case engine::Input::Event::Kind::Move:
                    engine::Input::InjectPointerMove({e.x, e.y});
                    break;
                case engine::Input::Event::Kind::Up:
                    engine::Input::InjectPointerUp({e.x, e.y});
                    break;
                case engine::Input::Event::Kind::KeyUp:
                    engine::Input::InjectKeyUp(static_cast<engine::Key>(e.key));
                    break;
                case engine::Input::Event::Kind::Cancel:
                    engine::Input::CancelPointer();
                    break;
            }
        }
    } else if (m_player && m_scene) {
        m_player->Step(*m_scene);
    }

    const auto& events = engine::Input::FrameEvents();
    if (m_options.record)
        for (const engine::Input::Event& e : events)
            m_recorded.push_back({frame, e.kind, e.position.x, e.position.y, static_cast<int32_t>(e.key)});

    // A summary without a screen closes on a tap.
    if (m_pendingSummaryDone) {
        for (const engine::Input::Event& e : events) {
            if (e.kind != engine::Input::Event::Kind::Up) continue;
            std::function<void()> done = std::move(m_pendingSummaryDone);
            m_pendingSummaryDone = nullptr;
            if (done) done();
            break;
        }
    }
}

std::string DevSession::ResultsJson(const std::vector<LevelResult>& results) {
    std::string out = "[";
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        const LevelScore& s = r.score;
        out += fmt::format(
            "{}\n  {{\"level\": {}, \"recycleScore\": {}, \"lotBagScore\": {}, \"saveAllItemsScore\": {}, "
            "\"longestComboScore\": {}, \"perfectGameScore\": {}, \"organicMatter\": {}, \"totalScore\": {}, "
            "\"stars\": {}, \"maxScore\": {}, \"itemsLost\": {}, \"wrongBins\": {}, \"frames\": {}, "
            "\"stateHash\": \"{}\"}}",
            i ? "," : "", r.level, s.RecycleScore(), s.LotBagScore(), s.SaveAllItemsScore(),
            s.LongestComboScore(), s.PerfectGameScore(), JsonFloat(s.OrganicMatter()), s.TotalScore(),
            r.stars, r.maxScore, r.itemsLost, r.wrongBins, r.frames, r.stateHash);
    }
    out += results.empty() ? "]\n" : "\n]\n";
    return out;
}

}  // namespace game
