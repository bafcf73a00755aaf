#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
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

// A line as it will be drawn: its chunks, and the size an empty line takes.
struct LaidLine {
    std::vector<Chunk> chunks;
    float emptySize;
};

// The first step of a layout, the wrap: the parsed lines become the lines drawn. Without wrapping
// each parsed line is one. With it, a greedy word wrap at `widthPx` (a word that does not fit
// starts a new line; a single word wider than the width stays whole on its own line); `balance`
// then breaks each wrapped line at the narrowest width that needs no more lines, so the last line
// is not left with a word or two. The words are measured once.
std::vector<LaidLine> WrapLines(const std::vector<TextLine>& parsed, bool wrap, bool balance, float widthPx,
                                float pixelScale) {
    std::vector<LaidLine> lines;
    for (const TextLine& line : parsed) {
        if (!wrap) {
            LaidLine l{{}, line.emptySize};
            for (const TextRun& r : line.runs) l.chunks.push_back({r.text, r.style});
            lines.push_back(std::move(l));
            continue;
        }
        std::vector<Chunk> words;
        for (const TextRun& r : line.runs) SplitWords(r, words);
        std::vector<float> visible(words.size()), advance(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            const bool bold = words[i].style.bold;
            const int px = PixelSize(words[i].style.size, pixelScale);
            visible[i] = Fonts::Width(bold, px, TrimRight(words[i].text));
            advance[i] = Fonts::Width(bold, px, words[i].text);
        }
        // Index of the first word of each line when wrapping at `width`.
        auto breaks = [&](float width) {
            std::vector<size_t> starts{0};
            float used = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                if (i > starts.back() && used + visible[i] > width) {
                    starts.push_back(i);
                    used = 0;
                }
                used += advance[i];
            }
            return starts;
        };
        std::vector<size_t> starts = breaks(widthPx);
        if (balance && starts.size() > 1) {
            float lo = 0, hi = widthPx;
            for (int step = 0; step < 12 && hi - lo > 1; ++step) {
                const float mid = (lo + hi) * 0.5f;
                if (breaks(mid).size() <= starts.size())
                    hi = mid;
                else
                    lo = mid;
            }
            starts = breaks(hi);
        }
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : words.size();
            LaidLine l{{},
                       k == 0 || starts[k] >= words.size() ? line.emptySize : words[starts[k]].style.size};
            for (size_t i = starts[k]; i < end; ++i) l.chunks.push_back(std::move(words[i]));
            lines.push_back(std::move(l));
        }
    }
    return lines;
}

// The second step, the merge: neighbouring chunks of one style become one run (drawn at once, so
// kerning reaches across words); a wrapped line loses the spaces at its end.
std::vector<Chunk> MergeRuns(std::vector<Chunk>& chunks, bool trimEnd) {
    std::vector<Chunk> runs;
    for (Chunk& c : chunks) {
        if (!runs.empty() && runs.back().style == c.style)
            runs.back().text += c.text;
        else
            runs.push_back(std::move(c));
    }
    if (trimEnd && !runs.empty()) runs.back().text = TrimRight(runs.back().text);
    return runs;
}

// What the lay-out step draws with: the field's own boldness (an empty line's font), the pixel
// scale, the outline's width, and whether to render the glyph images or only measure.
struct LineStyle {
    bool bold;
    float pixelScale;
    float outlineWidth;
    bool measureOnly;
};

// The third step, the lay-out of one line at `top`: its height is the tallest run's line skip
// (an empty line's font's), its runs sit side by side on one baseline. Appends the line to `out`
// and moves `top` down past it.
void LayOutLine(const std::vector<Chunk>& runs, float emptySize, const LineStyle& st, float& top,
                Text::Layout& out) {
    int ascent = 0, lineSkip = 0;
    if (runs.empty()) {
        const Fonts::Metrics m = Fonts::VerticalMetrics(st.bold, PixelSize(emptySize, st.pixelScale));
        ascent = m.ascent;
        lineSkip = m.lineSkip;
    }
    for (const Chunk& c : runs) {
        const Fonts::Metrics m = Fonts::VerticalMetrics(c.style.bold, PixelSize(c.style.size, st.pixelScale));
        ascent = std::max(ascent, m.ascent);
        lineSkip = std::max(lineSkip, m.lineSkip);
    }
    std::vector<Text::Piece> pieces;
    float x = 0;
    for (const Chunk& c : runs) {
        const int px = PixelSize(c.style.size, st.pixelScale);
        const bool own = !(c.style.color == UNTAGGED);
        // A measure opens no font: the widths and metrics it needs are kept by Fonts.
        auto img = st.measureOnly ? nullptr : RenderRun(Fonts::Get(c.style.bold, px), c.text);
        std::shared_ptr<Image> outline;
        const int outlinePx =
            st.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(st.outlineWidth * st.pixelScale)))
                                : 0;
        if (img && outlinePx > 0) outline = RenderRun(Fonts::Get(c.style.bold, px, outlinePx), c.text);
        // Baselines line up: a smaller run sits lower by the difference of ascents.
        if (img)
            pieces.push_back(
                {img,
                 outline,
                 static_cast<float>(outlinePx),
                 {x, top + static_cast<float>(ascent - Fonts::VerticalMetrics(c.style.bold, px).ascent)},
                 own ? c.style.color : Color{1, 1, 1, 1},
                 own});
        x += Fonts::Width(c.style.bold, px, c.text);
    }
    out.lines.push_back(std::move(pieces));
    out.lineWidthPx.push_back(x);
    out.lineTopPx.push_back(top);
    out.widthPx = std::max(out.widthPx, x);
    top += static_cast<float>(lineSkip);
}

}  // namespace

namespace {

// Bounds of the pixels of an image whose alpha reaches a faint but visible level.
Rect InkOf(const Image& image) {
    constexpr uint8_t VISIBLE = 32;
    int x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y)[3] >= VISIBLE) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return Rect{};
    return Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
}

// The inked part of a piece as drawn, in pixels from the top-left of the block (outline
// included); false when it inks nothing. Found once per piece.
bool PieceInk(const Text::Piece& p, float& left, float& top, float& right, float& bottom) {
    const Image* image = p.outline ? p.outline.get() : p.image.get();
    if (!image) return false;
    if (!p.inkKnown) {
        p.inkPx = InkOf(*image);
        p.inkKnown = true;
    }
    if (p.inkPx.w <= 0) return false;
    const float grow = p.outline ? p.outlinePx : 0;
    left = p.offsetPx.x - grow + p.inkPx.x;
    right = left + p.inkPx.w;
    top = p.offsetPx.y - grow + p.inkPx.y;
    bottom = top + p.inkPx.h;
    return true;
}

}  // namespace

float Text::s_sizeScale = 1.0f;
unsigned Text::s_sizeScaleChanges = 0;

float Text::SizeScale() {
    return s_sizeScale;
}

void Text::SetSizeScale(float scale) {
    if (!(scale >= 0.25f)) scale = 0.25f;
    if (scale == s_sizeScale) return;
    s_sizeScale = scale;
    ++s_sizeScaleChanges;
}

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

void Text::SetBalancedWrap(bool balance) {
    if (balance == m_balance) return;
    m_balance = balance;
    MarkDirty();
}

void Text::SetBestFit(bool on, float minSize) {
    if (!(minSize > 0)) minSize = 0;
    if (on == m_bestFit && minSize == m_minFontSize) return;
    m_bestFit = on;
    m_minFontSize = minSize;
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
    // The outline takes its width on either side of the glyphs.
    return rect ? std::max(0.0f, rect->Size().x - 2 * m_outlineWidth) * pixelScale : 0;
}

bool Text::LayoutValid(float pixelScale, float wrapWidthPx) const {
    return !m_dirty && pixelScale == m_layoutScale && wrapWidthPx == m_layoutWrapWidth;
}

float Text::RenderScale(const Affine& toScreen, float pixelScale) {
    if (!(pixelScale > 0)) return pixelScale;
    const float shown = std::sqrt(std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
    // Up to a fifth larger the canvas's images look the same; beyond that a new rendering in
    // steps of an eighth of an octave, never smaller than shown (so a growing popup re-renders a
    // few times, not every frame).
    if (!(shown > pixelScale * 1.2f)) return pixelScale;
    const float steps = std::ceil(std::log2(shown / pixelScale) * 8.0f - 1e-4f);
    return pixelScale * std::exp2(std::min(steps, 32.0f) / 8.0f);
}

// The factor is searched over whole pixel sizes of the field's own size: the fonts come in whole
// pixels, so nothing between two of them can fit better.
float Text::OwnFitScaleAt(float pixelScale) {
    FollowSizeScale();
    if (!m_bestFit || m_text.empty() || !(pixelScale > 0)) return 1;
    const RectTransform* rect = RectOf(gameObject());
    if (!rect) return 1;
    const Vec2 box = rect->Size();
    if (!m_fitDirty && m_fitPixelScale == pixelScale && m_fitBox == box) return m_fit;
    const float roomW = std::max(0.0f, box.x - 2 * m_outlineWidth) * pixelScale;
    const float roomH = std::max(0.0f, box.y - 2 * m_outlineWidth) * pixelScale;
    const float wrapW = m_wrap ? roomW : 0;
    auto fits = [&](float fit) {
        Layout l;
        Build(pixelScale, m_wrap, wrapW, l, true, fit);
        return l.widthPx <= roomW + 0.5f && l.heightPx <= roomH + 0.5f;
    };
    float fit = 1;
    const float basePx = ScaledFontSize() * pixelScale;
    if (!fits(1) && basePx > 1) {
        const float floorSize = std::min(m_minFontSize > 0 ? m_minFontSize : 1.0f, ScaledFontSize());
        int lo = std::max(1, static_cast<int>(std::ceil(floorSize * pixelScale - 1e-3f)));
        int hi = static_cast<int>(std::ceil(basePx)) - 1;
        // lo fits or is the floor; hi is the largest size still worth trying.
        if (hi < lo) hi = lo;
        if (!fits(static_cast<float>(hi) / basePx)) {
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                if (fits(static_cast<float>(mid) / basePx))
                    lo = mid;
                else
                    hi = mid;
            }
            fit = static_cast<float>(lo) / basePx;
        } else {
            fit = static_cast<float>(hi) / basePx;
        }
    }
    m_fit = fit;
    m_fitDirty = false;
    m_fitPixelScale = pixelScale;
    m_fitBox = box;
    return fit;
}

// Each sibling's own fit is kept by that sibling, so asking for the group's is a walk over the
// parent's children; the group is found anew each time, as siblings come and go and change.
float Text::FitScaleAt(float pixelScale) {
    float fit = OwnFitScaleAt(pixelScale);
    if (!m_sharedSize || !m_bestFit) return fit;
    const GameObject* parent = gameObject() ? gameObject()->Parent() : nullptr;
    if (!parent) return fit;
    for (const auto& child : parent->Children()) {
        if (child.get() == gameObject() || !child->ActiveInHierarchy()) continue;
        Text* other = child->GetComponent<Text>();
        if (!other || !other->Enabled() || !other->m_sharedSize || !other->m_bestFit ||
            other->m_fontSize != m_fontSize)
            continue;
        fit = std::min(fit, other->OwnFitScaleAt(pixelScale));
    }
    return fit;
}

float Text::FitScale() {
    return FitScaleAt(CurrentPixelScale());
}

float Text::OwnFitScale() {
    return OwnFitScaleAt(CurrentPixelScale());
}

void Text::SetSharedSize(bool share) {
    if (share == m_sharedSize) return;
    m_sharedSize = share;
    MarkDirty();
}

// Sizes come from the laid-out text when it is current, else from a measure that renders no
// glyphs: a text that is measured but never shown (a screen not open yet) costs no pictures.
float Text::PreferredWidth() {
    FollowSizeScale();
    const float scale = CurrentPixelScale();
    if (!m_wrap && m_layoutFit == 1 && LayoutValid(scale, -1)) return m_layout.widthPx / scale;
    Layout unwrapped;
    Build(scale, false, 0, unwrapped, true);
    return unwrapped.widthPx / scale;
}

float Text::PreferredHeight() {
    FollowSizeScale();
    const float scale = CurrentPixelScale();
    const float wrapWidth = WrapWidthPx(scale);
    if (m_layoutFit == 1 && LayoutValid(scale, wrapWidth)) return m_layout.heightPx / scale;
    Layout measured;
    Build(scale, m_wrap, wrapWidth, measured, true);
    return measured.heightPx / scale;
}

Vec2 Text::LaidOutSize() {
    FollowSizeScale();
    const float scale = CurrentPixelScale();
    const float fit = FitScaleAt(scale);
    const float wrapWidth = WrapWidthPx(scale);
    const Vec2 outline{2 * m_outlineWidth, 2 * m_outlineWidth};
    if (m_layoutFit == fit && LayoutValid(scale, wrapWidth))
        return Vec2{m_layout.widthPx / scale, m_layout.heightPx / scale} + outline;
    // A text not laid out at this scale yet (not drawn, as in a headless run) is measured once
    // for as long as a layout would be kept: popups ask their size every frame.
    if (!m_measureDirty && m_measureScale == scale && m_measureWrapWidth == wrapWidth && m_measureFit == fit)
        return m_measuredSize + outline;
    Layout measured;
    Build(scale, m_wrap, wrapWidth, measured, true, fit);
    m_measuredSize = Vec2{measured.widthPx / scale, measured.heightPx / scale};
    m_measureDirty = false;
    m_measureScale = scale;
    m_measureWrapWidth = wrapWidth;
    m_measureFit = fit;
    return m_measuredSize + outline;
}

const Text::Layout& Text::LayoutAt(float layoutScale, float fitScale) {
    FollowSizeScale();
    const float wrapWidth = WrapWidthPx(layoutScale);
    if (!LayoutValid(layoutScale, wrapWidth) || m_layoutFit != fitScale) {
        m_layout = Layout{};
        Build(layoutScale, m_wrap, wrapWidth, m_layout, false, fitScale);
        m_dirty = false;
        m_layoutScale = layoutScale;
        m_layoutWrapWidth = wrapWidth;
        m_layoutFit = fitScale;
    }
    return m_layout;
}

const Text::Layout& Text::LayoutFor(float pixelScale) {
    return LayoutAt(pixelScale, FitScaleAt(pixelScale));
}

void Text::Build(float pixelScale, bool wrap, float wrapWidthPx, Layout& out, bool measureOnly,
                 float fit) const {
    const TextStyle base{m_fontSize, UNTAGGED, m_bold};
    fit *= s_sizeScale;
    std::vector<TextLine> parsed = ParseRichText(m_text, base, m_rich);
    if (fit != 1)
        for (TextLine& line : parsed) {
            line.emptySize *= fit;
            for (TextRun& r : line.runs) r.style.size *= fit;
        }
    try {
        std::vector<LaidLine> lines = WrapLines(parsed, wrap, m_balance, wrapWidthPx, pixelScale);
        const LineStyle style{m_bold, pixelScale, m_outlineWidth, measureOnly};
        float top = 0;
        for (LaidLine& l : lines) LayOutLine(MergeRuns(l.chunks, wrap), l.emptySize, style, top, out);
        out.heightPx = top;
    } catch (const FontError& e) {
        static bool logged = false;
        if (!logged) Log(e.what());
        logged = true;
        out = Layout{};
    }
}

float Text::ShownScale(const Affine& toScreen, float pixelScale, bool remember) {
    const float stepped = RenderScale(toScreen, pixelScale);
    if (stepped == pixelScale) return pixelScale;
    // A scale that holds still from one frame to the next (a potion grown and resting) is
    // rendered exactly, so its glyphs are copied 1:1.
    const float shown = std::sqrt(std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));
    const bool resting = std::fabs(shown - m_lastShownScale) <= shown * 1e-5f;
    if (remember) m_lastShownScale = shown;
    return resting ? shown : stepped;
}

float Text::LineLeft(const Layout& layout, size_t li, float inv) const {
    const Rect box = RectOf(gameObject())->LocalRect();
    const float lineW = layout.lineWidthPx[li] * inv;
    if (m_align == Align::Center && m_centredInk) {
        // The middle of the line's ink (its first glyph's left edge to its last one's right) on the
        // box's middle. A line not rendered (a measure) has no ink known: it centres its advances.
        bool any = false;
        float inkL = 0, inkR = 0;
        for (const Piece& p : layout.lines[li]) {
            float l, t, r, b;
            if (!PieceInk(p, l, t, r, b)) continue;
            inkL = any ? std::min(inkL, l) : l;
            inkR = any ? std::max(inkR, r) : r;
            any = true;
        }
        if (any) return box.x + box.w * 0.5f - (inkL + inkR) * 0.5f * inv;
    }
    // The outline is drawn outside the glyphs: an edge-aligned line keeps it inside the box too.
    if (m_align == Align::Center) return box.x + (box.w - lineW) * 0.5f;
    if (m_align == Align::Right) return box.x + box.w - lineW - m_outlineWidth;
    return box.x + m_outlineWidth;
}

float Text::BlockTop(const Layout& layout, float inv) const {
    const Rect box = RectOf(gameObject())->LocalRect();
    float middlePx = layout.heightPx * 0.5f;
    if (m_align == Align::Center && m_centredInk) {
        // The middle between the topmost and the lowest inked pixel of the block.
        bool any = false;
        float inkT = 0, inkB = 0;
        for (const auto& line : layout.lines)
            for (const Piece& p : line) {
                float l, t, r, b;
                if (!PieceInk(p, l, t, r, b)) continue;
                inkT = any ? std::min(inkT, t) : t;
                inkB = any ? std::max(inkB, b) : b;
                any = true;
            }
        if (any) middlePx = (inkT + inkB) * 0.5f;
    }
    // y grows upwards here and downwards in the layout: the block's top sits above the middle.
    return box.y + box.h * 0.5f + middlePx * inv;
}

void Text::Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) {
    if (m_text.empty() || pixelScale <= 0) return;
    const RectTransform* rect = RectOf(gameObject());
    if (!rect) return;
    const float layoutScale = ShownScale(toScreen, pixelScale, true);
    const Layout& layout = LayoutAt(layoutScale, FitScaleAt(pixelScale));
    const float inv = 1.0f / layoutScale;
    const float blockTop = BlockTop(layout, inv);
    // Unrotated text shown at the scale it was rendered at snaps to whole pixels, so glyph
    // images are copied 1:1.
    const bool snap = std::fabs(toScreen.b) < 1e-6f && std::fabs(toScreen.c) < 1e-6f &&
                      std::fabs(toScreen.a - layoutScale) < 1e-4f &&
                      std::fabs(toScreen.d + layoutScale) < 1e-4f;
    const Color field = m_color * m_stateTint;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const float x0 = LineLeft(layout, li, inv);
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

bool Text::InkRect(Rect& out) {
    if (m_text.empty()) return false;
    const RectTransform* rect = RectOf(gameObject());
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas) return false;
    const float pixelScale = canvas->ScaleFactor();
    if (!(pixelScale > 0)) return false;
    const float layoutScale =
        ShownScale(canvas->CanvasToScreenMatrix() * rect->LocalToCanvas(), pixelScale, false);
    const Layout& layout = LayoutAt(layoutScale, FitScaleAt(pixelScale));
    const float inv = 1.0f / layoutScale;
    const float blockTop = BlockTop(layout, inv);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const float x0 = LineLeft(layout, li, inv);
        for (const Piece& p : layout.lines[li]) {
            float il, it, ir, ib;
            if (!PieceInk(p, il, it, ir, ib)) continue;
            // In this object's space, y up (as DrawPiece places the pieces).
            const float l = x0 + il * inv, r = x0 + ir * inv;
            const float t = blockTop - it * inv, b = blockTop - ib * inv;
            if (!any) {
                minX = l, maxX = r, minY = b, maxY = t;
                any = true;
            } else {
                minX = std::min(minX, l), maxX = std::max(maxX, r);
                minY = std::min(minY, b), maxY = std::max(maxY, t);
            }
        }
    }
    if (!any) return false;
    out = Rect{minX, minY, maxX - minX, maxY - minY};
    return true;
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
