#pragma once
// One boost button in the tray: the boost's icon (the tray picture of the item it sweeps, tinted
// with its bin's colour; a chosen picture for the break-machine and wild-card boosts) and what a
// tap does. A button acts on its first tap that uses the boost; a tap that leaves the boost
// unused (nothing on the field for it to catch) shakes the button instead and keeps it armed.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/Boost.h"

namespace engine {
struct Sprite;
class UIImage;
}  // namespace engine

namespace game {

class ModelManager;
class TutorialController;

class BoostView : public engine::Component {
  public:
    // What a tap calls; true when it used the boost.
    using ButtonAction = std::function<bool(int slot, const Boost& boost)>;

    // The "nothing to catch" shake: a few swings side to side that die away, in game time.
    static constexpr float SHAKE_TIME = 0.4f;
    static constexpr float SHAKE_SWINGS = 3;
    static constexpr float SHAKE_DISTANCE = 14;  // canvas units, at the first swing

    // Pictures of the two boosts that sweep more than one colour.
    static constexpr const char* BREAK_MACHINE_ICON = "Sprites/UI/boost_break_machine";
    static constexpr const char* WILD_CARD_ICON = "Sprites/UI/boost_wild_card";

    // Shows `boost` in tray slot `index`; a tap calls `buttonAction` with (index, boost). The data
    // model (the pictures) and the tutorial come from the scene's context.
    void Init(const Boost& boost, ButtonAction buttonAction, int index);
    // The button's action. Ignored while the tutorial runs (the boost stays usable afterwards);
    // otherwise calls the action, and forgets it once it has used the boost.
    void ButtonClicked();
    // Shakes the button side to side: the tap had nothing to catch (a new tap starts it again).
    void NothingToCatch();
    bool Shaking() const { return m_shake.Active(); }

    // The picture a boost shows, from the catalogue of `model`.
    static std::shared_ptr<engine::Sprite> IconOf(const Boost& boost, ModelManager& model);
    // The tray picture of a colour item (`itemName` as in the catalogue, "01_MobilePhone"): the
    // item in light greys for the bin colour to tint, "Sprites/Boosts/<colour>/<item name>".
    static std::string TrayIconPath(ModelManagerTypes::BinTypes binType, const std::string& itemName);

    void SetBoostIcon(engine::UIImage* icon) { m_boostIcon = icon; }
    engine::UIImage* BoostIcon() const { return m_boostIcon; }
    int BoostIndex() const { return m_boostIndex; }
    const Boost& GetBoost() const { return m_boost; }
    bool HasAction() const { return static_cast<bool>(m_buttonAction); }

  private:
    void Shake(float t);

    engine::Ref<TutorialController> m_tutorial;
    engine::TweenHandle m_shake;
    engine::UIImage* m_boostIcon = nullptr;
    ButtonAction m_buttonAction;
    int m_boostIndex = -1;
    Boost m_boost{Boost::BoostTypes::Red, -1};
};

}  // namespace game
