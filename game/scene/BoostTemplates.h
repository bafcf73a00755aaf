#pragma once
// The boost tray as a visual editor would store it: a row of five slots along the bottom of the
// screen, and the boost button template (an icon that calls BoostView::ButtonClicked).
#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}

namespace game {

struct GameContext;
class BoostsView;

namespace BoostTemplates {

// Names of the tray's objects (tests and tools find them by these).
inline constexpr const char* TRAY = "BoostTray";
inline constexpr const char* SLOT = "BoostSlot";  // followed by the slot index
inline constexpr const char* BUTTON = "Boost";
inline constexpr const char* ICON = "Icon";

// Slot size and spacing in canvas units. The row keeps SAFE_BOTTOM canvas units (pixels on the
// reference screen) clear of the screen's bottom edge, where phones put their gesture strip: it
// is held to that edge, so on taller screens it sits in the bottom cover, as the HUD sits in the
// top one.
inline constexpr float SLOT_SIZE = 140;
inline constexpr float SLOT_SPACING = 164;
inline constexpr float SAFE_BOTTOM = 48;
// The row's centre line above the bottom edge.
inline constexpr float ROW_Y = SAFE_BOTTOM + SLOT_SIZE * 0.5f;

// One boost button (carries a BoostView).
engine::Template BoostButton();

// Builds the tray under `parent` (a holder that fills the canvas), hands the button template to
// the context's play-field manager and the saved-tray restore to its data model.
BoostsView* BuildBoostTray(engine::Scene& scene, engine::GameObject* parent, const GameContext& context);

}  // namespace BoostTemplates

}  // namespace game
