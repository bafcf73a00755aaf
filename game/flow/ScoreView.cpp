/*
 * Animates one score popup from its start over a bin until it destroys itself after ANIM_TIME
 * seconds. An Init method takes the parts and start place through TakeParts, picks colour and
 * travel, and ends in Settle, which fixes the place and lets Update run. The popup must therefore
 * be positioned before Init is called. Popups under one holder find each other through its
 * children, and m_init marks those that count as obstacles.
 */
#include "game/flow/ScoreView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Expect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/model/Settings.h"

namespace game {

engine::Color ScoreView::Readable(engine::Color c) {
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    if (luminance >= MIN_LUMINANCE) return c;
    // The weights add up to 1, so blending by t towards white gives luminance + (1 - luminance) *
    // t, solved here for MIN_LUMINANCE. Pure red has 0.2126, so t is about 0.30 and it is drawn as
    // (1, 0.30, 0.30).
    const float t = (MIN_LUMINANCE - luminance) / (1 - luminance);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

void ScoreView::TakeParts(const std::string& text) {
    m_canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    m_rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    m_startY = transform().LocalPosition().y;
    m_text = text;
    if (m_scoreText) {
        m_scoreText->SetText(text);
        m_color = m_scoreText->GetColor();
        m_scoreText->SetColor(Readable(m_color));
    }
}

void ScoreView::SetTextColor(engine::Color c) {
    m_color = c;
    if (m_scoreText) m_scoreText->SetColor(Readable(c));
}

engine::Vec2 ScoreView::Extent() const {
    if (!SORTLINE_EXPECT(m_scoreText)) return {};
    const engine::Vec2 scale = transform().LocalScale();
    const engine::Vec2 size = m_scoreText->LaidOutSize();
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

void ScoreView::PlaceApart() {
    engine::GameObject* holder = gameObject()->Parent();
    if (!holder) return;
    engine::Transform& t = transform();
    const engine::Vec2 half = Extent() * 0.5f;
    float y = t.LocalPosition().y;
    const float x = t.LocalPosition().x;
    // Each pass lifts the popup over the lowest live popup it overlaps; a few passes settle a stack.
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (const auto& child : holder->Children()) {
            if (child.get() == gameObject() || child->IsDestroyed()) continue;
            const ScoreView* other = child->GetComponent<ScoreView>();
            if (!other || !other->m_init) continue;
            const engine::Vec2 p = child->transform().LocalPosition();
            const engine::Vec2 h = other->Extent() * 0.5f;
            const bool apartX = x + half.x + GAP <= p.x - h.x || x - half.x - GAP >= p.x + h.x;
            const bool apartY = y + half.y + GAP <= p.y - h.y || y - half.y - GAP >= p.y + h.y;
            if (apartX || apartY) continue;
            // An overlap means y is below this value, so the popup only moves up. With both at y
            // 100 and 60 high, the new one goes to 100 + 30 + 6 + 30 = 166. A raise can cover a
            // child tested earlier, hence the further passes.
            y = p.y + h.y + GAP + half.y;
            moved = true;
        }
        if (!moved) break;
    }
    t.SetLocalPosition({x, y});
    m_startY = y;
}

void ScoreView::KeepOnScreen() {
    // The popup's place is in canvas units from the screen's centre (its holder covers the canvas).
    const engine::Canvas* canvas = m_rectTransform ? m_rectTransform->GetCanvas() : nullptr;
    if (!canvas) return;
    const engine::Vec2 room = canvas->Size() * 0.5f - engine::Vec2{SCREEN_MARGIN, SCREEN_MARGIN};
    const engine::Vec2 half = Extent() * 0.5f;
    engine::Transform& t = transform();
    engine::Vec2 p = t.LocalPosition();
    // A popup too wide for the room is centred, which also keeps the clamp's lower bound from
    // passing its upper one.
    p.x = half.x < room.x ? std::clamp(p.x, -room.x + half.x, room.x - half.x) : 0;
    p.y = half.y < room.y ? std::clamp(p.y, -room.y + half.y, room.y - half.y) : 0;
    t.SetLocalPosition(p);
}

void ScoreView::Settle() {
    PlaceApart();
    KeepOnScreen();
    // Read again because KeepOnScreen may have moved the popup after PlaceApart; Update measures
    // the travel from here.
    m_startY = transform().LocalPosition().y;
    m_still = Settings::Current().LessMotion();
    m_init = true;
}

void ScoreView::InitScoreItem(const std::string& text, bool showRed) {
    TakeParts(text);
    if (showRed) SetTextColor({1, 0, 0, 1});
    m_moveUpAmount = showRed ? -MOVE_UP_AMOUNT : MOVE_UP_AMOUNT;
    Settle();
}

void ScoreView::InitSameBinItem(const std::string& text) {
    TakeParts(text);
    SetTextColor(SAME_BIN_COLOR);
    m_moveUpAmount = MOVE_UP_AMOUNT * 1.75f;
    Settle();
}

void ScoreView::InitCrateComplete(const std::string& text, engine::Color color) {
    TakeParts(text);
    SetTextColor(color);
    m_moveUpAmount = MOVE_UP_AMOUNT * 1.75f;
    Settle();
}

void ScoreView::Update() {
    if (!m_init) return;
    const float dt = engine::Time::DeltaTime();
    m_timeCounter += dt;
    if (m_timeCounter > ANIM_TIME) {
        scene().Destroy(gameObject());
        m_init = false;
        return;
    }
    if (m_timeCounter > ANIM_TIME * 0.5f) {
        m_fadeTimeCounter += dt;
        // The fade counter runs only in the second half of the life, so 0.375 s of fading gives
        // alpha 0.5.
        if (m_canvasGroup) m_canvasGroup->SetAlpha(1.0f - m_fadeTimeCounter / (ANIM_TIME * 0.5f));
    }
    if (m_still) return;
    engine::Transform& t = transform();
    // Computed from m_startY rather than the last place, so clamping in earlier frames does not
    // add up.
    t.SetLocalPosition({t.LocalPosition().x, m_startY + m_timeCounter / ANIM_TIME * m_moveUpAmount});
    t.SetLocalScale(t.LocalScale() * 1.005f);
    KeepOnScreen();
}

}  // namespace game
