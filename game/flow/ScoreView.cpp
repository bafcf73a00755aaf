#include "game/flow/ScoreView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void ScoreView::TakeParts(const std::string& text) {
    m_canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    m_rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    m_startY = transform().LocalPosition().y;
    m_text = text;
    if (m_scoreText) {
        m_scoreText->SetText(text);
        m_color = m_scoreText->GetColor();
    }
}

void ScoreView::SetTextColor(engine::Color c) {
    m_color = c;
    if (m_scoreText) m_scoreText->SetColor(c);
}

void ScoreView::InitScoreItem(const std::string& text, bool showRed) {
    TakeParts(text);
    if (showRed) SetTextColor({1, 0, 0, 1});
    m_moveUpAmount = showRed ? -MOVE_UP_AMOUNT : MOVE_UP_AMOUNT;
    m_init = true;
}

void ScoreView::InitSameBinItem(const std::string& text) {
    TakeParts(text);
    SetTextColor(SAME_BIN_COLOR);
    m_moveUpAmount = MOVE_UP_AMOUNT * 1.75f;
    m_init = true;
}

void ScoreView::InitCrateComplete(const std::string& text, engine::Color color) {
    TakeParts(text);
    SetTextColor(color);
    m_moveUpAmount = MOVE_UP_AMOUNT * 1.75f;
    m_init = true;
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
        if (m_canvasGroup) m_canvasGroup->SetAlpha(1.0f - m_fadeTimeCounter / (ANIM_TIME * 0.5f));
    }
    engine::Transform& t = transform();
    t.SetLocalPosition({t.LocalPosition().x, m_startY + m_timeCounter / ANIM_TIME * m_moveUpAmount});
    t.SetLocalScale(t.LocalScale() * 1.005f);
}
