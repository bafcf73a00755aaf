#include "game/ui/BoostView.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/core/GameContext.h"
#include "game/field/ManagerView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"

namespace game {

std::string BoostView::TrayIconPath(ModelManagerTypes::BinTypes binType, const std::string& itemName) {
    return "Sprites/Boosts/" + ModelManagerTypes::BinTypeName(binType) + "/" + itemName;
}

std::shared_ptr<engine::Sprite> BoostView::IconOf(const Boost& boost, ModelManager& model) {
    using BoostTypes = Boost::BoostTypes;
    const auto binType = Boost::ToBinType(boost.BoostType());
    if (auto item = model.GetItemByGroup(binType, "", boost.BoostItemInternalIndex())) {
        // A colour boost shows its item's tray picture: the item's own colours under the bin
        // colour's tint turn dark or into another hue (a grey phone in red is a dark blotch).
        // An item without a tray picture shows its own.
        if (binType != ModelManagerTypes::BinTypes::LotBag) {
            const std::string tray = TrayIconPath(binType, item->Name());
            std::error_code ec;
            if (std::filesystem::is_regular_file(engine::Assets::PathOf(tray + ".png"), ec))
                return engine::SpriteAssets::Load(tray);
        }
        return item->Sprite();
    }
    switch (boost.BoostType()) {
        case BoostTypes::BreakMachine:
            return engine::SpriteAssets::Load(BREAK_MACHINE_ICON);
        case BoostTypes::WildCard:
            return engine::SpriteAssets::Load(WILD_CARD_ICON);
        default:
            break;
    }
    // A colour boost whose item index names no catalogue item (only a foreign save holds one)
    // shows the coin of its colour.
    const std::string coin = ModelManagerTypes::BinTypeName(binType) + "Coin";
    auto it = model.GarbageModel().find(ModelManagerTypes::BinTypes::LotBag);
    if (it != model.GarbageModel().end())
        for (const auto& item : it->second)
            if (item->Name() == coin) return item->Sprite();
    return nullptr;
}

void BoostView::Init(const Boost& boost, ButtonAction buttonAction, int index) {
    const GameContext& context = GameContext::Of(scene());
    m_tutorial = GameContext::Require(context.tutorialController, "BoostView", "TutorialController");
    ModelManager& model = *GameContext::Require(context.modelManager, "BoostView", "ModelManager");
    m_boostIndex = index;
    if (m_boostIcon) {
        // The five colours take their bin's colour; the other two stay as drawn (white tint).
        m_boostIcon->SetColor(ManagerView::GetBinSplashSprayColor(static_cast<int>(boost.BoostType())));
        m_boostIcon->SetSprite(IconOf(boost, model));
    }
    transform().SetLocalPosition({0, 0});
    transform().SetLocalScale(1.0f);
    m_buttonAction = std::move(buttonAction);
    m_boost = boost;
}

void BoostView::ButtonClicked() {
    // Boosts cannot be used while the tutorial runs; the tap is ignored and the button stays armed.
    if (m_tutorial->IsInTutorial()) return;
    ButtonAction action = std::move(m_buttonAction);
    m_buttonAction = nullptr;
    // A boost left unused keeps its button armed for the next tap.
    if (action && !action(m_boostIndex, m_boost)) m_buttonAction = std::move(action);
}

void BoostView::NothingToCatch() {
    if (m_shake.Active()) m_shake.Cancel();
    engine::Ref<BoostView> self(this);
    m_shake = engine::Tweens::Value(*gameObject(), 0.0f, 1.0f, SHAKE_TIME)
                  .SetEase(engine::Ease::Linear)
                  .OnUpdate(this, &BoostView::Shake)
                  .OnComplete([self] {
                      if (BoostView* v = self.Get()) v->Shake(1.0f);
                  });
}

void BoostView::Shake(float t) {
    // Whole swings from the rest position and back, smaller each time, ending at rest.
    const float swing = std::sin(2.0f * 3.1415927f * SHAKE_SWINGS * t) * (1.0f - t);
    transform().SetLocalPosition({SHAKE_DISTANCE * swing, 0});
}

}  // namespace game
