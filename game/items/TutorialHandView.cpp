#include "game/items/TutorialHandView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Expect.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/items/GarbageItemView.h"

namespace game {

using engine::Vec2;

namespace {

// Progress 0..1 of a stretch of `length` seconds that begins at `start`.
float Part(float t, float start, float length) {
    return std::clamp((t - start) / length, 0.0f, 1.0f);
}

}  // namespace

void TutorialHandView::Connect(const GameContext& context) {
    constexpr const char* WHO = "TutorialHandView";
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
    m_camera = GameContext::Require(context.camera, WHO, "camera");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
}

TutorialHandView::Pose TutorialHandView::PoseAt(Phase phase, float t, Vec2 item, Vec2 bin, Vec2 clear) {
    Pose pose;
    if (phase == Phase::Drag) {
        // Appear on the item, press it, carry it steadily into the bin, let go, fade.
        const float appear = Part(t, 0.0f, 0.3f), press = Part(t, 0.3f, 0.2f);
        const float carry = Part(t, 0.5f, 1.2f), release = Part(t, 1.7f, 0.2f), fade = Part(t, 1.9f, 0.3f);
        pose.tip = Vec2::Lerp(item, bin, carry);
        pose.press = press - release;
        pose.handAlpha = appear * (1 - fade);
        pose.ghost = pose.tip;
        pose.ghostAlpha = GHOST_ALPHA * press * (1 - release);
        return pose;
    }
    // Appear where the flick starts, press, flick towards the bin (quick, then settling), let go,
    // fade; the copy of the item leaves with the flick and flies into the bin.
    const Vec2 from = phase == Phase::Swipe ? item : clear;
    const Vec2 towards = (bin - item).Normalized();
    const float appear = Part(t, 0.0f, 0.3f), press = Part(t, 0.3f, 0.15f);
    const float flick = engine::EaseValue(engine::Ease::OutCirc, Part(t, 0.45f, 0.2f));
    const float release = Part(t, 0.65f, 0.15f), fade = Part(t, 0.8f, 0.3f);
    const float flight = Part(t, 0.45f, 0.4f);
    pose.tip = from + towards * (FLICK_LENGTH * flick);
    pose.press = press - release;
    pose.handAlpha = appear * (1 - fade);
    pose.ghost = Vec2::Lerp(item, bin, engine::EaseValue(engine::Ease::InSine, flight));
    pose.ghostAlpha = t >= 0.45f ? GHOST_ALPHA * (1 - Part(t, 0.8f, 0.15f)) : 0.0f;
    return pose;
}

bool TutorialHandView::Showing() const {
    return m_parts.group && m_parts.hand && m_parts.group->Alpha() > 0 && m_parts.hand->GetColor().a > 0;
}

Vec2 TutorialHandView::ToCanvas(Vec2 world) const {
    const engine::RectTransform* rect = engine::RectOf(gameObject());
    const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const engine::Camera* cam = m_camera.Get();
    if (!canvas || !cam) return {};
    return canvas->ScreenToCanvas(cam->WorldToScreenPoint(world));
}

GarbageItemView* TutorialHandView::ItemToShow(bool& acted) const {
    acted = false;
    GarbageItemView* shown = nullptr;
    const float halfWidth = ManagerView::PLAY_AREA_WIDTH * 0.5f - IN_VIEW_MARGIN;
    const float halfHeight = ManagerView::PLAY_AREA_HEIGHT * 0.5f - IN_VIEW_MARGIN;
    // The items are made under the field's holder (with the level's bins and belts): a look there
    // is far cheaper each frame than a search of the whole scene.
    const engine::GameObject* holder = m_field ? m_field->StaticItemsHolder() : nullptr;
    if (!SORTLINE_EXPECT(holder)) return nullptr;
    for (const auto& child : holder->Children()) {
        GarbageItemView* item = child->IsDestroyed() ? nullptr : child->GetComponent<GarbageItemView>();
        if (!item) continue;
        const GarbageItemView::ItemStatus status = item->GetItemStatus();
        if (status == GarbageItemView::ItemStatus::Dragging || status == GarbageItemView::ItemStatus::Flying)
            acted = true;
        if (status != GarbageItemView::ItemStatus::OnBelt) continue;
        const Vec2 p = item->transform().Position();
        if (std::fabs(p.x) <= halfWidth && std::fabs(p.y) <= halfHeight) shown = item;
    }
    return shown;
}

void TutorialHandView::Update() {
    engine::CanvasGroup* group = m_parts.group;
    TutorialController* tutorial = m_tutorial.Get();
    if (!SORTLINE_EXPECT(group)) return;
    if (!tutorial || !tutorial->IsInTutorial()) {
        // Out of the tutorial (also when it is left half-way): nothing to show, nothing pending.
        // (Every level passes here each frame: nothing is written unless something shows.)
        if (m_demo) StopDemo();
        if (group->Alpha() > 0) group->SetAlpha(0);
        m_armed = false;
        m_lessonsSeen = -1;
        return;
    }
    // A new lesson or correction asks for the gesture again.
    if (tutorial->LessonsShown() != m_lessonsSeen) {
        m_lessonsSeen = tutorial->LessonsShown();
        m_armed = true;
        m_idle = 0;
    }
    bool acted = false;
    GarbageItemView* item = ItemToShow(acted);
    if (acted) {
        // The player has taken hold: the hand gets out of the way.
        m_armed = false;
        m_idle = 0;
        if (m_demo) StopDemo();
    } else if (!m_armed && item) {
        m_idle += engine::Time::DeltaTime();
        if (m_idle >= IDLE_TIME) m_armed = true;
    }
    if (m_armed && !m_demo && item) StartDemo(item, tutorial->Phase());
    if (!m_demo && group->Alpha() > 0)
        group->SetAlpha(group->Alpha() - engine::Time::DeltaTime() / HIDE_TIME);
}

void TutorialHandView::StartDemo(GarbageItemView* item, Phase phase) {
    m_item = engine::Ref<GarbageItemView>(item);
    m_bin = engine::Ref<BinView>(BinView::LevelBinFor(scene(), item->GetBinType()));
    m_idle = 0;
    // The copy of the item: its picture at its size on the field.
    if (engine::UIImage* ghost = m_parts.ghost) {
        engine::SpriteRenderer* sprite = item->SpriteRenderer();
        ghost->SetSprite(sprite ? sprite->GetSprite() : nullptr);
        if (sprite) {
            const engine::Rect b = sprite->Bounds();
            const Vec2 a = ToCanvas({b.x, b.y}), c = ToCanvas({b.x + b.w, b.y + b.h});
            if (engine::RectTransform* rect = engine::RectOf(ghost->gameObject()))
                rect->SetSize({std::fabs(c.x - a.x), std::fabs(c.y - a.y)});
        }
    }
    m_demo = StartRoutine(Demonstrate(phase));
}

void TutorialHandView::StopDemo() {
    if (m_demo) StopRoutine(m_demo);
    m_demo = {};
    m_item = {};
    m_bin = {};
    if (m_parts.ghost) m_parts.ghost->SetColor({1, 1, 1, 0});
}

engine::Routine TutorialHandView::Demonstrate(Phase phase) {
    // Gesture, rest, gesture ... until the player acts or the item goes (Update stops it then).
    for (;;) {
        for (float t = 0; t < GestureTime(phase) + REST_TIME; t += engine::Time::DeltaTime()) {
            if (!Apply(phase, t)) {
                if (m_parts.group) m_parts.group->SetAlpha(0);
                m_demo = {};
                m_item = {};
                co_return;
            }
            co_await engine::NextFrame{};
        }
    }
}

bool TutorialHandView::Apply(Phase phase, float t) {
    GarbageItemView* item = m_item.Get();
    if (!item || item->GetItemStatus() != GarbageItemView::ItemStatus::OnBelt) return false;
    const BinView* bin = m_bin.Get();
    if (!bin) return false;
    const Vec2 at = item->transform().Position();
    const Vec2 target =
        phase == Phase::Drag ? bin->GetModel().BinCenter() : GarbageItemView::AimPoint(bin->GetModel());
    // The clear point lies beside the item, on the side away from the bin, inside the field.
    const float side = target.x > at.x ? -1.0f : 1.0f;
    const float edge = ManagerView::PLAY_AREA_WIDTH * 0.5f - IN_VIEW_MARGIN * 0.5f;
    const Vec2 clear{std::clamp(at.x + side * CLEAR_OFFSET, -edge, edge), at.y};
    const Pose pose = PoseAt(phase, t, at, target, clear);

    m_tip = ToCanvas(pose.tip);
    const float scale = 1.0f - (1.0f - PRESSED_SCALE) * pose.press;
    if (m_parts.hand) {
        // Scaled about its centre, the hand keeps its fingertip on the point.
        m_parts.hand->transform().SetLocalPosition(m_tip - TIP_FROM_CENTRE * scale);
        m_parts.hand->transform().SetLocalScale(scale);
        m_parts.hand->SetColor({1, 1, 1, pose.handAlpha});
    }
    if (m_parts.ghost) {
        m_parts.ghost->transform().SetLocalPosition(ToCanvas(pose.ghost));
        m_parts.ghost->SetColor({1, 1, 1, m_parts.ghost->GetSprite() ? pose.ghostAlpha : 0.0f});
    }
    if (m_parts.group) m_parts.group->SetAlpha(1);
    return true;
}

}  // namespace game
