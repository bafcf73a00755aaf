#pragma once
// The scene's UI service: it keeps the canvases, draws them as one render-system layer after the
// world (in sorting order, then creation order), and routes the pointer in the input phase.
//
// Routing, for each pointer event of the frame in order:
//   - a press goes to the topmost interactable Button whose rectangle holds the point (canvases
//     from the last drawn down, objects from the last drawn down); the button shows its pressed
//     tint and, when the pointer is released inside its rectangle while it can still be pressed,
//     invokes onClick. A release outside gives no click.
//   - a raycast-target graphic above every such button takes the press and gives it to nobody.
//   - anything else goes to every active PointerSurface: onPointerDown now, onPointerUp on the
//     release of the same press.
//   - a cancelled press (Input's Cancel event) gives no click; a surface press ends with
//     onPointerCancel. A press while another is held (its release was lost) cancels that one first.
// Each event is handled at its own position, in the order the frame received them. The canvases
// are fitted to the screen before routing, so a press right after a change of size meets the
// new layout.
// Buttons whose canvas groups are not interactable, block no raycasts or have alpha 0 are passed
// over, as are non-interactable buttons.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class Canvas;
class Button;
class PointerSurface;
class Renderer;

class UISystem : public SceneSystem {
  public:
    explicit UISystem(Scene& scene);
    ~UISystem() override;

    void OnInput(Scene& scene) override;
    void OnComponentDestroyed(Component* c) override;
    void OnObjectDestroyed(GameObject* go) override;

    // Canvases register while enabled (Canvas does this itself).
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // A number for a canvas that wakes, larger than every one given before in this scene (the
    // tie-break of equal sorting orders).
    unsigned long long NextCanvasIndex() { return ++m_canvasesWoken; }
    // Play surfaces register on Awake (PointerSurface does this itself) and leave when destroyed.
    void AddSurface(PointerSurface* s);
    // Registered canvases in drawing order.
    std::vector<Canvas*> Canvases() const;

    // What a press at `screenPx` (pixels, y down) would hit: the button that would take it, or
    // nullptr; `blocked` is set when a raycast-target graphic (or nothing) took it before any
    // button.
    Button* ButtonAt(Vec2 screenPx, bool* blocked = nullptr) const;
    // The button holding the current press, if any.
    Button* PressedButton() const;

    // Draws every canvas (the render layer calls this).
    void Draw(Renderer& r);

  private:
    enum class Press { None, Button, Surface, Blocked };
    void PointerDown(Scene& scene, Vec2 px);
    void PointerUp(Scene& scene, Vec2 px);
    void PointerCancel(Scene& scene, Vec2 px);
    void ReleaseButton();
    // The play surfaces a press goes to, in tree order.
    std::vector<PointerSurface*> Surfaces(Scene& scene) const;

    int m_layerId = 0;
    std::vector<Canvas*> m_canvases;
    unsigned long long m_canvasesWoken = 0;
    std::vector<PointerSurface*> m_surfaces;
    Ref<Button> m_pressed;
    Press m_press = Press::None;
    // Pointer events already routed: callers that step the scene several times without starting
    // a new input frame must not have the same press routed twice.
    size_t m_routed = 0;
    // The input frame (Input::FrameSerial) those events belong to.
    uint64_t m_routedSerial = 0;
};

}  // namespace engine
