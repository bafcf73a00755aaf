#pragma once
// The rectangle of a UI object, in canvas units (y up).
//
// The anchored position IS the object's Transform local position: AnchoredPosition() reads it and
// SetAnchoredPosition() writes it, so a tween that moves the Transform moves the UI object, and
// the Transform's rotation and scale turn and scale the rectangle about its pivot.
//
// The anchored position is measured from the anchor point of the parent's rectangle (its centre
// unless SetAnchor says otherwise) to this rectangle's pivot. A parent without a RectTransform
// counts as a rectangle of size zero whose pivot is its origin. A rectangle that fills its
// parent takes the parent's size (plus the size delta set with SetSize) and sits on its centre.
//
// With centre anchors and centre pivots all the way up, and the canvas object left at the
// origin with scale 1, Transform::Position() is the canvas-space position of the pivot, so
// world-space tweens work in canvas units too.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    RectTransform() = default;
    explicit RectTransform(Vec2 size) : m_size(size) {}

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Width and height (a fill-parent rectangle: the amount added to the parent's size).
    Vec2 SizeDelta() const { return m_size; }
    void SetSize(Vec2 s) { m_size = s; }
    // The actual width and height in canvas units, fill-parent resolved.
    Vec2 Size() const;
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 p) { m_pivot = p; }
    // Point of the parent's rectangle the anchored position is measured from, 0..1 of its size
    // ((0.5, 0.5) = centre, (0.5, 1) = middle of the top edge).
    Vec2 Anchor() const { return m_anchor; }
    void SetAnchor(Vec2 a) { m_anchor = a; }
    bool FillParent() const { return m_fillParent; }
    void SetFillParent(bool f) { m_fillParent = f; }

    // The rectangle in this object's own space (origin at the pivot, before rotation and scale).
    Rect LocalRect() const;
    // Where this object's origin (its pivot) sits in the parent's space, as an affine map from
    // this object's space to the parent's: translate(anchor point + anchored position) * R * S.
    Affine LocalToParent() const;
    // From this object's space to the space of the canvas it is under (canvas units, origin at
    // the screen centre, y up). Without a canvas, the top of the chain is taken as canvas space.
    Affine LocalToCanvas() const;
    // The pivot in canvas space.
    Vec2 CanvasPosition() const { return LocalToCanvas().Apply({0, 0}); }
    // Corners TL, TR, BR, BL in screen pixels (y down).
    void ScreenCorners(Vec2 out[4]) const;
    // Whether a screen point (pixels, y down) falls inside the rectangle (rotation and scale
    // included).
    bool ContainsScreenPoint(Vec2 screenPx) const;

    // The canvas this object is drawn by (the nearest Canvas up the chain), or nullptr.
    Canvas* GetCanvas() const;

  private:
    Vec2 m_size{100, 100};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchor{0.5f, 0.5f};
    bool m_fillParent = false;
};

// The rectangle of an object, or nullptr when it has none.
RectTransform* RectOf(const GameObject* go);

}  // namespace engine
