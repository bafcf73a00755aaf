/*
 * Ties a UI tree to the screen: it derives a scale factor from the screen size, keeps the root
 * rectangle at the matching size and draws the tree's graphics. Enabling the component adds it to
 * the scene's UISystem, and disabling or destroying it takes it out. Draw refits the rectangle,
 * flattens the hierarchy into a list of objects with their inherited alpha, then renders that list
 * in order through one canvas-to-pixel matrix.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

Canvas::~Canvas() = default;

void Canvas::Awake() {
    m_creationIndex = scene().GetSystem<UISystem>().NextCanvasIndex();
    m_rect = gameObject()->GetComponent<RectTransform>();
    if (!m_rect) m_rect = gameObject()->AddComponent<RectTransform>();
    FitToScreen();
}

void Canvas::OnEnable() {
    RegisterLayer();
}

void Canvas::OnDisable() {
    UnregisterLayer();
}

void Canvas::OnDestroy() {
    UnregisterLayer();
}

void Canvas::OnAppEvent(AppEvent event) {
    if (event == AppEvent::ScreenSizeChanged) FitToScreen();
}

void Canvas::SetSortingOrder(int order) {
    m_sortingOrder = order;
}

void Canvas::RegisterLayer() {
    if (m_registered) return;
    scene().GetSystem<UISystem>().AddCanvas(this);
    m_registered = true;
}

void Canvas::UnregisterLayer() {
    // Disable and destroy both end here; the flag lets only the first of them remove the canvas.
    if (!m_registered) return;
    if (UISystem* ui = scene().TryGetSystem<UISystem>()) ui->RemoveCanvas(this);
    m_registered = false;
}

void Canvas::FitToScreen() {
    // The setters can run before Awake has found the rectangle; Awake then fits it itself.
    if (!m_rect) return;
    m_rect->SetFillParent(false);
    m_rect->SetSize(Size());
}

Vec2 Canvas::ScreenSize() const {
    return scene().GetSystem<RenderSystem>().ScreenSize();
}

float Canvas::ScaleFactorFor(Vec2 screenPx) const {
    // A size of zero or less would break the logarithms here and the division in Size().
    if (screenPx.x <= 0 || screenPx.y <= 0 || m_reference.x <= 0 || m_reference.y <= 0) return 1;
    const float lw = std::log2(screenPx.x / m_reference.x);
    const float lh = std::log2(screenPx.y / m_reference.y);
    // With reference 1080 x 1920, screen 2160 x 1920 and match 0.5, the logs are 1 and 0, so the
    // factor is 2^0.5, about 1.41.
    return std::exp2(Mathf::LerpUnclamped(lw, lh, m_match));
}

Vec2 Canvas::Size() const {
    const Vec2 screen = ScreenSize();
    const float f = ScaleFactorFor(screen);
    return {screen.x / f, screen.y / f};
}

Affine Canvas::CanvasToScreenMatrix() const {
    const Vec2 screen = ScreenSize();
    const float f = ScaleFactorFor(screen);
    // The negative y scale turns y-up into pixel rows counted downwards: on a 1080 x 1920 screen
    // at factor 1, (100, 200) lands on (640, 760).
    return {f, 0, 0, -f, screen.x * 0.5f, screen.y * 0.5f};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    return CanvasToScreenMatrix().Apply(p);
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) const {
    return CanvasToScreenMatrix().Inverse().Apply(px);
}

namespace {

void Collect(GameObject* go, float alpha, bool isRoot, std::vector<Canvas::DrawItem>& out) {
    if (!go->ActiveSelf() || go->IsDestroyed()) return;
    // Only objects that ever held a canvas or a group are asked for them.
    if (!isRoot && go->MayHold(Component::CANVAS))
        if (Canvas* nested = go->GetComponent<Canvas>(); nested && nested->Enabled()) return;
    if (go->MayHold(Component::CANVAS_GROUP))
        if (CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->Alpha();
    out.push_back({go, alpha});
    for (const auto& ch : go->Children()) Collect(ch.get(), alpha, false, out);
}

}  // namespace

void Canvas::CollectDrawOrder(std::vector<DrawItem>& out) const {
    out.clear();
    GameObject* go = gameObject();
    if (!go || !go->ActiveInHierarchy()) return;
    // Groups above the canvas object count too.
    Collect(go, CanvasGroup::AlphaOf(go->Parent()), true, out);
}

void Canvas::Draw(Renderer& r) {
    FitToScreen();
    CollectDrawOrder(m_drawScratch);
    const Affine toScreen = CanvasToScreenMatrix();
    const float scale = ScaleFactor();
    for (const DrawItem& item : m_drawScratch) {
        if (item.alpha <= 0 || !item.object->MayHold(GRAPHIC)) continue;
        RectTransform* rect = RectOf(item.object);
        if (!rect) continue;
        Affine m;
        bool haveMatrix = false;
        for (const auto& c : item.object->Components()) {
            if (!(c->Kinds() & GRAPHIC)) continue;
            auto* g = static_cast<Graphic*>(c.get());  // only graphics are of that kind
            if (!g->IsActiveAndEnabled()) continue;
            // The matrix is worked out at the first active graphic and shared by the object's
            // others.
            if (!haveMatrix) {
                m = toScreen * rect->LocalToCanvas();
                haveMatrix = true;
            }
            g->Render(r, m, item.alpha, scale);
        }
    }
}

}  // namespace engine
