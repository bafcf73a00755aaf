#pragma once
// The walls beside the play area. On a screen that shows more than the play area's width (a
// landscape window, a tablet) they fill everything left and right of it, from its edges to the
// screen's, so that the horizontal belts run into a wall instead of stopping in mid-screen: where
// a belt's end meets a wall, the wall has an opening around it, and items ride on into it out of
// sight (they still leave the field where they always did, a little further out). On a phone the
// camera shows exactly the play area's width and the walls stay switched off.
//
// The walls draw above the items on the belts and below a held item, so a dragged item stays in
// view over them. They have no collider: play goes on as if they were not there.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "game/core/Belt.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class SideWallsView : public engine::Component {
  public:
    // The play area's edges are at +-HALF_PLAY_AREA_WIDTH; the walls start there.
    static constexpr float HALF_PLAY_AREA_WIDTH = Belt::HALF_PLAY_AREA_WIDTH;
    // The camera shows more than the play area when its width exceeds it by more than this.
    static constexpr float SHOW_MARGIN = 0.01f;
    // The walls reach this far past the screen's edges, so no sliver of floor shows at them.
    static constexpr float OVERLAP = 0.5f;
    // Widths of the edge strip (towards the play area) and of the left wall's floor shadow.
    static constexpr float EDGE_WIDTH = 0.6f;
    static constexpr float SHADOW_WIDTH = 0.4f;
    // An opening is as tall as its belt plus this, and reaches this deep into the wall.
    static constexpr float MOUTH_EXTRA_HEIGHT = 0.3f;
    static constexpr float MOUTH_DEPTH = 0.7f;
    // A belt's end counts as meeting a wall when it lies within this of the play area's edge.
    static constexpr float END_TOLERANCE = 0.05f;

    // One wall: its root (at the play area's edge) and its tiled parts. The shadow is only the
    // left wall's.
    struct Side {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* face = nullptr;
        engine::SpriteRenderer* edge = nullptr;
        engine::SpriteRenderer* shadow = nullptr;
    };
    // The parts, set by the template: the two walls and the opening made for each belt end.
    struct Parts {
        Side left, right;
        engine::Template mouth;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }

    // Shows the walls when the camera's visible size (world units, the camera over the origin)
    // is wider than the play area, sized to reach past the screen's edges; hides them otherwise.
    void Fit(engine::Vec2 visibleSize);
    // Replaces the openings with one for each end of a horizontal belt that meets a wall.
    void OpenFor(const std::vector<Belt>& belts);

    // Properties.
    bool Shown() const;
    // Width of each wall from the play area's edge outwards, and the height it covers (both 0
    // while the walls are off).
    float Reach() const { return m_reach; }
    float Height() const { return m_height; }
    const Side& Left() const { return m_parts.left; }
    const Side& Right() const { return m_parts.right; }
    // The openings of the current level, in the order of the level's belts (entry end first).
    std::vector<engine::GameObject*> Mouths() const;

  private:
    void FitSide(const Side& side, float outward);

    Parts m_parts;
    std::vector<engine::Ref<engine::GameObject>> m_mouths;
    float m_reach = 0;
    float m_height = 0;
};

}  // namespace game
