#pragma once
// The potion and coin HUD. The potion is the user's CurrPotion: its whole part is the number of
// full potions ("2X"), its fractional part the fill of the current one (bar and percentage with one
// decimal). On the level summary the potion travels to the middle, grows, fills up to its new value
// (rolling over into a new full potion when a whole number is passed) and returns. The first time
// a potion rolls over, a hint under the HUD says what a full potion grows (once per player: the
// settings remember it).
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
class UIImage;
}  // namespace engine

namespace game {

struct GameContext;
class BalanceCoinTextbox;
class ModelManager;

class InventoryHUDView : public engine::Component {
  public:
    static constexpr float MOVE_TO_TIME = 0.35f;
    static constexpr float FILL_TIME = 0.25f;
    static constexpr float FADE_TIME = 0.25f;

    // The HUD's parts, set by the scene.
    struct Parts {
        engine::GameObject* potionObject = nullptr;
        engine::GameObject* potionScaleObject = nullptr;
        engine::UIImage* potionFill = nullptr;
        engine::Text* potionText = nullptr;
        BalanceCoinTextbox* coinsText = nullptr;
        engine::Text* numPotionsText = nullptr;
        engine::GameObject* numPotionsIndication = nullptr;
        engine::GameObject* coinsTarget = nullptr;
        engine::GameObject* potionHint = nullptr;  // what a full potion grows, shown once
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    // Takes the data model (the player's record it shows) from the scene's context.
    void Connect(const GameContext& context);

    void Awake() override;

    void InitInventory();
    void SetPotions();
    void MoveAndFillPotion(bool ToCenter, float scaleTo, float initialDelay, std::function<void()> moveDone);
    void FillPotion(float value);
    void MoveDone();
    void FadeInventoryHUD(bool fadeIn, float delay);
    void FadeCanvas(float value);

    BalanceCoinTextbox* CoinsText() const { return m_parts.coinsText; }
    engine::GameObject* CoinsTarget() const { return m_parts.coinsTarget; }
    const Parts& GetParts() const { return m_parts; }
    int NumPotions() const { return m_numPotions; }
    float FillAgainTo() const { return m_fillAgainTo; }
    engine::Vec2 PotionCenterPosition() const { return m_potionCenterPosition; }
    std::optional<engine::Vec2> PotionIconPosition() const { return m_potionIconPosition; }

    // The fractional part of a potion value, and its percentage text ("45.5%").
    static float Frac(float value);
    static std::string PercentText(float fraction);

  private:
    std::optional<engine::Vec2> m_potionIconPosition;
    engine::Vec2 m_potionCenterPosition{0, -850};
    engine::Ref<ModelManager> m_model;
    Parts m_parts;
    engine::CanvasGroup* m_canvasGroup = nullptr;
    std::function<void()> m_moveDone;
    float m_fillAgainTo = 0;
    // A whole potion is passed by the fill running now; the count rises when it ends. Kept apart
    // from m_fillAgainTo, which is 0 also when the new value is a whole number.
    bool m_rollOver = false;
    int m_numPotions = 0;
};

}  // namespace game
