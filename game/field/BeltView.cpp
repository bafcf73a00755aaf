/*
 * Places and sizes a belt's sprites, then moves dirt marks over it frame by frame. Init copies the
 * belt, turns its speed into the belt's local frame and calls SetVisual, which sets m_isVertical;
 * Update uses both, and does nothing until Init has set m_beltMoving. Marks live under the items
 * holder in local coordinates, enter at the gate end (positive y) and are destroyed once past an
 * end. The lamp works apart from this, with a timed switch-off.
 */
#include "game/field/BeltView.h"

#include "engine/core/Expect.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

using engine::Vec2;

void BeltView::Init(const Belt& belt, float levelCreateInterval) {
    m_belt = belt;
    m_levelCreateInterval = levelCreateInterval;
    const Vec2 v = belt.GetBeltSpeed();
    m_moveSpeed = v;
    // In the belt's own turned frame, so that the marks drift with the items on screen.
    switch (belt.BeltRotation()) {
        case 180:
            m_moveSpeed = -m_moveSpeed;
            break;
        case 90:
            // Speed along the belt becomes local y. At 90 degrees {2, 0} turns into {0, -2}, away
            // from the gate end; at -90 it is {-2, 0} that gives the same.
            m_moveSpeed = {-m_moveSpeed.y, -m_moveSpeed.x};
            break;
        case -90:
            m_moveSpeed = {m_moveSpeed.y, m_moveSpeed.x};
            break;
        default:
            break;
    }
    SetVisual();
    m_beltMoving = true;
}

void BeltView::SetVisual() {
    if (m_belt.OverOtherBelt()) {
        // The step is added to the order each sprite already has, which keeps the parts' order
        // among themselves; a second SetVisual call on the same belt would add it again.
        for (engine::SpriteRenderer* r : {m_parts.bgImage, m_parts.lamp, m_parts.beltShadow})
            if (r) r->SetSortingOrder(r->SortingOrder() + OVER_OTHER_BELT_SORTING);
        if (m_parts.gate)
            if (auto* r = m_parts.gate->gameObject()->GetComponent<engine::SpriteRenderer>())
                r->SetSortingOrder(r->SortingOrder() + OVER_OTHER_BELT_SORTING);
    }
    transform().SetLocalPosition(m_belt.BeltCenter());
    transform().SetLocalRotation(static_cast<float>(m_belt.BeltRotation()));

    const int rotation = m_belt.BeltRotation();
    m_isVertical = rotation == 0 || rotation == 180;
    const Vec2 surface{m_belt.BeltWidth(), m_isVertical ? VERTICAL_BELT_LENGTH : HORIZONTAL_BELT_LENGTH};
    SetDrawnSize(m_parts.bgImage, surface);
    if (m_parts.gate) {
        auto* r = m_parts.gate->gameObject()->GetComponent<engine::SpriteRenderer>();
        // Must be read before the gate is resized, as the lamp's correction needs the ratio of old
        // to new scale.
        const Vec2 before = m_parts.gate->LocalScale();
        SetDrawnSize(r, {m_belt.BeltWidth() + GATE_EXTRA_WIDTH, GATE_DEPTH});
        // The lamp keeps its own shape whatever the gate's width.
        const Vec2 after = m_parts.gate->LocalScale();
        if (m_parts.lamp && m_parts.lamp->gameObject()->Parent() == m_parts.gate->gameObject() &&
            after.x != 0 && after.y != 0) {
            // A child is scaled by its parent too, so the lamp takes the inverse of the gate's
            // change: if the gate's x scale goes from 1 to 2.5, the lamp's is multiplied by 0.4.
            engine::Transform& lt = m_parts.lamp->transform();
            lt.SetLocalScale(
                Vec2{lt.LocalScale().x * before.x / after.x, lt.LocalScale().y * before.y / after.y});
        }
        m_parts.gate->SetLocalPosition({0, m_isVertical ? VERTICAL_GATE_Y : HORIZONTAL_GATE_Y});
    }
    if (m_parts.beltShadow) {
        SetDrawnSize(m_parts.beltShadow, surface);
        engine::Transform& t = m_parts.beltShadow->transform();
        // The shadow falls to the right of a vertical belt and above a horizontal one on screen.
        if (m_isVertical) {
            // Offsets are in the turned frame: at 180 degrees local x points left on screen, so
            // screen right is the negative side.
            t.SetLocalPosition({rotation == 180 ? -BELT_SHADOW_OFFSET : BELT_SHADOW_OFFSET, 0});
        } else if (rotation == 90) {
            t.SetLocalPosition({BELT_SHADOW_OFFSET, 0});
        } else if (rotation == -90 || rotation == 270) {
            t.SetLocalPosition({-BELT_SHADOW_OFFSET, 0});
        }
    }
}

// Without a sprite the natural size counts as 1 by 1; a natural size of zero or less leaves the
// renderer as it was, which also avoids dividing by zero. A tiled 2 by 1 picture drawn at 3 by
// 17.2 gets scale {1.5, 1} and tiled size {2, 17.2}, since the scale then widens the 2 to 3.
void BeltView::SetDrawnSize(engine::SpriteRenderer* r, Vec2 size) {
    if (!r) return;
    const auto& sprite = r->GetSprite();
    const Vec2 natural = sprite ? sprite->WorldSize() : Vec2{1, 1};
    if (natural.x <= 0 || natural.y <= 0) return;
    engine::Transform& t = r->transform();
    if (r->GetDrawMode() == engine::SpriteRenderer::DrawMode::Tiled) {
        // Fitted to the width (the picture's edges stay whole), repeated along the length.
        t.SetLocalScale(Vec2{size.x / natural.x, 1});
        r->SetTiledSize({natural.x, size.y});
    } else {
        t.SetLocalScale(Vec2{size.x / natural.x, size.y / natural.y});
    }
}

void BeltView::Update() {
    if (!m_beltMoving) return;
    // Drawn once per Update, so the number of marks follows the frames run, not the time elapsed.
    if (engine::Random::Effects().Value() > DIRT_CHANCE) GenerateBeltBGItem();
    m_addToPos = m_moveSpeed * engine::Time::DeltaTime();
    engine::GameObject* holder = m_parts.bgItemsHolder;
    if (!holder) return;
    const float end = m_isVertical ? Belt::HALF_PLAY_AREA_HEIGHT : Belt::HALF_PLAY_AREA_WIDTH;
    // Destroy is called while this loop walks the children, so the loop relies on Destroy not
    // removing them from the list at once.
    for (const auto& child : holder->Children()) {
        engine::GameObject* mark = child.get();
        if (mark->IsDestroyed()) continue;
        engine::Transform& t = mark->transform();
        t.SetLocalPosition(t.LocalPosition() + m_addToPos);
        const float y = t.LocalPosition().y;
        if (m_isVertical) {
            auto* r = mark->GetComponent<engine::SpriteRenderer>();
            const float ey = r ? r->Bounds().h * 0.5f : 0.0f;
            // On a vertical belt a mark goes only when its whole height is beyond an end; on a
            // horizontal one its centre decides.
            if (y - ey > end || y + ey < -end) scene().Destroy(mark);
        } else if (y > end || y < -end) {
            scene().Destroy(mark);
        }
    }
}

void BeltView::GenerateBeltBGItem() {
    if (!SORTLINE_EXPECT(m_parts.dirt && m_parts.bgItemsHolder)) return;
    engine::GameObject* mark = scene().Instantiate(m_parts.dirt, m_parts.bgItemsHolder);
    if (!SORTLINE_EXPECT(mark)) return;
    auto* r = mark->GetComponent<engine::SpriteRenderer>();
    // The index stays valid only because the integer Range leaves out its upper bound.
    if (r && !m_parts.beltDirts.empty())
        r->SetSprite(m_parts.beltDirts[engine::Random::Effects().Range(
            0, static_cast<int>(m_parts.beltDirts.size()))]);
    const int red = engine::Random::Effects().Range(150, 220);
    const int green = engine::Random::Effects().Range(150, 250);
    const int blue = engine::Random::Effects().Range(10, 50);
    const float alpha = engine::Random::Effects().Range(0.15f, 0.65f);
    if (r) {
        r->SetColor({red / 255.0f, green / 255.0f, blue / 255.0f, alpha});
        if (m_parts.bgImage) r->SetSortingOrder(m_parts.bgImage->SortingOrder() + 1);
    }
    engine::Transform& t = mark->transform();
    const float sx = engine::Random::Effects().Range(0.25f, 0.85f);
    const float sy = engine::Random::Effects().Range(0.55f, 2.85f);
    t.SetLocalScale(Vec2{sx, sy});
    t.SetLocalRotation(static_cast<float>(engine::Random::Effects().Range(-10, 10)));
    // Measured after sprite, scale and rotation are set, so that it fits the finished mark. On a
    // vertical belt a half height of 0.4 starts the mark 0.4 beyond the end, its lower edge just
    // touching the play area, which Update's limit still allows.
    const float ey = r ? r->Bounds().h * 0.5f : 0.0f;
    const float x = engine::Random::Effects().Range(-0.5f, 0.5f);
    t.SetLocalPosition({x, m_isVertical ? ey + Belt::HALF_PLAY_AREA_HEIGHT : Belt::HALF_PLAY_AREA_WIDTH});
}

void BeltView::TurnLampOnAndOff() {
    TurnLampOnOff(true);
    // With a creation interval of 3 the lamp is lit for 1.5, so it can go dark before the next
    // item is due.
    Invoke(&BeltView::TurnLampOff, m_levelCreateInterval * 0.5f, "TurnLampOff");
}

void BeltView::TurnLampOnOff(bool turnOn) {
    if (m_parts.lamp) m_parts.lamp->SetSprite(turnOn ? m_parts.exitGateLampOn : m_parts.exitGateLampOff);
}

void BeltView::TurnLampOff() {
    TurnLampOnOff(false);
}

}  // namespace game
