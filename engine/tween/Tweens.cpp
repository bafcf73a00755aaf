/*
 * Supplies the actions that tweens play and the functions that start them. Each starter builds an
 * action and passes it through Start, which adds it to the system of the object's scene and wraps
 * the handle in a typed builder. The system later calls Begin, where actions that depend on the
 * object's present state read it, and then Apply, which works out the value, writes it where there
 * is something to write, and hands it to on-update.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/tween/CurvePath.h"

namespace engine {

namespace {

// These overloads let Blend pick the right interpolation by type. Blend deals with both ends
// itself, so they only see t strictly between 0 and 1.
float LerpValue(float a, float b, float t) {
    return Mathf::LerpUnclamped(a, b, t);
}
Vec2 LerpValue(Vec2 a, Vec2 b, float t) {
    return Vec2::Lerp(a, b, t);
}
Color LerpValue(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}
// Blend of two values that is exactly `from` at 0 and exactly `to` at 1 (a float blend at 1
// can miss `to` by a rounding step, and a tween must land on its end value).
template <typename V>
V Blend(V from, V to, float t) {
    return t >= 1.0f ? to : (t <= 0.0f ? from : LerpValue(from, to, t));
}

Vec2 PositionIn(const Transform& t, Space space) {
    return space == Space::World ? t.Position() : t.LocalPosition();
}
void SetPositionIn(Transform& t, Space space, Vec2 p) {
    if (space == Space::World)
        t.SetPosition(p);
    else
        t.SetLocalPosition(p);
}

// The start is read in Begin, not in the constructor, so a delayed move leaves from where the
// object is by then. Begin runs once, so every loop cycle reuses the same start.
class MoveAction final : public TypedTweenAction<Vec2> {
  public:
    explicit MoveAction(Vec2 to) : m_to(to) {}
    void Begin(GameObject& go, Space space) override { m_from = PositionIn(go.transform(), space); }
    void Apply(GameObject& go, Space space, float eased) override {
        const Vec2 p = Blend(m_from, m_to, eased);
        SetPositionIn(go.transform(), space, p);
        // Called last because the callback may destroy the object; nothing after it touches the
        // object.
        if (onUpdate) onUpdate(p);
    }

  private:
    Vec2 m_to, m_from;
};

// Ignores where the object stands: the first Apply puts it on the path, so a path meant to start
// at the object must include its position.
class PathAction final : public TypedTweenAction<Vec2> {
  public:
    explicit PathAction(std::vector<Vec2> points) : m_path(std::move(points)) {}
    void Begin(GameObject&, Space) override {}
    void Apply(GameObject& go, Space space, float eased) override {
        if (m_path.Points().empty()) return;  // nowhere to go
        // Eased progress is a share of the path's length, so the ease shapes speed along the
        // curve, however the points are spaced.
        const Vec2 p = m_path.At(eased);
        SetPositionIn(go.transform(), space, p);
        if (onUpdate) onUpdate(p);
    }

  private:
    CurvePath m_path;
};

class ScaleAction final : public TypedTweenAction<Vec2> {
  public:
    explicit ScaleAction(Vec2 to) : m_to(to) {}
    void Begin(GameObject& go, Space space) override {
        // Read in the same space that Set writes, or the first step would jump under a scaled
        // parent.
        m_from = space == Space::World ? go.transform().LossyScale() : go.transform().LocalScale();
    }
    void Apply(GameObject& go, Space space, float eased) override {
        const Vec2 s = Blend(m_from, m_to, eased);
        Set(go, space, s);
        if (onUpdate) onUpdate(s);
    }
    static void Set(GameObject& go, Space space, Vec2 s) {
        if (space == Space::World)
            go.transform().SetLossyScale(s);
        else
            go.transform().SetLocalScale(s);
    }

  private:
    Vec2 m_to, m_from;
};

// Swings the scale around its starting value by up to a part of the amount, and ends where it
// began.
class PunchScaleAction final : public TypedTweenAction<Vec2> {
  public:
    explicit PunchScaleAction(Vec2 amount) : m_amount(amount) {}
    void Begin(GameObject& go, Space space) override {
        m_from = space == Space::World ? go.transform().LossyScale() : go.transform().LocalScale();
    }
    void Apply(GameObject& go, Space space, float eased) override {
        // PunchCurve is 0 at both ends, so the last Apply restores the start scale. In between, a
        // start of 1 and an amount of 0.2 give about 1.087 at progress 0.1.
        const Vec2 s = m_from + m_amount * Tweens::PunchCurve(eased);
        ScaleAction::Set(go, space, s);
        if (onUpdate) onUpdate(s);
    }

  private:
    Vec2 m_amount, m_from;
};

class RotateByAction final : public TypedTweenAction<float> {
  public:
    explicit RotateByAction(float by) : m_by(by) {}
    void Begin(GameObject& go, Space space) override {
        m_from = space == Space::World ? go.transform().Rotation() : go.transform().LocalRotation();
    }
    void Apply(GameObject& go, Space space, float eased) override {
        // The angle is not wrapped or shortened, so several turns work: from 90 by 720, half way
        // is 450, and on-update gets that figure.
        const float a = m_from + m_by * eased;
        if (space == Space::World)
            go.transform().SetRotation(a);
        else
            go.transform().SetLocalRotation(a);
        if (onUpdate) onUpdate(a);
    }

  private:
    float m_by, m_from = 0;
};

// Writes nothing to the object, which only decides how long the tween lives; the value reaches the
// caller through on-update alone.
template <typename V>
class ValueAction final : public TypedTweenAction<V> {
  public:
    ValueAction(V from, V to) : m_from(from), m_to(to) {}
    void Begin(GameObject&, Space) override {}
    void Apply(GameObject&, Space, float eased) override {
        const V v = Blend(m_from, m_to, eased);
        // The this-> is required because onUpdate belongs to a base class that depends on V.
        if (this->onUpdate) this->onUpdate(v);
    }

  private:
    V m_from, m_to;
};

// Callers name V, which sets the type of the builder, while A is deduced from the action.
template <typename V, typename A>
Tween<V> Start(GameObject& go, std::unique_ptr<A> action, float duration) {
    return Tween<V>(TweenSystem::Of(go).Add(go, std::move(action), duration));
}

}  // namespace

namespace Tweens {

Tween<Vec2> Move(GameObject& go, Vec2 to, float duration) {
    return Start<Vec2>(go, std::make_unique<MoveAction>(to), duration);
}

Tween<Vec2> MovePath(GameObject& go, std::vector<Vec2> points, float duration) {
    return Start<Vec2>(go, std::make_unique<PathAction>(std::move(points)), duration);
}

Tween<Vec2> Scale(GameObject& go, Vec2 to, float duration) {
    return Start<Vec2>(go, std::make_unique<ScaleAction>(to), duration);
}

Tween<Vec2> Scale(GameObject& go, float to, float duration) {
    return Scale(go, Vec2{to, to}, duration);
}

Tween<float> RotateBy(GameObject& go, float degrees, float duration) {
    return Start<float>(go, std::make_unique<RotateByAction>(degrees), duration);
}

Tween<Vec2> PunchScale(GameObject& go, Vec2 amount, float duration) {
    return Start<Vec2>(go, std::make_unique<PunchScaleAction>(amount), duration);
}

Tween<float> Value(GameObject& go, float from, float to, float duration) {
    return Start<float>(go, std::make_unique<ValueAction<float>>(from, to), duration);
}

Tween<Vec2> Value(GameObject& go, Vec2 from, Vec2 to, float duration) {
    return Start<Vec2>(go, std::make_unique<ValueAction<Vec2>>(from, to), duration);
}

Tween<Color> Value(GameObject& go, Color from, Color to, float duration) {
    return Start<Color>(go, std::make_unique<ValueAction<Color>>(from, to), duration);
}

size_t Cancel(GameObject& go, CancelMode mode) {
    // A scene without a tween system has no tweens to stop, so the answer is 0 and no system is
    // needed.
    auto* sys = go.scene().TryGetSystem<TweenSystem>();
    return sys ? sys->CancelAll(go, mode) : 0;
}

bool IsTweening(const GameObject& go) {
    auto* sys = go.scene().TryGetSystem<TweenSystem>();
    return sys && sys->IsTweening(go);
}

float PunchCurve(float t) {
    // Also catches NaN. The formula alone would leave about 0.0008 at t = 1, so the end is forced
    // to 0.
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    // A damped swing: the amplitude halves every tenth of the run, one swing per 0.3 of it.
    constexpr float PERIOD = 0.3f;
    // The first peak comes near t = 0.07 at roughly 0.6, so a punch never reaches its full amount.
    return std::exp2(-10.0f * t) * std::sin(t * 2.0f * PI / PERIOD);
}

}  // namespace Tweens

}  // namespace engine
