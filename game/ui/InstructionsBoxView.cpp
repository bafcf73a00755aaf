#include "game/ui/InstructionsBoxView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Expect.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/BeltView.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/items/TutorialController.h"
#include "game/model/Settings.h"

namespace game {

using engine::Vec2;

namespace {

// Stands for "no position found". Callers compare it with ==, so PlaceIn has to return exactly
// this value.
constexpr float NO_PLACE = -1e9f;

// Union of the world bounds of the sprites under `go`, as a span of canvas height, and whether it
// reaches across the box's width; false when it draws nothing.
bool CanvasSpanOf(const engine::GameObject* go, const engine::Camera& cam, const engine::Canvas& canvas,
                  float halfWidth, InstructionsBoxView::Span& out) {
    std::vector<engine::SpriteRenderer*> renderers;
    go->GetComponentsInChildren(renderers);
    bool any = false;
    for (engine::SpriteRenderer* r : renderers) {
        if (!r->IsActiveAndEnabled() || !r->GetSprite()) continue;
        const engine::Rect w = r->Bounds();
        if (w.w <= 0 || w.h <= 0) continue;
        const Vec2 a = canvas.ScreenToCanvas(cam.WorldToScreenPoint({w.x, w.y}));
        const Vec2 b = canvas.ScreenToCanvas(cam.WorldToScreenPoint({w.x + w.w, w.y + w.h}));
        // Skips a sprite wholly to the left or right of the box: with a half width of 480, one
        // spanning x 500 to 600 can't meet it at any height.
        if (std::max(a.x, b.x) < -halfWidth || std::min(a.x, b.x) > halfWidth) continue;
        // The corners are ordered only after conversion, so the span holds whichever of them lands
        // higher.
        const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        if (!any)
            out = {y0, y1};
        else
            out = {std::min(out.y0, y0), std::max(out.y1, y1)};
        any = true;
    }
    return any;
}

// A quarter turn either way counts as across the field: 90, -90 and 270 give true, 0 and 180 give
// false.
bool Horizontal(const Belt& belt) {
    return std::abs(belt.BeltRotation()) % 180 == 90;
}

// The lines `text` takes as it is set now. Each line of a banner is of one style, so the block is
// as many times as tall as a line alone.
int LinesOf(engine::Text& text) {
    const std::string message = text.GetText();
    const float outline = 2 * text.OutlineWidth();
    const float block = text.LaidOutSize().y - outline;
    text.SetText("Ag");
    const float line = text.LaidOutSize().y - outline;
    text.SetText(message);
    return line > 0 ? std::max(1, static_cast<int>(std::lround(block / line))) : 1;
}

}  // namespace

void InstructionsBoxView::SetParts(const Parts& parts) {
    m_parts = parts;
    if (m_parts.text) m_fullSize = m_parts.text->FontSize();
}

void InstructionsBoxView::StartFade(float from, float to) {
    if (!SORTLINE_EXPECT(m_parts.group)) return;
    // A newer fade takes over from one still running, so the box ends as the last call asked.
    m_fade.Cancel();
    m_fade = engine::Tweens::Value(*gameObject(), from, to, FADE_TIME)
                 .SetEase(engine::Ease::OutCirc)
                 .OnUpdate(this, &InstructionsBoxView::Fade);
}

void InstructionsBoxView::PlayBurst() {
    // As wide as the text is drawn (wrapped and fitted to the box).
    const float w = m_parts.text->LaidOutSize().x;
    engine::ParticleSystem* ps = m_parts.particles;
    ps->Main().burstCount = static_cast<int>(w);
    // The emitter sits behind the text on the play field: canvas units become world units.
    engine::Camera* cam = engine::Camera::Main(&scene());
    engine::RectTransform* rect = engine::RectOf(m_parts.text->gameObject());
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    float unit = 0.01f;
    if (cam && canvas) {
        const Vec2 c = rect->CanvasPosition();
        const Vec2 a = cam->ScreenToWorldPoint(canvas->CanvasToScreen(c));
        const Vec2 b = cam->ScreenToWorldPoint(canvas->CanvasToScreen(c + Vec2{100, 0}));
        unit = Vec2::Distance(a, b) / 100.0f;
        ps->transform().SetPosition(a);
    }
    ps->Main().shapeScale = {w * unit, EFFECT_HEIGHT * unit};
    ps->Play();
}

void InstructionsBoxView::Show(const std::string& text, float autoHide, std::function<void()> done,
                               bool addEffect) {
    if (!text.empty() && m_parts.text) m_parts.text->SetText(text);
    Layout();
    // The burst behind the words is left out with less motion.
    if (addEffect && !Settings::Current().LessMotion() && m_parts.particles && m_parts.text) PlayBurst();
    StartFade(0, 1);
    if (m_autoHide) StopRoutine(m_autoHide);
    m_autoHide = {};
    if (autoHide > 0) m_autoHide = StartRoutine(DelayHide(autoHide, std::move(done)));
}

engine::Routine InstructionsBoxView::DelayHide(float delay, std::function<void()> done) {
    co_await engine::WaitSeconds{delay};
    Hide();
    m_autoHide = {};
    if (done) done();
}

void InstructionsBoxView::Hide() {
    StartFade(1, 0);
}

void InstructionsBoxView::Close() {
    m_fade.Cancel();
    if (m_autoHide) StopRoutine(m_autoHide);
    m_autoHide = {};
    Fade(0);
}

void InstructionsBoxView::Fade(float value) {
    if (m_parts.group) m_parts.group->SetAlpha(value);
}

float InstructionsBoxView::Alpha() const {
    return m_parts.group ? m_parts.group->Alpha() : 0;
}

std::vector<InstructionsBoxView::Span> InstructionsBoxView::FreeSpans(Span area,
                                                                      std::vector<Span> obstacles) {
    // With the highest top edge first, one downward sweep is enough, and overlapping obstacles
    // merge. For an area of -500 to 500 with obstacles 100 to 200 and 150 to 300, the gaps are 300
    // to 500, then -500 to 100.
    std::sort(obstacles.begin(), obstacles.end(), [](const Span& a, const Span& b) { return a.y1 > b.y1; });
    std::vector<Span> free;
    float top = area.y1;
    for (const Span& o : obstacles) {
        if (o.y0 >= top) continue;
        if (o.y1 < top && o.y1 > area.y0) free.push_back({std::max(o.y1, area.y0), top});
        top = std::min(top, o.y0);
        if (top <= area.y0) break;
    }
    if (top > area.y0) free.push_back({area.y0, top});
    return free;
}

float InstructionsBoxView::PlaceIn(const std::vector<Span>& free, float height, float preferred) {
    float best = NO_PLACE, bestDistance = 1e9f;
    for (const Span& s : free) {
        if (s.y1 - s.y0 < height) continue;
        // std::clamp needs its lower bound no higher than its upper one, which the height test
        // above provides. A span of 0 to 200, a height of 100 and a preferred 430 give 150.
        const float y = std::clamp(preferred, s.y0 + height * 0.5f, s.y1 - height * 0.5f);
        // The strict comparison keeps the earlier span on a tie, which is the higher one in
        // FreeSpans' order.
        if (std::fabs(y - preferred) < bestDistance) {
            best = y;
            bestDistance = std::fabs(y - preferred);
        }
    }
    return best;
}

InstructionsBoxView::Span InstructionsBoxView::PlayArea() const {
    const engine::RectTransform* rect = engine::RectOf(gameObject());
    const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const engine::Camera* cam = engine::Camera::Main(&scene());
    float half = ManagerView::PLAY_AREA_HEIGHT * 50;
    float top = half, bottom = -half;
    if (canvas && cam) {
        top = canvas->ScreenToCanvas(cam->WorldToScreenPoint({0, ManagerView::PLAY_AREA_HEIGHT * 0.5f})).y;
        bottom =
            canvas->ScreenToCanvas(cam->WorldToScreenPoint({0, -ManagerView::PLAY_AREA_HEIGHT * 0.5f})).y;
        half = canvas->Size().y * 0.5f;
        // The field may project past the canvas, so the range is cut to the part that the canvas
        // covers.
        top = std::min(top, half);
        bottom = std::max(bottom, -half);
    }
    return {bottom, top};
}

std::vector<InstructionsBoxView::Span> InstructionsBoxView::Obstacles() const {
    std::vector<Span> out;
    const engine::RectTransform* rect = engine::RectOf(gameObject());
    const engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const engine::Camera* cam = engine::Camera::Main(&scene());
    if (!canvas || !cam) return out;
    const float halfWidth = WIDTH * 0.5f;
    auto add = [&](const engine::GameObject* go) {
        Span s{};
        if (go && go->ActiveInHierarchy() && !go->IsDestroyed() &&
            CanvasSpanOf(go, *cam, *canvas, halfWidth, s))
            out.push_back({s.y0 - CLEARANCE, s.y1 + CLEARANCE});
    };
    for (BinView* bin : scene().FindObjectsOfType<BinView>()) add(bin->gameObject());
    // A belt across the field is kept clear whole; of a belt down the field only its machine,
    // and in the tutorial the stretch its item comes out onto as well.
    const TutorialController* tutorial = GameContext::Of(scene()).tutorialController.Get();
    const bool lesson = tutorial && tutorial->IsInTutorial();
    const float entry = TUTORIAL_ENTRY_LENGTH * (canvas->ScreenToCanvas(cam->WorldToScreenPoint({0, 1})).y -
                                                 canvas->ScreenToCanvas(cam->WorldToScreenPoint({0, 0})).y);
    for (BeltView* belt : scene().FindObjectsOfType<BeltView>()) {
        if (Horizontal(belt->GetModel())) {
            add(belt->gameObject());
            continue;
        }
        const engine::GameObject* gate = belt->Gate() ? belt->Gate()->gameObject() : nullptr;
        const size_t before = out.size();
        add(gate);
        if (!lesson || out.size() == before) continue;
        // The items come out of the machine towards the belt's middle.
        Span& s = out.back();
        const float middle = canvas->ScreenToCanvas(cam->WorldToScreenPoint(belt->transform().Position())).y;
        if (middle < s.y0)
            s.y0 -= entry;
        else
            s.y1 += entry;
    }
    return out;
}

void InstructionsBoxView::Layout() {
    engine::Text* text = m_parts.text;
    engine::RectTransform* holder = engine::RectOf(gameObject());
    if (!SORTLINE_EXPECT(text && holder)) return;
    engine::RectTransform* textRect = engine::RectOf(text->gameObject());
    engine::RectTransform* plateRect = m_parts.plate ? engine::RectOf(m_parts.plate->gameObject()) : nullptr;
    if (!SORTLINE_EXPECT(textRect)) return;

    const Span area = PlayArea();
    const std::vector<Span> free = FreeSpans(area, Obstacles());

    // Each line of the message on one line while that keeps a comfortable size; else wrapped and
    // set as small as it takes.
    const float fullSize = m_fullSize > 0 ? m_fullSize : text->FontSize();
    auto blockFor = [&](float room) {
        room = std::max(1.0f, room);
        textRect->SetSize({TEXT_WIDTH, room});
        text->SetFontSize(fullSize);
        text->SetWrap(false);
        text->SetBestFit(true, COMFORTABLE_TEXT_SIZE);
        const Vec2 unwrapped = text->LaidOutSize();
        if (unwrapped.x <= TEXT_WIDTH + 1 && unwrapped.y <= room + 1) return unwrapped.y;
        // Wrapped: as large as it can be set with no more lines than at the comfortable size (a
        // larger size would break a line only for being larger, "Don't drag / it, swipe it!").
        text->SetWrap(true);
        text->SetBestFit(false);
        float size = std::max(fullSize, COMFORTABLE_TEXT_SIZE);
        text->SetFontSize(COMFORTABLE_TEXT_SIZE);
        const int lines = LinesOf(*text);
        text->SetFontSize(size);
        if (LinesOf(*text) > lines) {
            float fits = COMFORTABLE_TEXT_SIZE, breaks = size;
            while (breaks - fits > 0.5f) {
                const float mid = (fits + breaks) * 0.5f;
                text->SetFontSize(mid);
                (LinesOf(*text) > lines ? breaks : fits) = mid;
            }
            size = fits;
        }
        text->SetFontSize(size);
        // Smaller still when that block is taller than the room.
        text->SetBestFit(true, MIN_TEXT_SIZE);
        return text->LaidOutSize().y;
    };
    float block = blockFor(MAX_TEXT_HEIGHT);
    float y = PlaceIn(free, block + PLATE_EXTRA_HEIGHT, PREFERRED_Y);
    if (y == NO_PLACE && !free.empty()) {
        // Set the text smaller for the tallest free stretch.
        const Span tallest = *std::max_element(
            free.begin(), free.end(), [](const Span& a, const Span& b) { return a.y1 - a.y0 < b.y1 - b.y0; });
        // (A pixel to spare: a fitted text may end half a pixel past its box.)
        const float room = std::min(MAX_TEXT_HEIGHT, tallest.y1 - tallest.y0 - PLATE_EXTRA_HEIGHT - 1);
        if (room > 0) {
            const float smaller = blockFor(room);
            if (smaller <= room + 1) {
                block = smaller;
                y = PlaceIn(free, block + PLATE_EXTRA_HEIGHT, PREFERRED_Y);
            }
        }
        if (y == NO_PLACE) block = blockFor(MAX_TEXT_HEIGHT);
    }
    if (y == NO_PLACE) {
        const float half = (block + PLATE_EXTRA_HEIGHT) * 0.5f;
        y = area.y1 - area.y0 > 2 * half ? std::clamp(PREFERRED_Y, area.y0 + half, area.y1 - half) : 0;
    }
    const float height = block + PLATE_EXTRA_HEIGHT;
    // The text's box is its block, so the box's glyphs and its box agree.
    textRect->SetSize({TEXT_WIDTH, block + 2});
    holder->SetSize({WIDTH, height});
    gameObject()->transform().SetLocalPosition({0, y});
    if (plateRect) plateRect->SetSize({WIDTH, height});
}

}  // namespace game
