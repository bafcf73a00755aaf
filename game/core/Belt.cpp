/*
 * Turns a belt's settings into vectors by matching its rotation exactly against four right angles;
 * no angle is normalised, so 270 is not treated as -90 and takes the default.
 */
#include "game/core/Belt.h"

namespace game {

engine::Vec2 Belt::GetBeltSpeed() const {
    const float s = m_beltSpeed;
    switch (m_beltRotation) {
        case 0:
            return {0, s};
        case 90:
            return {s, 0};
        case 180:
            return {0, -s};
        case -90:
            return {-s, 0};
        // An unlisted rotation gives no movement, whatever the speed.
        default:
            return {0, 0};
    }
}

engine::Vec2 Belt::GetMyStartPoint() const {
    const float cx = m_beltCenter.x, cy = m_beltCenter.y;
    switch (m_beltRotation) {
        case 0:
            return {cx, (cy + HALF_PLAY_AREA_HEIGHT) + START_POINT_MARGIN};
        case 90:
            return {(cx - HALF_PLAY_AREA_WIDTH) - START_POINT_MARGIN, cy};
        case 180:
            return {cx, (cy - HALF_PLAY_AREA_HEIGHT) - START_POINT_MARGIN};
        case -90:
            return {(cx + HALF_PLAY_AREA_WIDTH) + START_POINT_MARGIN, cy};
        // This fallback ignores the centre, and (0, 0) can also be a real position, so it does not
        // reliably signal a bad rotation.
        default:
            return {0, 0};
    }
}

}  // namespace game
