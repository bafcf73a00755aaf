#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Marks characters that no colour tag covers: they take the field's colour when drawn, so a
// colour change (a fade) needs no new layout.
constexpr Color UNTAGGED{-1, -1, -1, -1};

int PixelSize(float size, float pixelScale) {
    return std::max(1, static_cast<int>(std::lround(size * pixelScale)));
}

float Measure(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

std::shared_ptr<Image> RenderRun(TTF_Font* font, const std::string& s) {
    if (s.empty()) return nullptr;
    return Image::FromSurface(TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255}));
}

struct Chunk {
    std::string text;
    TextStyle style;
};

// Splits a run into words, each with the spaces that follow it.
void SplitWords(const TextRun& run, std::vector<Chunk>& out) {
    size_t i = 0;
    const std::string& t = run.text;
    while (i < t.size()) {
        size_t end = i;
        while (end < t.size() && t[end] != ' ') ++end;
        while (end < t.size() && t[end] == ' ') ++end;
        out.push_back({t.substr(i, end - i), run.style});
        i = end;
    }
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    MarkDirty();
}

void Text::SetFontSize(float size) {
    if (!(size > 0)) size = 1;
    if (size == m_fontSize) return;
    m_fontSize = size;
    MarkDirty();
}

void Text::SetBold(bool bold) {
    if (bold == m_bold) return;
    m_bold = bold;
    MarkDirty();
}

void Text::SetAlignment(Align a) {
    m_align = a;
}

void Text::SetRichText(bool rich) {
    if (rich == m_rich) return;
    m_rich = rich;
    MarkDirty();
}

void Text::SetOutline(Color color, float width) {
    m_outlineColor = color;
    if (!(width > 0)) width = 0;
    if (width == m_outlineWidth) return;
    m_outlineWidth = width;
    MarkDirty();
}

void Text::SetWrap(bool wrap) {
    if (wrap == m_wrap) return;
    m_wrap = wrap;
    MarkDirty();
}

std::string Text::VisibleText() const {
    return PlainText(ParseRichText(m_text, TextStyle{m_fontSize, UNTAGGED, m_bold}, m_rich));
}

float Text::CurrentPixelScale() const {
    const RectTransform* rect = RectOf(gameObject());
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

float Text::WrapWidthPx(float pixelScale) const {
    if (!m_wrap) return -1;
    const RectTransform* rect = RectOf(gameObject());
    return rect ? rect->Size().x * pixelScale : 0;
}

bool Text::LayoutValid(float pixelScale, float wrapWidthPx) const {
    return !m_dirty && pixelScale == m_layoutScale && wrapWidthPx == m_layoutWrapWidth;
}

// Sizes come from the laid-out text when it is current, else from a measure that renders no
// glyphs: a text that is measured but never shown (a screen not open yet) costs no pictures.
float Text::PreferredWidth() {
    const float scale = CurrentPixelScale();
    if (!m_wrap && LayoutValid(scale, -1)) return m_layout.widthPx / scale;
    Layout unwrapped;
    Build(scale, false, 0, unwrapped, true);
    return unwrapped.widthPx / scale;
}

float Text::PreferredHeight() {
    const float scale = CurrentPixelScale();
    const float wrapWidth = WrapWidthPx(scale);
    if (LayoutValid(scale, wrapWidth)) return m_layout.heightPx / scale;
    Layout measured;
    Build(scale, m_wrap, wrapWidth, measured, true);
    return measured.heightPx / scale;
}

const Text::Layout& Text::LayoutFor(float pixelScale) {
    const float wrapWidth = WrapWidthPx(pixelScale);
    if (!LayoutValid(pixelScale, wrapWidth)) {
        m_layout = Layout{};
        Build(pixelScale, m_wrap, wrapWidth, m_layout);
        m_dirty = false;
        m_layoutScale = pixelScale;
        m_layoutWrapWidth = wrapWidth;
    }
    return m_layout;
}

void Text::Build(float pixelScale, bool wrap, float wrapWidthPx, Layout& out, bool measureOnly) const {
    const TextStyle base{m_fontSize, UNTAGGED, m_bold};
    const std::vector<TextLine> parsed = ParseRichText(m_text, base, m_rich);
    struct LaidLine {
        std::vector<Chunk> chunks;
        float emptySize;
    };
    std::vector<LaidLine> lines;
    try {
        for (const TextLine& line : parsed) {
            if (!wrap) {
                LaidLine l{{}, line.emptySize};
                for (const TextRun& r : line.runs) l.chunks.push_back({r.text, r.style});
                lines.push_back(std::move(l));
                continue;
            }
            // Greedy word wrap: a word that does not fit starts a new line (a single word wider
            // than the rectangle stays whole on its own line).
            std::vector<Chunk> words;
            for (const TextRun& r : line.runs) SplitWords(r, words);
            LaidLine current{{}, line.emptySize};
            float width = 0;
            for (Chunk& w : words) {
                TTF_Font* f = Fonts::Get(w.style.bold, PixelSize(w.style.size, pixelScale));
                const float visible = Measure(f, TrimRight(w.text));
                if (!current.chunks.empty() && width + visible > wrapWidthPx) {
                    lines.push_back(std::move(current));
                    current = LaidLine{{}, w.style.size};
                    width = 0;
                }
                width += Measure(f, w.text);
                current.chunks.push_back(std::move(w));
            }
            lines.push_back(std::move(current));
        }

        float top = 0;
        for (LaidLine& l : lines) {
            // Neighbouring chunks of one style are drawn as one run (kerning across words).
            std::vector<Chunk> runs;
            for (Chunk& c : l.chunks) {
                if (!runs.empty() && runs.back().style == c.style)
                    runs.back().text += c.text;
                else
                    runs.push_back(std::move(c));
            }
            if (wrap && !runs.empty()) runs.back().text = TrimRight(runs.back().text);
            int ascent = 0, lineSkip = 0;
            if (runs.empty()) {
                TTF_Font* f = Fonts::Get(m_bold, PixelSize(l.emptySize, pixelScale));
                ascent = TTF_FontAscent(f);
                lineSkip = TTF_FontLineSkip(f);
            }
            for (const Chunk& c : runs) {
                TTF_Font* f = Fonts::Get(c.style.bold, PixelSize(c.style.size, pixelScale));
                ascent = std::max(ascent, TTF_FontAscent(f));
                lineSkip = std::max(lineSkip, TTF_FontLineSkip(f));
            }
            std::vector<Piece> pieces;
            float x = 0;
            for (const Chunk& c : runs) {
                TTF_Font* f = Fonts::Get(c.style.bold, PixelSize(c.style.size, pixelScale));
                const bool own = !(c.style.color == UNTAGGED);
                auto img = measureOnly ? nullptr : RenderRun(f, c.text);
                std::shared_ptr<Image> outline;
                const int outlinePx =
                    m_outlineWidth > 0
                        ? std::max(1, static_cast<int>(std::lround(m_outlineWidth * pixelScale)))
                        : 0;
                if (img && outlinePx > 0)
                    outline = RenderRun(
                        Fonts::Get(c.style.bold, PixelSize(c.style.size, pixelScale), outlinePx), c.text);
                // Baselines line up: a smaller run sits lower by the difference of ascents.
                if (img)
                    pieces.push_back({img,
                                      outline,
                                      static_cast<float>(outlinePx),
                                      {x, top + static_cast<float>(ascent - TTF_FontAscent(f))},
                                      own ? c.style.color : Color{1, 1, 1, 1},
                                      own});
                x += Measure(f, c.text);
            }
            out.lines.push_back(std::move(pieces));
            out.lineWidthPx.push_back(x);
            out.lineTopPx.push_back(top);
            out.widthPx = std::max(out.widthPx, x);
            top += static_cast<float>(lineSkip);
        }
        out.heightPx = top;
    } catch (const FontError& e) {
        static bool logged = false;
        if (!logged) Log(e.what());
        logged = true;
        out = Layout{};
    }
}

void Text::Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) {
    if (m_text.empty() || pixelScale <= 0) return;
    const RectTransform* rect = RectOf(gameObject());
    if (!rect) return;
    const Layout& layout = LayoutFor(pixelScale);
    const Rect box = rect->LocalRect();
    const float inv = 1.0f / pixelScale;
    const float blockTop = box.y + box.h * 0.5f + layout.heightPx * inv * 0.5f;
    // Unrotated and unscaled text snaps to whole pixels, so glyph images are copied 1:1.
    const bool snap = std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f &&
                      std::fabs(toScreen.a - pixelScale) < 1e-4f &&
                      std::fabs(toScreen.d + pixelScale) < 1e-4f;
    const Color field = m_color * m_stateTint;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const float lineW = layout.lineWidthPx[li] * inv;
        float x0 = box.x;
        if (m_align == Align::Center)
            x0 = box.x + (box.w - lineW) * 0.5f;
        else if (m_align == Align::Right)
            x0 = box.x + box.w - lineW;
        for (const Piece& p : layout.lines[li]) {
            Color c = p.ownColor ? p.color * m_stateTint : field;
            if (p.ownColor) c.a *= m_color.a;
            c.a *= alpha;
            if (c.a <= 0) continue;
            if (p.outline) {
                Color oc = m_outlineColor;
                oc.a *= m_color.a * alpha;
                const Vec2 off{p.offsetPx.x - p.outlinePx, p.offsetPx.y - p.outlinePx};
                DrawPiece(r, *p.outline, x0, blockTop, off, toScreen, inv, snap, oc);
            }
            DrawPiece(r, *p.image, x0, blockTop, p.offsetPx, toScreen, inv, snap, c);
        }
    }
}

void Text::DrawPiece(Renderer& r, const Image& image, float x0, float blockTop, Vec2 offsetPx,
                     const Affine& toScreen, float inv, bool snap, Color c) {
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    const Vec2 tl{x0 + offsetPx.x * inv, blockTop - offsetPx.y * inv};
    Vec2 corners[4];
    if (snap) {
        Vec2 s = toScreen.Apply(tl);
        s = {std::round(s.x), std::round(s.y)};
        corners[0] = s;
        corners[1] = {s.x + w, s.y};
        corners[2] = {s.x + w, s.y + h};
        corners[3] = {s.x, s.y + h};
    } else {
        corners[0] = toScreen.Apply(tl);
        corners[1] = toScreen.Apply({tl.x + w * inv, tl.y});
        corners[2] = toScreen.Apply({tl.x + w * inv, tl.y - h * inv});
        corners[3] = toScreen.Apply({tl.x, tl.y - h * inv});
    }
    r.DrawQuad(&image, Rect{0, 0, w, h}, corners, c);
}

}  // namespace engine
