/*
 * Shows one bin and reports what happens to it. Init fetches the field manager and the model,
 * copies the bin record and draws it; the other methods build on those, so Init has to come first.
 * Contacts go out through the field's OnItemHitBin event, and a finished crate through
 * OnCrateComplete, raised by FlyBin along with the flying copy and the particle effect. Crate
 * slots are sprites switched on one by one and hidden together, while the hint pulse only scales
 * the bin's parts for a moment and puts them back.
 */
#include "game/field/BinView.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameContext.h"
#include "game/field/DummyBinView.h"
#include "game/field/ManagerView.h"
#include "game/model/ModelManager.h"
#include "game/model/Settings.h"

namespace game {

using engine::Vec2;

void BinView::Init(const Bin& bin) {
    const GameContext& context = GameContext::Of(scene());
    m_field = GameContext::Require(context.managerView, "BinView", "ManagerView");
    m_model = GameContext::Require(context.modelManager, "BinView", "ModelManager");
    m_bin = bin;
    // Comes last because SetVisual uses the field, the model and the bin record set above.
    SetVisual();
}

void BinView::SetVisual() {
    const Vec2 centre = m_bin.BinCenter();
    transform().SetLocalPosition(centre);
    const auto type = static_cast<size_t>(m_bin.BinType());
    // The type doubles as the index of the body picture; a negative one becomes a huge size_t and
    // fails the bounds check.
    if (m_parts.binBody && type < m_parts.binBodies.size() && m_parts.binBodies[type])
        m_parts.binBody->SetSprite(m_parts.binBodies[type]);
    if (m_bin.BinType() != ModelManagerTypes::BinTypes::LotBag && m_parts.binSign) {
        if (auto item = m_model->GetItemByGroup(m_bin.BinType(), "", m_bin.BinCurrItemIndex()))
            m_parts.binSign->SetSprite(item->Sprite());
    }
    // A stored result, not a live one: code that moves the bin later has to work it out again.
    m_CanvasPosition = m_field->WorldToCanvas(centre);
    ShowSymbol(Settings::Current().ColourBlindSymbols());
}

std::string BinView::SymbolSpritePath(ModelManagerTypes::BinTypes type) {
    // Indexed by the numeric value of BinTypes, so the order here must follow the enum. Other
    // values give an empty path, which ShowSymbol takes to mean that the bin has no symbol.
    static const char* const names[] = {"red", "green", "orange", "yellow", "purple"};
    const int i = static_cast<int>(type);
    if (i < 0 || i >= 5) return {};
    return std::string("Sprites/Field/symbol_") + names[i];
}

void BinView::ShowSymbol(bool show) {
    const std::string path = SymbolSpritePath(m_bin.BinType());
    if (path.empty() || !m_parts.binBody) {
        if (m_symbol) m_symbol->gameObject()->SetActive(false);
        return;
    }
    if (!m_symbol) {
        // The symbol object is made on first need, so a bin that has never shown one carries no
        // extra object.
        if (!show) return;
        engine::GameObject* go = scene().Create(SYMBOL_OBJECT, gameObject());
        go->transform().SetLocalPosition({SYMBOL_X, SYMBOL_Y});
        go->transform().SetLocalScale(SYMBOL_SCALE);
        m_symbol = go->AddComponent<engine::SpriteRenderer>();
        // Over the sign, under the crate's items.
        const int under = m_parts.binSign ? m_parts.binSign->SortingOrder() : m_parts.binBody->SortingOrder();
        m_symbol->SetSortingOrder(under + 1);
    }
    // A bin keeps its object across levels of other colours: the picture follows the type.
    m_symbol->SetSprite(engine::SpriteAssets::Load(path));
    m_symbol->gameObject()->SetActive(show);
}

std::vector<BinView::Pulsed> BinView::PulsedParts() {
    std::vector<Pulsed> out;
    for (engine::SpriteRenderer* r : {m_parts.binBody, m_parts.binSign, m_symbol})
        if (r && r->gameObject() != gameObject())
            out.push_back({&r->transform(), r->transform().LocalScale()});
    return out;
}

void BinView::PulseHint() {
    // A hint that arrives during a pulse keeps the resting scales taken earlier. Reading them
    // again mid-swell would take, say, 1.1 for the resting size and leave the bin larger after
    // each interrupted pulse.
    if (m_hintTween.Active()) {
        m_hintTween.Cancel();
    } else {
        m_pulsed = PulsedParts();
    }
    // The completion callback holds a Ref and checks it, so it does nothing if the view is gone by
    // then. Its last call, with t = 1, brings the parts back to their resting size.
    engine::Ref<BinView> self(this);
    m_hintTween = engine::Tweens::Value(*gameObject(), 0.0f, 1.0f, HINT_PULSE_TIME)
                      .SetEase(engine::Ease::Linear)
                      .OnUpdate(this, &BinView::HintPulse)
                      .OnComplete([self] {
                          if (BinView* b = self.Get()) b->HintPulse(1.0f);
                      });
}

void BinView::HintPulse(float t) {
    // |sin| gives HINT_PULSES swells that start and end at the resting size.
    const float swell = HINT_PULSE_SCALE * std::fabs(std::sin(3.1415927f * HINT_PULSES * t));
    // Scales from the stored resting size, not the current one, so swells never add up. The first
    // peak, at t = 1 / (2 * HINT_PULSES), is 1 + HINT_PULSE_SCALE times that size.
    for (const Pulsed& p : m_pulsed) p.transform->SetLocalScale(p.scale * (1.0f + swell));
}

BinView* BinView::LevelBinFor(engine::Scene& scene, ModelManagerTypes::BinTypes type) {
    // The play field holds only the level's bins, built in the level's order: the first of the
    // type is the level's first bin of it.
    for (BinView* bin : scene.FindObjectsOfType<BinView>())
        if (bin->GetModel().BinType() == type && bin->IsActiveAndEnabled()) return bin;
    return nullptr;
}

void BinView::BinContactBegin(engine::GameObject* other) {
    std::vector<Vec2> points;
    if (m_parts.binCollider) points = m_parts.binCollider->ContactPoints();
    // Only the first contact point is passed on; with no collider or no points listeners get {0,
    // 0}, which looks the same as a real hit at the origin.
    const Vec2 point = points.empty() ? Vec2{0, 0} : points.front();
    m_field->OnItemHitBin.Invoke(other, this, point);
}

engine::Transform* BinView::GetBinSlot(int slotIndex) const {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(m_parts.crateItemsSprites.size())) return nullptr;
    engine::SpriteRenderer* slot = m_parts.crateItemsSprites[static_cast<size_t>(slotIndex)];
    return slot ? &slot->transform() : nullptr;
}

// Not a plain query: it also wraps the count, so ask once per item added. At CRATE_SIZE it returns
// true and leaves 0, so a second call returns false; at CRATE_SIZE + 1 it returns true and leaves
// 1 for the next crate.
bool BinView::IsBinFull() {
    const int n = m_itemsInCrate;
    m_itemsInCrate = n % CRATE_SIZE;
    return n > CRATE_SIZE - 1;
}

void BinView::EnableSlotItem(int slotIndex, std::shared_ptr<engine::Sprite> sprite) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(m_parts.crateItemsSprites.size())) return;
    engine::SpriteRenderer* slot = m_parts.crateItemsSprites[static_cast<size_t>(slotIndex)];
    if (!slot) return;
    slot->SetSprite(std::move(sprite));
    slot->gameObject()->SetActive(true);
}

// Keeps the hue and drops the rest, alpha included. With s for PALE_SATURATION, orange {1, 0.5, 0}
// has h = 0.5 and becomes {1, 1 - s / 2, 1 - s}. A grey has no hue and becomes white.
engine::Color BinView::PaleColor(engine::Color c) {
    // Hue of c (HSV), then saturation PALE_SATURATION and value 1: v = 1, min = 1 - s.
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    float h = 0;  // in sixths of the colour wheel, 0..6
    if (delta > 0) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / delta + 6.0f, 6.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / delta + 2.0f;
        else
            h = (c.r - c.g) / delta + 4.0f;
    }
    const float s = delta > 0 ? PALE_SATURATION : 0.0f;
    const float v = 1.0f;
    auto channel = [&](float n) {
        const float k = std::fmod(n + h, 6.0f);
        return v - v * s * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    return {channel(5), channel(3), channel(1), 1};
}

void BinView::FlyBin() {
    if (m_parts.dummyBinHolder) {
        engine::GameObject* copy = scene().Instantiate(m_parts.dummyBinHolder, gameObject());
        if (auto* dummy = copy ? copy->GetComponent<DummyBinView>() : nullptr)
            dummy->Init(m_parts.binSign ? m_parts.binSign->GetSprite() : nullptr);
    }
    ManagerView* mv = m_field.Get();
    if (mv->ClearCrateEffectTemplate()) {
        const Vec2 p = transform().LocalPosition();
        // The effect hangs under the dynamic items holder and is placed in canvas coordinates, so
        // the field position, raised by CLEAR_CRATE_EFFECT_Y, is converted first.
        const Vec2 cp = mv->WorldToCanvas({p.x, p.y + CLEAR_CRATE_EFFECT_Y});
        if (engine::GameObject* effect =
                scene().Instantiate(mv->ClearCrateEffectTemplate(), mv->DynamicItemsHolder())) {
            effect->transform().SetLocalPosition(cp);
            effect->transform().SetLocalScale(Vec2{1, 1});
            const engine::Color c = ManagerView::GetBinSplashSprayColor(m_bin.BinType()).WithAlpha(1);
            if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>(true)) {
                particles->Main().startColorA = PaleColor(c);
                particles->Main().startColorB = c;
            }
        }
    }
    // Raised before the slots are hidden, so listeners still find the crate's items showing; a
    // slot that a listener switches on here is hidden again by the loop below.
    mv->OnCrateComplete.Invoke(this);
    for (int k = 0; k < CRATE_SIZE && k < static_cast<int>(m_parts.crateItemsSprites.size()); ++k)
        if (engine::SpriteRenderer* slot = m_parts.crateItemsSprites[static_cast<size_t>(k)])
            slot->gameObject()->SetActive(false);
}

}  // namespace game
