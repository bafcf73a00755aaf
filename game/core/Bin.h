#pragma once
// One bin of a level, as the level file gives it.
#include "engine/core/Math.h"
#include "game/core/ModelManagerTypes.h"

namespace game {

class Bin {
  public:
    ModelManagerTypes::BinTypes BinType() const { return m_binType; }
    void SetBinType(ModelManagerTypes::BinTypes v) { m_binType = v; }
    engine::Vec2 BinCenter() const { return m_binCenter; }
    void SetBinCenter(engine::Vec2 v) { m_binCenter = v; }
    // Catalogue index (within the bin's colour) of the item on the bin's sign; -1 when none is given.
    int BinCurrItemIndex() const { return m_binCurrItemIndex; }
    void SetBinCurrItemIndex(int v) { m_binCurrItemIndex = v; }
    // Scratch value of swipe targeting, in degrees.
    float CurrAngleDiff() const { return m_currAngleDiff; }
    void SetCurrAngleDiff(float v) { m_currAngleDiff = v; }

  private:
    ModelManagerTypes::BinTypes m_binType = ModelManagerTypes::BinTypes::Red;
    engine::Vec2 m_binCenter{};
    int m_binCurrItemIndex = 0;
    float m_currAngleDiff = 0;
};

}  // namespace game
