#pragma once
// What keyboard and controller play put on the screen: the gold ring around the selected item
// (in the play field), a number plate on each bin, and the keys panel (rows of a key and what it
// does: one set for the keyboard, one for a controller). The plates and the panel live on the
// in-game HUD, so they fade with it and sit under the pause layer.
#include "engine/scene/Scene.h"

namespace engine {
class GameObject;
}

namespace game {

struct GameContext;
class KeyPlay;

namespace KeysScreen {

inline constexpr const char* RING = "SelectionRing";
inline constexpr const char* PLATES = "BinNumbers";
inline constexpr const char* PANEL = "KeysPanel";
inline constexpr const char* KEY_ROWS = "KeyRows";
inline constexpr const char* PAD_ROWS = "PadRows";

// Builds the ring in the scene, the plates and the panel under `hud`, and the KeyPlay that runs
// them on `host` (which must update before the items, so that a throw by key leaves from where a
// flick's would, and before the key navigation, so that a key that leaves the pause is not also
// a throw).
KeyPlay* Build(engine::Scene& scene, engine::GameObject* host, engine::GameObject* hud);

}  // namespace KeysScreen

}  // namespace game
