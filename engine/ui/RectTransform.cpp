/*
 * Resolves a UI rectangle against its ancestors. Size and LocalRect give the box around the pivot,
 * LocalToParent places it on the parent's box, and LocalToCanvas chains those maps up to the
 * nearest canvas. The screen queries put the canvas matrix on top. Results are worked out anew on
 * each call, so a moved or resized ancestor shows at once.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectOf(const GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::AnchoredPosition() const {
    return transform().LocalPosition();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    transform().SetLocalPosition(p);
}

// Recurses up through parents that fill theirs. With a parent of 800x600, a delta of (-40, -20)
// gives 760x580.
Vec2 RectTransform::Size() const {
    if (!m_fillParent) return m_size;
    const RectTransform* parent = RectOf(gameObject()->Parent());
    const Vec2 base = parent ? parent->Size() : Vec2{};
    return base + m_size;
}

Rect RectTransform::LocalRect() const {
    const Vec2 s = Size();
    return {-m_pivot.x * s.x, -m_pivot.y * s.y, s.x, s.y};
}

Affine RectTransform::LocalToParent() const {
    const Transform& t = transform();
    Vec2 origin{};
    if (const RectTransform* parent = RectOf(gameObject()->Parent())) {
        const Rect pr = parent->LocalRect();
        if (m_fillParent) {
            // Centred on the parent, this rectangle's pivot where a centred rectangle would put it.
            const Vec2 s = Size();
            // The anchor plays no part here. With pivot (0, 0) and size 100x50 the origin lies 50
            // left of and 25 below the parent's centre.
            origin = pr.Center() + Vec2{(m_pivot.x - 0.5f) * s.x, (m_pivot.y - 0.5f) * s.y};
        } else {
            origin = {pr.x + m_anchor.x * pr.w, pr.y + m_anchor.y * pr.h};
        }
    }
    return Affine::TRS(origin + t.LocalPosition(), t.LocalRotation(), t.LocalScale());
}

Affine RectTransform::LocalToCanvas() const {
    Affine m;  // identity
    const GameObject* go = gameObject();
    while (go) {
        if (go->MayHold(CANVAS) && go->GetComponent<Canvas>()) {
            // The canvas object's own space is canvas space.
            return m;
        }
        const RectTransform* rect = RectOf(go);
        const Transform& t = go->transform();
        const Affine local =
            rect ? rect->LocalToParent() : Affine::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        // The ancestor's map goes on the left, so a point passes through the child's map first.
        m = local * m;
        go = go->Parent();
    }
    return m;
}

Canvas* RectTransform::GetCanvas() const {
    for (const GameObject* go = gameObject(); go; go = go->Parent())
        if (go->MayHold(CANVAS))
            if (Canvas* c = go->GetComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::ScreenCorners(Vec2 out[4]) const {
    const Rect r = LocalRect();
    const Canvas* canvas = GetCanvas();
    const Affine toCanvas = LocalToCanvas();
    const Affine toScreen = canvas ? canvas->CanvasToScreenMatrix() * toCanvas : toCanvas;
    out[0] = toScreen.Apply({r.x, r.y + r.h});
    out[1] = toScreen.Apply({r.x + r.w, r.y + r.h});
    out[2] = toScreen.Apply({r.x + r.w, r.y});
    out[3] = toScreen.Apply({r.x, r.y});
}

bool RectTransform::ContainsScreenPoint(Vec2 px) const {
    const Canvas* canvas = GetCanvas();
    const Affine toCanvas = LocalToCanvas();
    // The determinant is the area scale; near zero the matrix has no usable inverse for the step
    // below.
    const Affine toScreen = canvas ? canvas->CanvasToScreenMatrix() * toCanvas : toCanvas;
    // A rectangle scaled to nothing holds no point.
    if (std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c) < 1e-12f) return false;
    // Taking the point back into local space lets a plain box test serve rotated rectangles too.
    return LocalRect().Contains(toScreen.Inverse().Apply(px));
}

}  // namespace engine
