#pragma once
// The scene object of one conveyor belt: draws the belt at its place, turned and sized, lets dirt
// marks drift along its surface at the items' speed, and flashes the lamp on its gate whenever an
// item is put on it. Lives from BuildLevel until the next one destroys it.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/core/Belt.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine

namespace game {

class BeltView : public engine::Component {
  public:
    // Sideways offset of the belt's shadow.
    static constexpr float BELT_SHADOW_OFFSET = 0.5f;
    // Lengths of the surface: a vertical belt runs past the play area's ends, a horizontal one
    // spans its width.
    static constexpr float VERTICAL_BELT_LENGTH = 17.2f;
    static constexpr float HORIZONTAL_BELT_LENGTH = 10.8f;
    // The gate sits 0.5 inside the entry end; it is a little wider than the belt and 2 units deep.
    static constexpr float VERTICAL_GATE_Y = 7.6f;
    static constexpr float HORIZONTAL_GATE_Y = 4.9f;
    static constexpr float GATE_EXTRA_WIDTH = 0.25f;
    static constexpr float GATE_DEPTH = 2.0f;
    // Sorting steps added to every part of a belt that runs over another belt.
    static constexpr int OVER_OTHER_BELT_SORTING = 15;
    // A dirt mark is born when a uniform draw in [0, 1] exceeds this (one in 200 frames on average).
    static constexpr float DIRT_CHANCE = 0.995f;

    // The parts of the belt object, set by its template.
    struct Parts {
        std::vector<std::shared_ptr<engine::Sprite>> beltDirts;
        engine::Template dirt;
        std::shared_ptr<engine::Sprite> exitGateLampOff;
        std::shared_ptr<engine::Sprite> exitGateLampOn;
        engine::SpriteRenderer* bgImage = nullptr;
        engine::SpriteRenderer* lamp = nullptr;
        engine::SpriteRenderer* beltShadow = nullptr;
        engine::Transform* gate = nullptr;
        engine::GameObject* bgItemsHolder = nullptr;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }

    // Takes a copy of the record (later speed changes of the level's record do not move the dirt)
    // and the creation interval its level has now (the lamp's lit time), places the view and
    // starts it moving.
    void Init(const Belt& belt, float levelCreateInterval);
    void SetVisual();
    void GenerateBeltBGItem();
    // Lights the lamp for half the level's creation interval.
    void TurnLampOnAndOff();
    void TurnLampOnOff(bool turnOn);
    void TurnLampOff();

    void Update() override;

    // Properties.
    engine::SpriteRenderer* BgImage() const { return m_parts.bgImage; }
    engine::SpriteRenderer* Lamp() const { return m_parts.lamp; }
    engine::SpriteRenderer* BeltShadow() const { return m_parts.beltShadow; }
    engine::Transform* Gate() const { return m_parts.gate; }
    engine::GameObject* BgItemsHolder() const { return m_parts.bgItemsHolder; }
    const std::shared_ptr<engine::Sprite>& ExitGateLampOn() const { return m_parts.exitGateLampOn; }
    const std::shared_ptr<engine::Sprite>& ExitGateLampOff() const { return m_parts.exitGateLampOff; }
    bool BeltMoving() const { return m_beltMoving; }
    engine::Vec2 MoveSpeed() const { return m_moveSpeed; }
    engine::Vec2 AddToPos() const { return m_addToPos; }
    bool IsVertical() const { return m_isVertical; }
    const Belt& GetModel() const { return m_belt; }
    float LevelCreateInterval() const { return m_levelCreateInterval; }

    // Draws `r` at `size` (local units): a tiled picture is fitted to the width and repeated along
    // the length, a simple one is stretched.
    static void SetDrawnSize(engine::SpriteRenderer* r, engine::Vec2 size);

  private:
    Parts m_parts;
    bool m_beltMoving = false;
    engine::Vec2 m_moveSpeed{};
    engine::Vec2 m_addToPos{};
    bool m_isVertical = false;
    Belt m_belt;
    float m_levelCreateInterval = 0;
};

}  // namespace game
