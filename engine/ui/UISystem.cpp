/*
 * Draws a scene's canvases in order and turns the frame's pointer events into button clicks or
 * surface callbacks. Canvases and surfaces are kept in lists of raw pointers, so the destruction
 * hooks have to take them out before they dangle. A press is routed once, on the way down, and
 * m_press remembers where it went. The matching release or cancel follows that choice whatever
 * lies under the pointer by then, though a click also needs the release to land on the pressed
 * button.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The layer's callback captures this, so the system must stay at its address for as long as the
// layer can be drawn.
UISystem::UISystem(Scene& scene) {
    m_layerId = scene.GetSystem<RenderSystem>().AddLayer(0, [this](Renderer& r) { Draw(r); });
}

// The layer goes with the render system: both live exactly as long as the scene.
UISystem::~UISystem() = default;

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(m_canvases.begin(), m_canvases.end(), c) == m_canvases.end()) m_canvases.push_back(c);
}

void UISystem::RemoveCanvas(Canvas* c) {
    std::erase(m_canvases, c);
}

// The casts find the derived type only while that part of the object still exists, so this has to
// be called before the component's destructor has run down to its base.
void UISystem::OnComponentDestroyed(Component* c) {
    if (auto* canvas = dynamic_cast<Canvas*>(c)) RemoveCanvas(canvas);
    if (auto* surface = dynamic_cast<PointerSurface*>(c)) std::erase(m_surfaces, surface);
}

void UISystem::AddSurface(PointerSurface* s) {
    if (std::find(m_surfaces.begin(), m_surfaces.end(), s) == m_surfaces.end()) m_surfaces.push_back(s);
}

std::vector<PointerSurface*> UISystem::Surfaces(Scene& scene) const {
    // A scene has one play surface, as a rule: then no walk of the tree is needed for it. Several
    // go in tree order, which only a walk gives.
    if (m_surfaces.size() > 1) return scene.FindObjectsOfType<PointerSurface>();
    std::vector<PointerSurface*> out;
    for (PointerSurface* s : m_surfaces)
        if (s->IsActiveAndEnabled()) out.push_back(s);
    return out;
}

// Erasing a canvas that is no longer listed does nothing, so this and OnComponentDestroyed may
// both run for the same one.
void UISystem::OnObjectDestroyed(GameObject* go) {
    for (const auto& c : go->Components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get())) RemoveCanvas(canvas);
}

// Sorts a copy, back to front: lower sorting order first, and the earlier created first among
// equals. Draw walks it forwards and ButtonAt backwards, so what is drawn last is hit first.
std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out = m_canvases;
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->CreationIndex() < b->CreationIndex();
    });
    return out;
}

void UISystem::Draw(Renderer& r) {
    for (Canvas* c : Canvases())
        if (c->IsActiveAndEnabled()) c->Draw(r);
    r.SetClip(nullptr);
}

// Walks from the topmost object down. The first usable button under the point wins; an object
// without one stops the search if it has an active raycast-target graphic that is reachable, and
// otherwise lets the point through to what lies beneath. So a non-interactable button with such a
// graphic still covers a button under it. `blocked` is set only along with a null result.
Button* UISystem::ButtonAt(Vec2 px, bool* blocked) const {
    if (blocked) *blocked = false;
    std::vector<Canvas*> canvases = Canvases();
    std::vector<Canvas::DrawItem> items;
    for (auto ci = canvases.rbegin(); ci != canvases.rend(); ++ci) {
        Canvas* canvas = *ci;
        if (!canvas->IsActiveAndEnabled()) continue;
        canvas->CollectDrawOrder(items);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            GameObject* go = it->object;
            RectTransform* rect = RectOf(go);
            if (!rect || !rect->ContainsScreenPoint(px)) continue;
            Button* button = go->GetComponent<Button>();
            if (button && button->IsActiveAndEnabled() && button->Interactable() &&
                CanvasGroup::ReachableThrough(go, true))
                return button;
            bool catches = false;
            for (const auto& c : go->Components())
                if (auto* g = dynamic_cast<Graphic*>(c.get());
                    g && g->RaycastTarget() && g->IsActiveAndEnabled())
                    catches = true;
            if (catches && CanvasGroup::ReachableThrough(go, false)) {
                if (blocked) *blocked = true;
                return nullptr;
            }
        }
    }
    return nullptr;
}

void UISystem::OnInput(Scene& scene) {
    const auto& events = Input::FrameEvents();
    // Events already routed in an earlier step of the same input frame are skipped; a new frame's
    // are all new, even when they repeat the last frame's (two quick clicks on one spot).
    size_t start = 0;
    // With 3 events routed and 5 now listed under the same serial, routing resumes at index 3. A
    // list shorter than the routed count is taken from the start.
    if (m_routedSerial == Input::FrameSerial() && events.size() >= m_routed) start = m_routed;
    // Done ahead of the routing, since the hit tests below depend on where the canvases'
    // rectangles are.
    if (start < events.size())
        for (Canvas* c : m_canvases) c->FitToScreen();
    for (size_t i = start; i < events.size(); ++i) {
        const Input::Event e = events[i];
        if (e.kind == Input::Event::Kind::Down)
            PointerDown(scene, e.position);
        else if (e.kind == Input::Event::Kind::Up)
            PointerUp(scene, e.position);
        else if (e.kind == Input::Event::Kind::Cancel)
            PointerCancel(scene, e.position);
    }
    m_routed = events.size();
    m_routedSerial = Input::FrameSerial();
}

void UISystem::PointerDown(Scene& scene, Vec2 px) {
    // A press while another is held (a lost release) ends the earlier one without a click.
    if (m_press != Press::None) PointerCancel(scene, px);
    bool blocked = false;
    if (Button* b = ButtonAt(px, &blocked)) {
        m_pressed = b;
        m_press = Press::Button;
        b->SetPressed(true);
        return;
    }
    if (blocked) {
        // Remembered so that the release of this press reaches no surface either.
        m_press = Press::Blocked;
        return;
    }
    m_press = Press::Surface;
    for (PointerSurface* s : Surfaces(scene))
        if (s->IsActiveAndEnabled()) s->onPointerDown.Invoke(px);
}

// Clears the press state before any listener runs, so a listener that starts or cancels a press
// does not have it overwritten here.
void UISystem::PointerUp(Scene& scene, Vec2 px) {
    const Press press = m_press;
    m_press = Press::None;
    if (press == Press::Button) {
        // Fetched before ReleaseButton, which resets m_pressed; null if the button is gone by now.
        Button* b = m_pressed.Get();
        ReleaseButton();
        // The button may have been disabled or covered by a group's settings during the press, so
        // the conditions from the press are checked again, along with the release point.
        if (b && b->IsActiveAndEnabled() && b->Interactable() &&
            CanvasGroup::ReachableThrough(b->gameObject(), true))
            if (RectTransform* rect = RectOf(b->gameObject()); rect && rect->ContainsScreenPoint(px))
                b->onClick.Invoke();
        return;
    }
    if (press != Press::Surface) return;
    for (PointerSurface* s : Surfaces(scene))
        if (s->IsActiveAndEnabled()) s->onPointerUp.Invoke(px);
}

// A held button is let go without a click, a blocked press just ends, and only a press that went
// to the surfaces is reported to them as cancelled.
void UISystem::PointerCancel(Scene& scene, Vec2 px) {
    const Press press = m_press;
    m_press = Press::None;
    if (press == Press::Button) ReleaseButton();
    if (press != Press::Surface) return;
    for (PointerSurface* s : scene.FindObjectsOfType<PointerSurface>())
        if (s->IsActiveAndEnabled()) s->onPointerCancel.Invoke(px);
}

Button* UISystem::PressedButton() const {
    return m_pressed.Get();
}

void UISystem::ReleaseButton() {
    if (Button* b = m_pressed.Get()) b->SetPressed(false);
    m_pressed.Reset();
}

}  // namespace engine
