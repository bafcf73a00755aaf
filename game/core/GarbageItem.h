#pragma once
// One entry of the item catalogue. The records are shared by every item on screen made from them.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "game/core/ModelManagerTypes.h"

namespace game {

class GarbageItem {
  public:
    GarbageItem() = default;

    ModelManagerTypes::BinTypes BinType() const { return m_binType; }
    void SetBinType(ModelManagerTypes::BinTypes v) { m_binType = v; }
    // Position in its bin type's catalogue list; lot-bag lookups overwrite it with the index that
    // follows the name in the level entry.
    int InternalIndex() const { return m_internalIndex; }
    void SetInternalIndex(int v) { m_internalIndex = v; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string v) { m_name = std::move(v); }
    const std::shared_ptr<engine::Sprite>& Sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<engine::Sprite> v) { m_sprite = std::move(v); }
    // -1 for colour items; for lot-bag items their special score, 0 when the name has none.
    int SpecialValue() const { return m_specialValue; }
    void SetSpecialValue(int v) { m_specialValue = v; }

  private:
    ModelManagerTypes::BinTypes m_binType = ModelManagerTypes::BinTypes::Red;
    int m_internalIndex = 0;
    std::string m_name;
    std::shared_ptr<engine::Sprite> m_sprite;
    int m_specialValue = -1;
};

}  // namespace game
