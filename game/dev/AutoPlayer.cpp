#include "game/dev/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/core/Level.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/items/GarbageItemView.h"
#include "game/items/SelectionView.h"
#include "game/items/TutorialController.h"
#include "game/ui/KeyPlay.h"

namespace game {

using engine::Vec2;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

bool OnScreen(const engine::Camera& cam, Vec2 px) {
    const Vec2 size = cam.ScreenSize();
    const float margin = 0.02f * size.x;
    return px.x >= margin && px.y >= margin && px.x <= size.x - margin && px.y <= size.y - margin;
}

}  // namespace

AutoPlayer::AutoPlayer(float skill, uint64_t seed, InputMode mode)
    : m_skill(std::clamp(skill, 0.0f, 1.0f)), m_rng(seed), m_mode(mode) {}

const char* AutoPlayer::ModeName(InputMode mode) {
    switch (mode) {
        case InputMode::Keys:
            return "keys";
        case InputMode::Gamepad:
            return "gamepad";
        case InputMode::Pointer:
            break;
    }
    return "pointer";
}

bool AutoPlayer::ParseMode(const std::string& text, InputMode& out) {
    for (InputMode m : {InputMode::Pointer, InputMode::Keys, InputMode::Gamepad})
        if (text == ModeName(m)) {
            out = m;
            return true;
        }
    return false;
}

void AutoPlayer::BeginKeys(GarbageItemView& item, const Bin& bin) {
    m_item = engine::Ref<GarbageItemView>(&item);
    m_keyBin = bin.BinType();
    m_keysPressed = 0;
    m_frame = 0;
    m_phase = Phase::Keying;
}

void AutoPlayer::StepKeys(engine::Scene& scene) {
    using engine::Input;
    using engine::Key;
    if (++m_frame % KEY_FRAMES != 0) return;
    const bool pad = m_mode == InputMode::Gamepad;
    KeyPlay* keys = nullptr;
    for (KeyPlay* k : scene.FindObjectsOfType<KeyPlay>()) keys = k;
    GarbageItemView* item = m_item.Get();
    GameManager* game = GameManager::Instance();
    // The item went meanwhile (lost, or the level is over), or the keys cannot reach it: give up.
    const int most = 2 * static_cast<int>(game ? game->NumCurrGarbageItemViews() : 0) + 12;
    if (!keys || !keys->Selection() || !item || !SelectionView::Selectable(item) || ++m_keysPressed > most) {
        m_phase = Phase::Waiting;
        return;
    }
    if (keys->Selection()->Selected() != item) {
        // The shorter way round the order, as a person who sees both would go.
        const std::vector<GarbageItemView*> order = SelectionView::InOrder(game->CurrGarbageItemViews());
        const auto find = [&](const GarbageItemView* v) {
            return static_cast<int>(std::find(order.begin(), order.end(), v) - order.begin());
        };
        const int n = static_cast<int>(order.size());
        const int from = find(keys->Selection()->Selected()), to = find(item);
        const bool forward = from >= n || to >= n || (to - from + n) % n <= (from - to + n) % n;
        if (forward)
            Input::InjectKeyUp(pad ? Key::PadRightShoulder : Key::Right);
        else
            Input::InjectKeyUp(pad ? Key::PadLeftShoulder : Key::Left);
        return;
    }
    if (m_keyBin == BinTypes::LotBag) {
        Input::InjectKeyUp(pad ? Key::PadY : KeyPlay::LOT_BAG_KEY);
        m_phase = Phase::Waiting;
        return;
    }
    const std::vector<BinView*>& bins = keys->NumberedBins();
    int index = -1;
    for (size_t i = 0; i < bins.size(); ++i)
        if (bins[i]->GetModel().BinType() == m_keyBin) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) {
        m_phase = Phase::Waiting;
        return;
    }
    if (!pad) {
        Input::InjectKeyUp(KeyPlay::BinKey(index));
        m_phase = Phase::Waiting;
    } else if (keys->AimedBin() != index) {
        Input::InjectKeyUp(keys->AimedBin() < index ? Key::PadRight : Key::PadLeft);
    } else {
        Input::InjectKeyUp(Key::PadA);
        m_phase = Phase::Waiting;
    }
}

Vec2 AutoPlayer::ToScreen(engine::Scene& scene, Vec2 world) const {
    const engine::Camera* cam = engine::Camera::Main(&scene);
    return cam ? cam->WorldToScreenPoint(world) : world;
}

int AutoPlayer::ReactionFrames() {
    const float reaction = SLOWEST_REACTION + (FASTEST_REACTION - SLOWEST_REACTION) * m_skill;
    // A person is never exactly as quick twice: from three quarters to one and a quarter.
    const float jitter = 0.75f + 0.5f * Chance();
    return std::max(1, static_cast<int>(std::lround(reaction * jitter / FRAME)));
}

const Bin* AutoPlayer::ChooseBin(BinTypes itemType, bool wrong) {
    const Level* level = GameManager::Instance() ? GameManager::Instance()->CurrLevel() : nullptr;
    if (!level) return nullptr;
    std::vector<const Bin*> right, others;
    for (const Bin& b : level->Bins()) (b.BinType() == itemType ? right : others).push_back(&b);
    if (wrong && !others.empty())
        return others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(m_rng)];
    return right.empty() ? nullptr : right.front();
}

std::optional<Vec2> AutoPlayer::NoTouchPoint(engine::Scene& scene, Vec2 at,
                                             const std::vector<GarbageItemView*>& live,
                                             bool clearOfButtons) const {
    const engine::Camera* cam = engine::Camera::Main(&scene);
    if (!cam) return std::nullopt;
    const engine::UISystem* ui = clearOfButtons ? &scene.GetSystem<engine::UISystem>() : nullptr;
    for (int k = 0; k < 8; ++k) {
        const Vec2 p = at + Vec2{NO_TOUCH_CLEARANCE, 0}.Rotated(45.0f * static_cast<float>(k));
        const Vec2 px = cam->WorldToScreenPoint(p);
        bool clear = OnScreen(*cam, px);
        for (GarbageItemView* v : live)
            if (v && (v->transform().LocalPosition() - p).Length() < NO_TOUCH_CLEARANCE) clear = false;
        // A press on a screen button goes to the button, not to the play field.
        if (clear && ui && ui->ButtonAt(px)) clear = false;
        if (clear) return p;
    }
    return std::nullopt;
}

void AutoPlayer::StartMove(engine::Scene& scene) {
    GameManager* game = GameManager::Instance();
    const engine::Camera* cam = engine::Camera::Main(&scene);
    if (!game || !cam || game->GetGameStatus() == GameManager::GameStatus::Init) return;

    // The items a finger can reach: riding a belt, and on the screen.
    std::vector<GarbageItemView*> reachable;
    const std::vector<GarbageItemView*> live = game->CurrGarbageItemViews();
    for (GarbageItemView* v : live)
        if (v && v->GetItemStatus() == GarbageItemView::ItemStatus::OnBelt &&
            OnScreen(*cam, cam->WorldToScreenPoint(v->transform().LocalPosition())))
            reachable.push_back(v);
    if (reachable.empty()) return;

    const TutorialController* tutorial = TutorialController::Instance();
    if (tutorial && tutorial->IsInTutorial()) {
        StartLesson(scene, *tutorial, *reachable.front(), live);
        return;
    }

    const float err = 1.0f - m_skill;
    // The oldest item is the next to leave the field; a less careful player takes any.
    GarbageItemView* item = reachable.front();
    if (Chance() < err * 0.3f)
        item = reachable[std::uniform_int_distribution<size_t>(0, reachable.size() - 1)(m_rng)];
    const bool wrongBin = Chance() < err * 0.25f;
    const Bin* bin = ChooseBin(item->GetBinType(), wrongBin);
    if (!bin) return;

    if (m_mode != InputMode::Pointer) {
        BeginKeys(*item, *bin);
        return;
    }

    const Vec2 at = item->transform().LocalPosition();
    const Vec2 aim = GarbageItemView::AimPoint(*bin);

    // A flick is quicker than a drag; an item already close to its bin is dragged (a throw that
    // starts that close does not go ahead).
    const bool flick = (aim - at).Length() > MIN_FLICK_DISTANCE && Chance() < 0.5f + 0.4f * m_skill;
    if (flick) {
        Vec2 from = at;
        // Now and then the press lands away from every item: the oldest item in play is thrown.
        if (Chance() < err * 0.2f) from = NoTouchPoint(scene, at, live, false).value_or(at);
        BeginFlick(scene, *item, from, aim - at);
    } else {
        BeginDrag(scene, *item, *bin);
    }
}

void AutoPlayer::StartLesson(engine::Scene& scene, const TutorialController& tutorial, GarbageItemView& item,
                             const std::vector<GarbageItemView*>& live) {
    // The tutorial is played as its instructions say, one lesson at a time, without the errors of
    // free play: the item goes to its own bin.
    const Bin* bin = ChooseBin(item.GetBinType(), false);
    if (!bin) return;
    const Vec2 at = item.transform().LocalPosition();
    const Vec2 aim = GarbageItemView::AimPoint(*bin);
    if (m_mode != InputMode::Pointer) {
        // The keys carry the item in while dragging is taught, and throw it in the other lessons,
        // from far enough away for a throw (nearer, they would carry it, which those refuse).
        if (tutorial.Phase() == TutorialController::TutorialPhase::Drag ||
            (aim - at).Length() > MIN_FLICK_DISTANCE)
            BeginKeys(item, *bin);
        return;
    }
    switch (tutorial.Phase()) {
        case TutorialController::TutorialPhase::Drag:
            BeginDrag(scene, item, *bin);
            return;
        case TutorialController::TutorialPhase::Swipe:
            // Too close to its bin for a throw: wait for the next item rather than drag this one.
            if ((aim - at).Length() > MIN_FLICK_DISTANCE) BeginFlick(scene, item, at, aim - at);
            return;
        case TutorialController::TutorialPhase::NoTouchSwipe:
            if ((aim - at).Length() <= MIN_FLICK_DISTANCE) return;
            // The swipe starts on the play field away from the item and from every button.
            if (const std::optional<Vec2> from = NoTouchPoint(scene, at, live, true))
                BeginFlick(scene, item, *from, aim - at);
            return;
    }
}

void AutoPlayer::BeginDrag(engine::Scene& scene, GarbageItemView& item, const Bin& bin) {
    m_item = engine::Ref<GarbageItemView>(&item);
    m_frame = 0;
    m_from = item.transform().LocalPosition();
    m_to = bin.BinCenter();
    m_moveFrames = static_cast<int>(
        std::lround(SLOWEST_DRAG_FRAMES + (FASTEST_DRAG_FRAMES - SLOWEST_DRAG_FRAMES) * m_skill));
    m_phase = Phase::Dragging;
    engine::Input::InjectPointerDown(ToScreen(scene, m_from));
}

void AutoPlayer::BeginFlick(engine::Scene& scene, GarbageItemView& item, Vec2 from, Vec2 towards) {
    const engine::Camera* cam = engine::Camera::Main(&scene);
    if (!cam) return;
    m_item = engine::Ref<GarbageItemView>(&item);
    m_frame = 0;
    const float length = FLICK_LENGTH * cam->ScreenSize().x / cam->PixelsPerUnit();
    m_from = from;
    m_to = m_from + towards / towards.Length() * length;
    m_moveFrames = FLICK_FRAMES;
    m_phase = Phase::Flicking;
    engine::Input::InjectPointerDown(ToScreen(scene, m_from));
}

void AutoPlayer::Step(engine::Scene& scene) {
    switch (m_phase) {
        case Phase::Waiting: {
            if (m_wait > 0) {
                --m_wait;
                return;
            }
            // Between levels it looks at the screen a few times a second, not every frame.
            if (m_screenTapPoint && ++m_glance % GLANCE_FRAMES == 0 && m_screenTapPoint()) {
                // By keys the screen's button is Enter (a controller's A).
                m_phase = Phase::Tapping;
                m_frame = 0;
                return;
            }
            StartMove(scene);
            if (m_phase == Phase::Waiting) return;  // nothing to do yet: look again next frame
            // Sometimes the next move comes late: items pile up and the oldest may be lost.
            m_wait = ReactionFrames();
            if (Chance() < (1.0f - m_skill) * 0.2f) m_wait *= 4;
            return;
        }
        case Phase::Tapping: {
            ++m_frame;
            const int readFrames = static_cast<int>(SCREEN_READ_TIME / FRAME);
            if (m_frame < readFrames) return;
            const std::optional<Vec2> p = m_screenTapPoint ? m_screenTapPoint() : std::nullopt;
            if (!p) {
                m_phase = Phase::Waiting;
                return;
            }
            if (m_mode != InputMode::Pointer) {
                engine::Input::InjectKeyUp(m_mode == InputMode::Gamepad ? engine::Key::PadA
                                                                        : engine::Key::Return);
                m_phase = Phase::Waiting;
                m_wait = ReactionFrames();
            } else if (m_frame == readFrames) {
                engine::Input::InjectPointerDown(*p);
            } else {
                engine::Input::InjectPointerUp(*p);
                m_phase = Phase::Waiting;
                m_wait = ReactionFrames();
            }
            return;
        }
        case Phase::Keying:
            StepKeys(scene);
            return;
        case Phase::Dragging:
        case Phase::Flicking: {
            ++m_frame;
            const float t = std::min(1.0f, static_cast<float>(m_frame) / static_cast<float>(m_moveFrames));
            const Vec2 p = ToScreen(scene, Vec2::Lerp(m_from, m_to, t));
            // Let go at the end of the move, or at once when the held item is gone (a boost threw it,
            // the level was replaced).
            GarbageItemView* item = m_item.Get();
            const bool held = item && item->GetItemStatus() == GarbageItemView::ItemStatus::Dragging;
            if (m_frame >= m_moveFrames || (!held && m_phase == Phase::Dragging && m_frame > 1)) {
                engine::Input::InjectPointerUp(p);
                m_phase = Phase::Waiting;
            } else {
                engine::Input::InjectPointerMove(p);
            }
            return;
        }
    }
}

}  // namespace game
