#pragma once
// The notice that progress is not being saved (SaveNoticeView): a light panel of two lines, the
// plain statement and why, placed on the splash and on the menu.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class SaveNoticeView;

namespace SaveNoticeScreen {

inline constexpr const char* ROOT = "SaveNotice";
inline constexpr const char* PLATE = "SaveNoticePlate";
inline constexpr const char* TITLE = "SaveNoticeTitle";
inline constexpr const char* REASON = "SaveNoticeReason";
inline constexpr engine::Vec2 SIZE{960, 140};

// Builds the notice under `parent`, centred at `pos` (canvas units).
SaveNoticeView* Build(engine::Scene& scene, engine::GameObject* parent, engine::Vec2 pos);

}  // namespace SaveNoticeScreen

}  // namespace game
