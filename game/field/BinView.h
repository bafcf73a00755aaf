#pragma once
// The scene object of one bin: sits at the bin's centre, shows its sign (an item of its colour),
// knows its canvas position for popups and effects over it, reports every body touching its
// collider (through the play field's OnItemHitBin), and keeps a crate of four slots showing the
// correctly sorted items.
// When the fourth lands the crate is complete: the sign rises and fades, a burst of particles in
// the bin's colours plays over it, the play field's OnCrateComplete scores the crate bonus and the
// crate empties.
// A colour bin also carries the symbol of its colour (a shape of its own, for players who do not
// tell the colours apart), shown while the colour-blind symbols are on, and it pulses briefly
// when it is the bin an item thrown into another one belonged in.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/Bin.h"

namespace engine {
class Collider2D;
class GameObject;
class SpriteRenderer;
class Transform;
struct Sprite;
}  // namespace engine

namespace game {

class ManagerView;
class ModelManager;

class BinView : public engine::Component {
  public:
    // Items a crate holds.
    static constexpr int CRATE_SIZE = 4;
    // The crate-complete effect shows this far above the bin's centre.
    static constexpr float CLEAR_CRATE_EFFECT_Y = 1.5f;
    // Saturation of the pale partner of the bin colour in the crate-complete burst.
    static constexpr float PALE_SATURATION = 0.25f;
    // The colour symbol: its place on the bin's front (upper right of the sign) and its scale.
    static constexpr float SYMBOL_X = 0.78f;
    static constexpr float SYMBOL_Y = 0.42f;
    static constexpr float SYMBOL_SCALE = 0.5f;
    static constexpr const char* SYMBOL_OBJECT = "ColourSymbol";
    // The wrong-bin hint: two swells of the bin's body, sign and symbol over this many seconds.
    static constexpr float HINT_PULSE_TIME = 0.9f;
    static constexpr float HINT_PULSE_SCALE = 0.18f;
    static constexpr int HINT_PULSES = 2;

    // The parts of the bin object, set by its template.
    struct Parts {
        // The bin's body and its picture for each colour type (indexed by the type's number).
        engine::SpriteRenderer* binBody = nullptr;
        std::vector<std::shared_ptr<engine::Sprite>> binBodies;
        engine::SpriteRenderer* binSign = nullptr;
        std::vector<engine::SpriteRenderer*> crateItemsSprites;
        engine::Template dummyBinHolder;
        engine::Collider2D* binCollider = nullptr;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }

    // Shows `bin`; the play field and the data model come from the scene's context.
    void Init(const Bin& bin);
    void SetVisual();
    // A body touched the bin's collider (reported by the collider's own object).
    void BinContactBegin(engine::GameObject* other);

    Bin& GetModel() { return m_bin; }
    const Bin& GetModel() const { return m_bin; }
    int GetCurrSlotIndex() const { return m_itemsInCrate; }
    void IncCurrSlotIndex() { ++m_itemsInCrate; }
    engine::Transform* GetBinSlot(int slotIndex) const;
    // Wraps the count to the next crate; true when the crate had been filled.
    bool IsBinFull();
    void EnableSlotItem(int slotIndex, std::shared_ptr<engine::Sprite> sprite);
    void FlyBin();
    engine::Vec2 CanvasPosition() const { return m_CanvasPosition; }

    // Shows or hides the colour symbol (a colour bin only; made on first use).
    void ShowSymbol(bool show);
    engine::SpriteRenderer* Symbol() const { return m_symbol; }
    // The sprite path of the symbol of a colour bin type ("Sprites/Field/symbol_red" ...), empty
    // for the lot bag.
    static std::string SymbolSpritePath(ModelManagerTypes::BinTypes type);

    // The wrong-bin hint: the bin swells twice over HINT_PULSE_TIME; a new hint restarts it.
    void PulseHint();
    void HintPulse(float t);
    bool HintPulsing() const { return m_hintTween.Active(); }
    // The first bin of the level being played for items of `type`, or nullptr.
    static BinView* LevelBinFor(engine::Scene& scene, ModelManagerTypes::BinTypes type);

    // The pale partner of a bin colour: its hue, saturation PALE_SATURATION, value 1.
    static engine::Color PaleColor(engine::Color c);

    // Properties.
    engine::SpriteRenderer* BinSign() const { return m_parts.binSign; }
    const std::vector<engine::SpriteRenderer*>& CrateItemsSprites() const {
        return m_parts.crateItemsSprites;
    }
    engine::Collider2D* BinCollider() const { return m_parts.binCollider; }

  private:
    // The objects the hint swells, with their resting scales.
    struct Pulsed {
        engine::Transform* transform;
        engine::Vec2 scale;
    };
    std::vector<Pulsed> PulsedParts();

    Parts m_parts;
    engine::Ref<ManagerView> m_field;
    engine::Ref<ModelManager> m_model;
    engine::SpriteRenderer* m_symbol = nullptr;
    engine::TweenHandle m_hintTween;
    std::vector<Pulsed> m_pulsed;
    int m_itemsInCrate = 0;
    engine::Vec2 m_CanvasPosition{};
    Bin m_bin;
};

}  // namespace game
