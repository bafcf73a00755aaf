#include "game/field/BinView.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/field/DummyBinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/model/ModelManager.h"

using engine::Vec2;

void BinView::Init(const Bin& bin) {
    m_bin = bin;
    SetVisual();
}

void BinView::SetVisual() {
    const Vec2 centre = m_bin.BinCenter();
    transform().SetLocalPosition(centre);
    const auto type = static_cast<size_t>(m_bin.BinType());
    if (m_parts.binBody && type < m_parts.binBodies.size() && m_parts.binBodies[type])
        m_parts.binBody->SetSprite(m_parts.binBodies[type]);
    if (m_bin.BinType() != ModelManagerTypes::BinTypes::LotBag && m_parts.binSign && ModelManager::Instance) {
        if (auto item = ModelManager::Instance->GetItemByGroup(m_bin.BinType(), "", m_bin.BinCurrItemIndex()))
            m_parts.binSign->SetSprite(item->Sprite());
    }
    if (ManagerView::Instance) m_CanvasPosition = ManagerView::Instance->WorldToCanvas(centre);
}

void BinView::BinContactBegin(engine::GameObject* other) {
    std::vector<Vec2> points;
    if (m_parts.binCollider) points = m_parts.binCollider->ContactPoints();
    const Vec2 point = points.empty() ? Vec2{0, 0} : points.front();
    if (GameManager::Instance) GameManager::Instance->GarbageItemHitBin(other, this, point);
}

engine::Transform* BinView::GetBinSlot(int slotIndex) const {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(m_parts.crateItemsSprites.size())) return nullptr;
    engine::SpriteRenderer* slot = m_parts.crateItemsSprites[static_cast<size_t>(slotIndex)];
    return slot ? &slot->transform() : nullptr;
}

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
    ManagerView* mv = ManagerView::Instance;
    if (mv && mv->ClearCrateEffectTemplate()) {
        const Vec2 p = transform().LocalPosition();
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
    if (GameManager::Instance) GameManager::Instance->CrateComplete(this);
    for (int k = 0; k < CRATE_SIZE && k < static_cast<int>(m_parts.crateItemsSprites.size()); ++k)
        if (engine::SpriteRenderer* slot = m_parts.crateItemsSprites[static_cast<size_t>(k)])
            slot->gameObject()->SetActive(false);
}
