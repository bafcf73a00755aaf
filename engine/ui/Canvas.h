#pragma once
// The root of a UI tree. Canvas space has its origin at the screen centre, y up, in canvas units;
// the scale factor (screen pixels per canvas unit) fits the reference resolution to the screen:
//   factor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match)
// so match 0 fits the width, 1 the height, and values between blend the two in log space.
//
// The canvas draws itself as part of the UI layer of the render system (after the world): its
// objects in hierarchy order (an object before its children, children in sibling order), so later
// objects are drawn on top. A canvas under another canvas draws its own subtree. Canvases draw in
// sorting order, then in the order they were created (the scene's UISystem keeps them). The canvas object
// carries a RectTransform the size of the screen in canvas units; keep its Transform at the
// origin with scale 1 (canvas space does not move with it).
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Renderer;
class RectTransform;

class Canvas : public Component {
  public:
    Canvas() { m_kinds |= CANVAS; }
    ~Canvas() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A new screen size: the canvas's rectangle follows at once.
    void OnAppEvent(AppEvent event) override;

    Vec2 ReferenceResolution() const { return m_reference; }
    void SetReferenceResolution(Vec2 r) {
        m_reference = r;
        FitToScreen();
    }
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float m) {
        m_match = Mathf::Clamp01(m);
        FitToScreen();
    }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);

    // Pixels per canvas unit on the current screen.
    float ScaleFactor() const { return ScaleFactorFor(ScreenSize()); }
    float ScaleFactorFor(Vec2 screenPx) const;
    // The screen in canvas units.
    Vec2 Size() const;

    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPx) const;
    // Canvas space -> screen pixels as an affine map.
    Affine CanvasToScreenMatrix() const;

    // Sizes the canvas object's rectangle to the screen in canvas units (drawing and pointer
    // routing call this, so a new screen size is followed at once).
    void FitToScreen();

    // Draws the tree now (the render-system layer calls this).
    void Draw(Renderer& r);

    // The screen size in pixels the canvas works with: its scene's (RenderSystem::ScreenSize:
    // the size the scene was given, else its renderer's, else the reference resolution of
    // 1080 x 1920).
    Vec2 ScreenSize() const;

    // Order of waking in its scene, for ties in sorting order.
    unsigned long long CreationIndex() const { return m_creationIndex; }

    // The canvas's objects in drawing order (pre-order, active objects only, nested canvases
    // left out), with the product of the canvas-group alphas above each; for drawing and for
    // pointer routing.
    struct DrawItem {
        GameObject* object;
        float alpha;
    };
    void CollectDrawOrder(std::vector<DrawItem>& out) const;

  private:
    void RegisterLayer();
    void UnregisterLayer();

    Vec2 m_reference{1080, 1920};
    float m_match = 0;
    int m_sortingOrder = 0;
    bool m_registered = false;
    std::vector<DrawItem> m_drawScratch;
    unsigned long long m_creationIndex = 0;
    RectTransform* m_rect = nullptr;
};

}  // namespace engine
