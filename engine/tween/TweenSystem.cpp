/*
 * Moves each tween of a scene from waiting through running to done. Add stores a record in the
 * list and the id map, and OnTweens advances the records once per frame, using EasedAt for the
 * progress and the action's Apply for the effect. Every ending goes through Kill, which only marks
 * the record; the sweep at the end of OnTweens frees it, so a callback that cancels a tween does
 * not pull its record from under the code running it.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Slack for sums of frame steps that land a hair under a delay's or a run's end (sixty steps of
// 1/60 s add up to slightly less than one second in float).
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

// Held by unique_ptr, so its address stays the same when the list grows; the id map and the
// running loop rely on that.
struct TweenSystem::Record {
    enum class State { Waiting, Running, Done };
    uint64_t id = 0;
    Ref<GameObject> target;
    std::unique_ptr<TweenAction> action;
    TweenOptions options;
    State state = State::Waiting;
    double elapsed = 0;  // while waiting: time since creation; while running: time since start
    long long bornFrame = 0;
};

bool TweenHandle::Active() const {
    GameObject* g = m_target.Get();
    if (!g) return false;
    auto* sys = g->scene().TryGetSystem<TweenSystem>();
    return sys && sys->IsActive(m_id);
}

void TweenHandle::Cancel() const {
    GameObject* g = m_target.Get();
    if (!g) return;
    if (auto* sys = g->scene().TryGetSystem<TweenSystem>()) sys->Cancel(m_id, CancelMode::Stop);
}

TweenSystem::TweenSystem(Scene&) {}
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(GameObject& target, std::unique_ptr<TweenAction> action, float duration) {
    auto r = std::make_unique<Record>();
    r->id = m_nextId++;
    r->target = &target;
    r->action = std::move(action);
    // Negative, infinite and NaN durations become 0, which EasedAt treats as nothing to play.
    r->options.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    r->bornFrame = Time::FrameCount();
    m_byId[r->id] = r.get();
    TweenHandle h(&target, r->id);
    m_records.push_back(std::move(r));
    ++m_live;
    return h;
}

TweenSystem::Record* TweenSystem::Find(uint64_t id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

// A done record may still be in the map until the sweep, so the state is checked as well as the
// id.
TweenOptions* TweenSystem::Options(uint64_t id) {
    Record* r = Find(id);
    return r && r->state != Record::State::Done ? &r->options : nullptr;
}

TweenAction* TweenSystem::Action(uint64_t id) {
    Record* r = Find(id);
    return r && r->state != Record::State::Done ? r->action.get() : nullptr;
}

bool TweenSystem::TargetGone(const Record& r) const {
    const GameObject* g = r.target.Get();
    if (!g || g->IsDestroyed()) return true;
    // The flag tells a tween without a guard from one whose guard has died, as the weak reference
    // is empty in both cases.
    if (r.options.hasGuard) {
        const GameObject* q = r.options.guard.Get();
        if (!q || q->IsDestroyed()) return true;
    }
    return false;
}

// Safe to repeat: the early return makes each record lower the live count only once.
void TweenSystem::Kill(Record& r) {
    if (r.state == Record::State::Done) return;
    r.state = Record::State::Done;
    --m_live;
}

bool TweenSystem::IsActive(uint64_t id) const {
    const Record* r = Find(id);
    return r && r->state != Record::State::Done && !TargetGone(*r);
}

void TweenSystem::Cancel(uint64_t id, CancelMode mode) {
    Record* r = Find(id);
    if (!r || r->state == Record::State::Done) return;
    if (mode == CancelMode::Stop)
        Kill(*r);
    else
        Finish(*r, mode == CancelMode::Complete);
}

size_t TweenSystem::CancelAll(const GameObject& target, CancelMode mode) {
    // Ids first: finishing runs callbacks, which may add or cancel tweens.
    std::vector<uint64_t> ids;
    for (auto& r : m_records)
        if (r->state != Record::State::Done && r->target.Get() == &target) ids.push_back(r->id);
    size_t stopped = 0;
    for (uint64_t id : ids) {
        // Looked up again because an earlier callback may have ended this tween; one ended that
        // way is not counted.
        Record* r = Find(id);
        if (!r || r->state == Record::State::Done) continue;
        Cancel(id, mode);
        ++stopped;
    }
    return stopped;
}

bool TweenSystem::IsTweening(const GameObject& target) const {
    for (auto& r : m_records)
        if (r->state != Record::State::Done && r->target.Get() == &target && !TargetGone(*r)) return true;
    return false;
}

size_t TweenSystem::Count() const {
    return m_live;
}

void TweenSystem::Begin(Record& r, GameObject& target) {
    r.action->Begin(target, r.options.space);
    r.state = Record::State::Running;
}

// Maps run time to eased progress and reports whether the last cycle is over. With a duration of
// 0.5, a run time of 1.2 is cycle 2 at t = 0.4; under PingPong, cycle 2 runs forwards.
float TweenSystem::EasedAt(const Record& r, double runTime, bool& finished) const {
    const TweenOptions& o = r.options;
    const bool endless = o.loop != LoopMode::None && o.cycles < 0;
    // Without a loop the cycle count is ignored, and a count of 0 plays once.
    const long long total = o.loop == LoopMode::None ? 1 : std::max(o.cycles, 1);
    finished = false;
    if (o.duration <= 0.0f) {
        // Nothing to play: finite runs end at once, an endless loop rests on its end value.
        finished = !endless;
        // The last cycle has index total - 1, so two ping-pong cycles end back at 0 and three end
        // at 1.
        const bool backwards = !endless && o.loop == LoopMode::PingPong && (total - 1) % 2 == 1;
        return backwards ? 0.0f : 1.0f;
    }
    const double d = o.duration;
    const long long cycle = static_cast<long long>(std::floor((runTime + TIME_EPSILON) / d));
    if (!endless && cycle >= total) {
        finished = true;
        const bool backwards = o.loop == LoopMode::PingPong && (total - 1) % 2 == 1;
        return backwards ? 0.0f : 1.0f;
    }
    // The slack can start a cycle a hair early, which makes the remainder slightly negative; the
    // clamp brings it to 0.
    const float t = static_cast<float>(std::clamp((runTime - static_cast<double>(cycle) * d) / d, 0.0, 1.0));
    const bool backwards = o.loop == LoopMode::PingPong && cycle % 2 == 1;
    // Progress is mirrored before easing, so the way back retraces the same curve in reverse.
    return EaseValue(o.ease, backwards ? 1.0f - t : t);
}

void TweenSystem::Advance(Record& r, double dt) {
    GameObject& go = *r.target.Get();
    r.elapsed += dt;
    if (r.state == Record::State::Waiting) {
        if (r.elapsed + TIME_EPSILON < r.options.delay) return;
        // Time beyond the delay counts towards the run: a delay of 0.5 reached at 0.52 starts the
        // run at 0.02. The max covers a delay that ended within the slack.
        r.elapsed = std::max(0.0, r.elapsed - static_cast<double>(r.options.delay));
        Begin(r, go);
    }
    bool finished = false;
    const float eased = EasedAt(r, r.elapsed, finished);
    r.action->Apply(go, r.options.space, eased);
    if (r.state != Record::State::Running) return;  // cancelled or finished by its own on-update
    // The on-update callback may have destroyed the target or guard, and then on-complete must not
    // run.
    if (TargetGone(r)) {
        Kill(r);
        return;
    }
    if (!finished) return;
    // Marked done before on-complete, so the callback finds the tween inactive and cannot complete
    // it again.
    Kill(r);
    if (r.options.onComplete) {
        // Moved to a local first, so the call does not run out of the record's own storage.
        auto onComplete = std::move(r.options.onComplete);
        onComplete();
    }
}

// Jumps to the end values at once, skipping any delay or cycles left. An endless loop, which has
// no last cycle, lands on progress 1.
void TweenSystem::Finish(Record& r, bool complete) {
    if (r.state == Record::State::Done) return;
    if (TargetGone(r)) {
        Kill(r);
        return;
    }
    GameObject& go = *r.target.Get();
    // A tween still in its delay has not read its start values, and actions such as a relative
    // rotation need them to work out the end.
    if (r.state == Record::State::Waiting) Begin(r, go);
    const TweenOptions& o = r.options;
    const bool endless = o.loop != LoopMode::None && o.cycles < 0;
    const long long total = o.loop == LoopMode::None ? 1 : std::max(o.cycles, 1);
    const bool backwards = !endless && o.loop == LoopMode::PingPong && (total - 1) % 2 == 1;
    // Done before any callback, so nothing it does can finish this tween a second time.
    Kill(r);
    r.action->Apply(go, o.space, backwards ? 0.0f : 1.0f);
    // Checked again because the on-update inside Apply may have destroyed the object.
    if (complete && !TargetGone(r) && r.options.onComplete) {
        auto onComplete = std::move(r.options.onComplete);
        onComplete();
    }
}

void TweenSystem::OnTweens(Scene&) {
    const double dt = Time::DeltaTime();
    const long long frame = Time::FrameCount();
    // By index: callbacks may append tweens; those are born this frame and wait for the next.
    for (size_t i = 0; i < m_records.size(); ++i) {
        // Refers to the record, not to its slot in the vector, so it survives a callback that
        // appends tweens and makes the vector reallocate.
        Record& r = *m_records[i];
        if (r.state == Record::State::Done || r.bornFrame == frame) continue;
        if (TargetGone(r)) {
            Kill(r);
            continue;
        }
        Advance(r, dt);
    }
    // Removal waits until the loop is over, since erasing earlier would shift the indexes. The map
    // entry goes with its record, leaving no dangling pointer behind.
    std::erase_if(m_records, [this](const std::unique_ptr<Record>& r) {
        if (r->state != Record::State::Done) return false;
        m_byId.erase(r->id);
        return true;
    });
}

void TweenSystem::OnObjectDestroyed(GameObject* go) {
    if (m_live == 0) return;
    // Called while the object still exists, so the weak handles still resolve to it.
    for (auto& r : m_records) {
        if (r->state == Record::State::Done) continue;
        // Uses Kill rather than Finish, so no callback runs for an object on its way out.
        if (r->target.Get() == go || (r->options.hasGuard && r->options.guard.Get() == go)) Kill(*r);
    }
}

}  // namespace engine
