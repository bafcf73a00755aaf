#include "game/field/SideWallsView.h"

#include <cmath>

#include "engine/core/Expect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

using engine::Vec2;

bool SideWallsView::Shown() const {
    return m_parts.left.root && m_parts.left.root->ActiveSelf();
}

void SideWallsView::Fit(Vec2 visibleSize) {
    const bool show = visibleSize.x > 2 * HALF_PLAY_AREA_WIDTH + SHOW_MARGIN;
    m_reach = show ? visibleSize.x * 0.5f - HALF_PLAY_AREA_WIDTH + OVERLAP : 0.0f;
    m_height = show ? visibleSize.y + 2 * OVERLAP : 0.0f;
    for (const Side* side : {&m_parts.left, &m_parts.right}) {
        if (!side->root) continue;
        if (side->root->ActiveSelf() != show) side->root->SetActive(show);
    }
    if (!show) return;
    FitSide(m_parts.left, -1.0f);
    FitSide(m_parts.right, 1.0f);
}

void SideWallsView::FitSide(const Side& side, float outward) {
    // Each part is sized to whole tiles of its picture (at least the wall's reach and height):
    // a cut last tile would take the renderer's slower path every frame. Sizes are set only when
    // they change, so a tiled sprite keeps the tiles it worked out.
    auto fit = [](engine::SpriteRenderer* r, Vec2 least, float outwardSign) {
        if (!r) return;
        Vec2 size = least;
        if (const auto& sprite = r->GetSprite()) {
            const Vec2 tile = sprite->WorldSize();
            if (tile.x > 0) size.x = tile.x * std::ceil(least.x / tile.x - 1e-4f);
            if (tile.y > 0) size.y = tile.y * std::ceil(least.y / tile.y - 1e-4f);
        }
        if (r->TiledSize() != size) r->SetTiledSize(size);
        // One side of the part lies on the play area's edge.
        r->transform().SetLocalPosition({outwardSign * size.x * 0.5f, 0});
    };
    fit(side.face, {m_reach, m_height}, outward);
    fit(side.edge, {EDGE_WIDTH, m_height}, outward);
    // The shadow lies on the floor on the play area's side of the wall.
    fit(side.shadow, {SHADOW_WIDTH, m_height}, -outward);
}

void SideWallsView::OpenFor(const std::vector<Belt>& belts) {
    for (const auto& mouth : m_mouths)
        if (engine::GameObject* go = mouth.Get()) scene().Destroy(go);
    m_mouths.clear();
    if (!SORTLINE_EXPECT(m_parts.mouth)) return;
    for (const Belt& belt : belts) {
        const int rot = belt.BeltRotation();
        if (rot != 90 && rot != -90) continue;
        const Vec2 c = belt.BeltCenter();
        // Entry end first: the +y end of the turned belt is on the left for 90, the right for -90.
        const float entry = rot == 90 ? -1.0f : 1.0f;
        for (float end : {entry, -entry}) {
            const float x = c.x + end * HALF_PLAY_AREA_WIDTH;
            const bool meets = std::fabs(std::fabs(x) - HALF_PLAY_AREA_WIDTH) <= END_TOLERANCE;
            if (!meets) continue;
            const Side& side = x < 0 ? m_parts.left : m_parts.right;
            if (!side.root) continue;
            engine::GameObject* mouth = scene().Instantiate(m_parts.mouth, side.root);
            if (!mouth) continue;
            const float outward = x < 0 ? -1.0f : 1.0f;
            auto* r = mouth->GetComponent<engine::SpriteRenderer>();
            const Vec2 art = r && r->GetSprite() ? r->GetSprite()->WorldSize() : Vec2{MOUTH_DEPTH, 1};
            if (r) r->SetFlipX(outward > 0);
            // The art is drawn for the left wall, with room for a 2.2-wide belt; it is stretched
            // to the belt's width and the opening's depth.
            mouth->transform().SetLocalScale(
                Vec2{MOUTH_DEPTH / art.x, (belt.BeltWidth() + MOUTH_EXTRA_HEIGHT) / art.y});
            mouth->transform().SetLocalPosition({outward * MOUTH_DEPTH * 0.5f, c.y});
            m_mouths.emplace_back(mouth);
        }
    }
}

std::vector<engine::GameObject*> SideWallsView::Mouths() const {
    std::vector<engine::GameObject*> out;
    for (const auto& mouth : m_mouths)
        if (engine::GameObject* go = mouth.Get()) out.push_back(go);
    return out;
}

}  // namespace game
