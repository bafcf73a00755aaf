#pragma once
// Measures a screen as it is drawn: every visible text's glyphs against its own box, the screen
// and the picture it sits on; the parts of a group (a HUD bar, a panel, the tray) against each
// other; texts of the HUD against the play field's belt machines; the banner against the belts;
// button labels centred (their ink in the middle of their box, and a button's only caption in the
// middle of the button's face); labels beside each other at one size. Each fault is one line that
// names what is wrong, with the extents in screen pixels.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace layoutcheck {

// A rectangle in screen pixels, y down.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return !(x1 > x0 && y1 > y0); }
    Box Union(const Box& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

inline std::string Str(const Box& b) {
    std::ostringstream s;
    s << "[" << std::lround(b.x0) << "," << std::lround(b.y0) << " .. " << std::lround(b.x1) << ","
      << std::lround(b.y1) << "]";
    return s.str();
}

// How far `inner` pokes out of `outer` on each side, beyond `tolerance` pixels; empty when inside.
inline std::string Outside(const Box& inner, const Box& outer, float tolerance) {
    std::ostringstream s;
    auto side = [&](const char* name, float by) {
        if (by > tolerance) s << (s.tellp() > 0 ? ", " : "") << name << " by " << std::lround(by) << " px";
    };
    side("left", outer.x0 - inner.x0);
    side("right", inner.x1 - outer.x1);
    side("top", outer.y0 - inner.y0);
    side("bottom", inner.y1 - outer.y1);
    return s.str();
}

// Overlap of two boxes as "W x H px", empty when they overlap by no more than `tolerance`.
inline std::string Overlap(const Box& a, const Box& b, float tolerance) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (w <= tolerance || h <= tolerance) return {};
    return std::to_string(std::lround(w)) + " x " + std::to_string(std::lround(h)) + " px";
}

class Checker {
  public:
    Checker(engine::Scene& scene, engine::Canvas& canvas, engine::Camera* camera, std::string where)
        : m_scene(scene), m_canvas(canvas), m_camera(camera), m_where(std::move(where)) {
        std::vector<engine::Canvas::DrawItem> items;
        canvas.CollectDrawOrder(items);
        for (const auto& item : items)
            if (item.alpha > MIN_ALPHA) {
                m_alpha[item.object] = item.alpha;
                m_order.push_back(item.object);
            }
        const engine::Vec2 screen = canvas.ScreenSize();
        m_screen = {0, 0, screen.x, screen.y};
    }

    const std::vector<std::string>& Faults() const { return m_faults; }
    // Visible texts whose glyphs were measured by CheckTexts.
    int TextsMeasured() const { return m_textsMeasured; }
    bool Visible(const engine::GameObject* go) const { return go && m_alpha.count(go) > 0; }
    float AlphaOf(const engine::GameObject* go) const {
        auto it = m_alpha.find(go);
        return it == m_alpha.end() ? 0.0f : it->second;
    }

    // The object's name path below the canvas, and its text when it has one.
    std::string Name(const engine::GameObject* go) const {
        std::string path;
        for (const engine::GameObject* o = go; o && o != m_canvas.gameObject(); o = o->Parent())
            path = path.empty() ? o->Name() : o->Name() + "/" + path;
        if (auto* t = go->GetComponent<engine::Text>()) path += " \"" + t->VisibleText() + "\"";
        for (char& c : path)
            if (c == '\n') c = '|';
        return path;
    }

    engine::Affine ToScreen(const engine::GameObject* go) const {
        return m_canvas.CanvasToScreenMatrix() * engine::RectOf(go)->LocalToCanvas();
    }
    Box ScreenBox(const engine::GameObject* go, engine::Rect local) const {
        const engine::Affine m = ToScreen(go);
        const engine::Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
                                   m.Apply({local.x, local.y + local.h}),
                                   m.Apply({local.x + local.w, local.y + local.h})};
        Box b{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const engine::Vec2& p : c) {
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
        return b;
    }

    // Where the text's glyphs are drawn; empty when it draws nothing.
    Box Ink(engine::GameObject* go) const {
        auto* text = go->GetComponent<engine::Text>();
        engine::Rect ink;
        if (!text || !text->IsActiveAndEnabled() || !text->InkRect(ink)) return {};
        return ScreenBox(go, ink);
    }

    // The opaque part of a picture as drawn (a plain rectangle when it has no sprite).
    Box Picture(engine::GameObject* go) const {
        auto* image = go->GetComponent<engine::UIImage>();
        if (!image || !image->IsActiveAndEnabled() || image->GetColor().a <= MIN_ALPHA) return {};
        engine::Rect local, src;
        if (!image->DrawnArea(local, src)) return {};
        const auto& sprite = image->GetSprite();
        if (sprite && sprite->image) {
            const engine::Rect opaque = OpaquePart(*sprite->image, src);
            if (opaque.w <= 0) return {};
            // Through the picture's own mapping (aspect, fill, slicing).
            const engine::Vec2 a = image->SourceToLocal({opaque.x, opaque.y + opaque.h});
            const engine::Vec2 b = image->SourceToLocal({opaque.x + opaque.w, opaque.y});
            local = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        }
        return ScreenBox(go, local);
    }

    // What an object and its visible children draw.
    Box Extent(engine::GameObject* go) const {
        if (!Visible(go)) return {};
        Box b = Ink(go).Union(Picture(go));
        for (const auto& child : go->Children()) b = b.Union(Extent(child.get()));
        return b;
    }

    // Every visible text: its glyphs inside its own box, inside the screen, and inside the picture
    // it sits on.
    void CheckTexts() {
        for (engine::GameObject* go : m_order) {
            auto* text = go->GetComponent<engine::Text>();
            if (!text || !text->IsActiveAndEnabled() || text->VisibleText().empty()) continue;
            const Box ink = Ink(go);
            if (ink.Empty()) continue;
            ++m_textsMeasured;
            const Box box = ScreenBox(go, engine::RectOf(go)->LocalRect());
            if (std::string out = Outside(ink, box, TOLERANCE); !out.empty())
                Fault(Name(go) + ": glyphs " + Str(ink) + " leave the text's box " + Str(box) + " (" + out +
                      ")");
            if (std::string out = Outside(ink, m_screen, 0); !out.empty())
                Fault(Name(go) + ": glyphs " + Str(ink) + " leave the screen " + Str(m_screen) + " (" + out +
                      ")");
            // The picture beneath: one on the text's own object, else its parent's.
            engine::GameObject* under = go->GetComponent<engine::UIImage>() ? go : go->Parent();
            if (under && Visible(under) && under->GetComponent<engine::UIImage>()) {
                const Box plate = Picture(under);
                if (!plate.Empty())
                    if (std::string out = Outside(ink, plate, TOLERANCE); !out.empty())
                        Fault(Name(go) + ": glyphs " + Str(ink) + " leave the picture they sit on, " +
                              Name(under) + " " + Str(plate) + " (" + out + ")");
            }
        }
    }

    // The face of a picture as drawn: its opaque part without the fainter drop shadow.
    Box Face(engine::GameObject* go) const {
        auto* image = go->GetComponent<engine::UIImage>();
        if (!image || !image->IsActiveAndEnabled()) return {};
        engine::Rect local, src;
        if (!image->DrawnArea(local, src)) return {};
        const auto& sprite = image->GetSprite();
        if (!sprite || !sprite->image) return ScreenBox(go, local);
        const engine::Rect face = OpaquePart(*sprite->image, src, FACE_ALPHA);
        if (face.w <= 0) return {};
        const engine::Vec2 a = image->SourceToLocal({face.x, face.y + face.h});
        const engine::Vec2 b = image->SourceToLocal({face.x + face.w, face.y});
        return ScreenBox(
            go, {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }

    // Every visible label of a button (a text on the button's object or on a child of it) is
    // centred: its ink's centre within CENTRE_TOLERANCE canvas units of its box's centre; and when
    // it is all the button shows over its picture, within as much of the face's centre across.
    void CheckButtonLabels() {
        const float tolerance = CENTRE_TOLERANCE * m_canvas.ScaleFactor();
        for (engine::GameObject* go : m_order) {
            auto* text = go->GetComponent<engine::Text>();
            if (!text || !text->IsActiveAndEnabled() || text->VisibleText().empty()) continue;
            engine::GameObject* button = go->GetComponent<engine::Button>() ? go : go->Parent();
            if (!button || !button->GetComponent<engine::Button>()) continue;
            const Box ink = Ink(go);
            if (ink.Empty()) continue;
            ++m_buttonLabels;
            const Box box = ScreenBox(go, engine::RectOf(go)->LocalRect());
            const float dx = Mid(ink.x0, ink.x1) - Mid(box.x0, box.x1);
            const float dy = Mid(ink.y0, ink.y1) - Mid(box.y0, box.y1);
            if (std::fabs(dx) > tolerance || std::fabs(dy) > tolerance)
                Fault(Name(go) + ": ink " + Str(ink) + " off the centre of its box " + Str(box) + " by " +
                      Offset(dx, dy));
            if (button == go || !SoleContent(button, go)) continue;
            const Box face = Face(button);
            if (face.Empty()) continue;
            const float fx = Mid(ink.x0, ink.x1) - Mid(face.x0, face.x1);
            if (std::fabs(fx) > tolerance)
                Fault(Name(go) + ": ink " + Str(ink) + " off the centre of its button's face " + Str(face) +
                      " by " + Offset(fx, 0));
        }
    }

    // Labels beside each other share one size: the visible best-fit texts that are children of one
    // object and are set at one font size are drawn at one fitted size.
    void CheckSharedSizes() {
        std::map<std::pair<const engine::GameObject*, float>, std::vector<engine::GameObject*>> groups;
        for (engine::GameObject* go : m_order) {
            auto* text = go->GetComponent<engine::Text>();
            if (!text || !text->IsActiveAndEnabled() || !text->BestFit() || text->VisibleText().empty() ||
                !go->Parent())
                continue;
            groups[{go->Parent(), text->FontSize()}].push_back(go);
        }
        const float scale = m_canvas.ScaleFactor();
        for (const auto& [key, members] : groups) {
            if (members.size() < 2) continue;
            ++m_sizeGroups;
            auto px = [&](engine::GameObject* go) {
                return std::lround(go->GetComponent<engine::Text>()->FittedFontSize() * scale);
            };
            for (engine::GameObject* go : members)
                if (px(go) != px(members.front()))
                    Fault(Name(go) + " is drawn at " + std::to_string(px(go)) + " px where " +
                          Name(members.front()) + " beside it is drawn at " +
                          std::to_string(px(members.front())) + " px (both set at " +
                          std::to_string(std::lround(key.second)) + ")");
        }
    }

    // Button labels and groups of labels beside each other that were measured.
    int ButtonLabelsMeasured() const { return m_buttonLabels; }
    int SizeGroupsMeasured() const { return m_sizeGroups; }

    // The visible children of `root` (backgrounds that fill it left out) do not overlap each other.
    void CheckGroup(engine::GameObject* root) {
        if (!Visible(root)) return;
        std::vector<std::pair<engine::GameObject*, Box>> parts;
        for (const auto& child : root->Children()) {
            engine::GameObject* c = child.get();
            const engine::RectTransform* rect = engine::RectOf(c);
            if (!Visible(c) || !rect || rect->FillParent()) continue;
            const Box b = Extent(c);
            if (!b.Empty()) parts.emplace_back(c, b);
        }
        CheckApart(parts);
    }

    // No two of these overlap.
    void CheckApart(const std::vector<std::pair<engine::GameObject*, Box>>& parts) {
        for (size_t i = 0; i < parts.size(); ++i)
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (std::string by = Overlap(parts[i].second, parts[j].second, TOLERANCE); !by.empty())
                    Fault(Name(parts[i].first) + " " + Str(parts[i].second) + " overlaps " +
                          Name(parts[j].first) + " " + Str(parts[j].second) + " by " + by);
    }

    // Every visible part under `root` lies inside the screen.
    void CheckOnScreen(engine::GameObject* root, float margin = 0) {
        if (!Visible(root)) return;
        const Box inner{m_screen.x0 + margin, m_screen.y0 + margin, m_screen.x1 - margin,
                        m_screen.y1 - margin};
        for (const auto& child : root->Children()) {
            const Box b = Extent(child.get());
            if (b.Empty()) continue;
            if (std::string out = Outside(b, inner, 0); !out.empty())
                Fault(Name(child.get()) + " " + Str(b) + " leaves the screen" +
                      (margin > 0 ? " less a margin of " + std::to_string(std::lround(margin)) + " px" : "") +
                      " (" + out + ")");
        }
    }

    // Screen boxes of the play field's sprites under objects named `name` (belt surfaces, gates).
    std::vector<std::pair<engine::GameObject*, Box>> FieldParts(const std::string& name) const {
        std::vector<std::pair<engine::GameObject*, Box>> out;
        if (!m_camera) return out;
        for (engine::SpriteRenderer* r : m_scene.FindObjectsOfType<engine::SpriteRenderer>()) {
            engine::GameObject* go = r->gameObject();
            if (!go->ActiveInHierarchy() || go->Name() != name || !r->Enabled()) continue;
            const engine::Rect w = r->Bounds();
            const engine::Vec2 a = m_camera->WorldToScreenPoint({w.x, w.y});
            const engine::Vec2 b = m_camera->WorldToScreenPoint({w.x + w.w, w.y + w.h});
            out.emplace_back(
                go, Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        }
        return out;
    }

    // The visible texts under `root` stay off the play field's parts named `name`.
    void CheckTextsOff(engine::GameObject* root, const std::string& name, const std::string& what) {
        if (!Visible(root)) return;
        const auto field = FieldParts(name);
        for (engine::GameObject* go : m_order) {
            if (!go->GetComponent<engine::Text>() || !Under(go, root)) continue;
            const Box ink = Ink(go);
            if (ink.Empty()) continue;
            for (const auto& [part, box] : field)
                if (std::string by = Overlap(ink, box, TOLERANCE); !by.empty())
                    Fault(Name(go) + " " + Str(ink) + " lies over " + what + " " + Str(box) + " by " + by);
        }
    }

    void Fault(const std::string& what) { m_faults.push_back(m_where + ": " + what); }

    static bool Under(const engine::GameObject* go, const engine::GameObject* root) {
        for (const engine::GameObject* o = go; o; o = o->Parent())
            if (o == root) return true;
        return false;
    }

    static constexpr float MIN_ALPHA = 0.02f;
    // A pixel of rounding either way is no fault.
    static constexpr float TOLERANCE = 1.0f;
    // How far a label's ink may sit from the centre it belongs at, in canvas units.
    static constexpr float CENTRE_TOLERANCE = 2.0f;
    // A picture's face: pixels at least this opaque (a drop shadow is fainter).
    static constexpr uint8_t FACE_ALPHA = 200;

  private:
    static float Mid(float a, float b) { return (a + b) * 0.5f; }
    std::string Offset(float dx, float dy) const {
        const float scale = m_canvas.ScaleFactor();
        std::ostringstream s;
        s.precision(1);
        s << std::fixed << dx / scale << ", " << dy / scale << " units (" << std::lround(dx) << ", "
          << std::lround(dy) << " px)";
        return s.str();
    }
    // Whether `label` is the only part of `button` that draws anything.
    bool SoleContent(engine::GameObject* button, engine::GameObject* label) const {
        for (const auto& child : button->Children())
            if (child.get() != label && !Extent(child.get()).Empty()) return false;
        return true;
    }

    // Bounds of the pixels of `src` whose alpha reaches `threshold`, in image pixels.
    engine::Rect OpaquePart(const engine::Image& image, engine::Rect src, uint8_t threshold = 32) const {
        const auto key = std::make_pair(
            image.Id(), std::to_string(src.x) + "," + std::to_string(src.y) + "," + std::to_string(src.w) +
                            "," + std::to_string(src.h) + "@" + std::to_string(threshold));
        if (auto it = m_opaque.find(key); it != m_opaque.end()) return it->second;
        const int xa = std::max(0, static_cast<int>(std::floor(src.x)));
        const int ya = std::max(0, static_cast<int>(std::floor(src.y)));
        const int xb = std::min(image.Width(), static_cast<int>(std::ceil(src.x + src.w)));
        const int yb = std::min(image.Height(), static_cast<int>(std::ceil(src.y + src.h)));
        int x0 = xb, y0 = yb, x1 = -1, y1 = -1;
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x)
                if (image.Pixel(x, y)[3] >= threshold) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        engine::Rect r{};
        if (x1 >= 0)
            r = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                 static_cast<float>(y1 - y0 + 1)};
        m_opaque[key] = r;
        return r;
    }

    engine::Scene& m_scene;
    engine::Canvas& m_canvas;
    engine::Camera* m_camera;
    std::string m_where;
    Box m_screen;
    std::map<const engine::GameObject*, float> m_alpha;
    std::vector<engine::GameObject*> m_order;
    std::vector<std::string> m_faults;
    int m_textsMeasured = 0;
    int m_buttonLabels = 0;
    int m_sizeGroups = 0;
    static inline std::map<std::pair<unsigned, std::string>, engine::Rect> m_opaque;
};

}  // namespace layoutcheck
