/*
 * Works out what the groups above an object add up to by walking its parent chain on each call, so
 * a changed parent or group setting counts at once.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace engine {

float CanvasGroup::AlphaOf(const GameObject* go) {
    // Two enabled groups of 0.5 give 0.25; a null object gives 1.
    float a = 1;
    for (; go; go = go->Parent())
        if (go->MayHold(CANVAS_GROUP))
            if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->Alpha();
    return a;
}

bool CanvasGroup::ReachableThrough(const GameObject* go, bool forButtons) {
    for (; go; go = go->Parent()) {
        if (!go->MayHold(CANVAS_GROUP)) continue;
        const CanvasGroup* g = go->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->BlocksRaycasts() || g->Alpha() <= 0) return false;
        if (forButtons && !g->Interactable()) return false;
    }
    return true;
}

}  // namespace engine
