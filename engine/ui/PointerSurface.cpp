/*
 * Registers the surface with its scene's UISystem when the component awakes.
 */
#include "engine/ui/PointerSurface.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

namespace engine {

void PointerSurface::Awake() {
    scene().GetSystem<UISystem>().AddSurface(this);
}

}  // namespace engine
