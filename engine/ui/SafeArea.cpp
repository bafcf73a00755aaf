/*
 * Keeps one process-wide set of insets and lets each fitted object poll it on Update, placing
 * itself relative to the position recorded in Start.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
SafeInsets g_insets;
}

void SafeArea::Set(SafeInsets insets) {
    g_insets = {std::max(0.0f, insets.top), std::max(0.0f, insets.right), std::max(0.0f, insets.bottom),
                std::max(0.0f, insets.left)};
}

SafeInsets SafeArea::Get() {
    return g_insets;
}

void SafeAreaFit::Start() {
    m_home = transform().LocalPosition();
}

void SafeAreaFit::Update() {
    const RectTransform* rect = RectOf(gameObject());
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 0;
    if (scale <= 0) return;
    const SafeInsets insets = SafeArea::Get();
    const float inset = (m_edge == Edge::Top ? insets.top : insets.bottom) / scale;
    // An inset of 90 pixels at scale 2 is 45 units; with a room of 30 the shift is 15, with 45 or
    // more it is 0.
    const float shift = std::max(0.0f, inset - m_room);
    // The position is written only when the shift changes, and from m_home, so shifts never add
    // up.
    if (shift == m_shift) return;
    m_shift = shift;
    // Canvas space has y up: in from the top edge is down.
    transform().SetLocalPosition({m_home.x, m_home.y + (m_edge == Edge::Top ? -shift : shift)});
}

}  // namespace engine
