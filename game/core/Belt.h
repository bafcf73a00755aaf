#pragma once
// One conveyor belt of a level, as the level file gives it.
#include "engine/core/Math.h"

namespace game {

class Belt {
  public:
    // Half the play area's height and width: the distance from a belt's centre to its ends.
    static constexpr float HALF_PLAY_AREA_HEIGHT = 8.1f;
    static constexpr float HALF_PLAY_AREA_WIDTH = 5.4f;
    // Items enter this far beyond the belt's entry end.
    static constexpr float START_POINT_MARGIN = 0.5f;

    float BeltWidth() const { return m_beltWidth; }
    void SetBeltWidth(float v) { m_beltWidth = v; }
    float BeltSpeed() const { return m_beltSpeed; }
    void SetBeltSpeed(float v) { m_beltSpeed = v; }
    engine::Vec2 BeltCenter() const { return m_beltCenter; }
    void SetBeltCenter(engine::Vec2 v) { m_beltCenter = v; }
    int BeltRotation() const { return m_beltRotation; }
    void SetBeltRotation(int v) { m_beltRotation = v; }
    int BeltViewIndex() const { return m_beltViewIndex; }
    void SetBeltViewIndex(int v) { m_beltViewIndex = v; }
    bool OverOtherBelt() const { return m_overOtherBelt; }
    void SetOverOtherBelt(bool v) { m_overOtherBelt = v; }

    // Velocity of an item riding the belt: along the belt's turned +y axis; (0, 0) for a rotation
    // other than 0, 90, 180, -90.
    engine::Vec2 GetBeltSpeed() const;
    // Where an item enters: 0.5 beyond the entry end, on the centre line; (0, 0) for any other rotation.
    engine::Vec2 GetMyStartPoint() const;

  private:
    float m_beltWidth = 0;
    float m_beltSpeed = 0;
    engine::Vec2 m_beltCenter{};
    int m_beltRotation = 0;
    int m_beltViewIndex = 0;
    bool m_overOtherBelt = false;
};

}  // namespace game
