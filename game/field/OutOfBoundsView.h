#pragma once
// Marks the area outside the play field in the scene. It carries no behaviour: an item decides for
// itself when it has left the field.
#include "engine/scene/Component.h"

namespace game {

class OutOfBoundsView : public engine::Component {};

}  // namespace game
