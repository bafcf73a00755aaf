#pragma once
// One boost button in the tray: the boost's icon (the tray picture of the item it sweeps, tinted
// with its bin's colour; a chosen picture for the break-machine and wild-card boosts) and what a
// tap does. A button acts on its first tap only.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Boost.h"

namespace engine {
struct Sprite;
class UIImage;
}  // namespace engine
class ModelManager;
class TutorialController;

class BoostView : public engine::Component {
  public:
    using ButtonAction = std::function<void(int slot, const Boost& boost)>;

    // Pictures of the two boosts that sweep more than one colour.
    static constexpr const char* BREAK_MACHINE_ICON = "Sprites/UI/boost_break_machine";
    static constexpr const char* WILD_CARD_ICON = "Sprites/UI/boost_wild_card";

    // Shows `boost` in tray slot `index`; a tap calls `buttonAction` with (index, boost). The data
    // model (the pictures) and the tutorial come from the scene's context.
    void Init(const Boost& boost, ButtonAction buttonAction, int index);
    // The button's action. Ignored while the tutorial runs (the boost stays usable afterwards);
    // otherwise calls the action once and forgets it.
    void ButtonClicked();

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
    engine::Ref<TutorialController> m_tutorial;
    engine::UIImage* m_boostIcon = nullptr;
    ButtonAction m_buttonAction;
    int m_boostIndex = -1;
    Boost m_boost{Boost::BoostTypes::Red, -1};
};
