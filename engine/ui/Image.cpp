/*
 * Turns a sprite, a fill fraction and optional nine-slice borders into textured quads. DrawnArea
 * settles the rectangle to draw and the source pixels that match it. Render and SourceToLocal both
 * start from that pair and cut each axis with AxisSpans, so a mapped point lands where the picture
 * shows it. Slicing needs a whole, stretched sprite; otherwise one quad covers the area.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// DrawnArea tests only for Right and Top and takes anything else as the first edge, so the stored
// pair must match: Vertical with Left is kept as Bottom.
void UIImage::SetFill(FillMethod method, FillOrigin origin) {
    m_fillMethod = method;
    const bool horizontalOrigin = origin == FillOrigin::Left || origin == FillOrigin::Right;
    if (method == FillMethod::Horizontal)
        m_fillOrigin = horizontalOrigin ? origin : FillOrigin::Left;
    else
        m_fillOrigin = horizontalOrigin ? FillOrigin::Bottom : origin;
}

// Aspect comes before fill, so the fraction is taken of the fitted picture, not of the whole
// rectangle. The outputs may already be written when the result is false.
bool UIImage::DrawnArea(Rect& local, Rect& srcPx) const {
    const RectTransform* rect = RectOf(gameObject());
    if (!rect) return false;
    local = rect->LocalRect();
    srcPx = m_sprite ? m_sprite->region : Rect{0, 0, 1, 1};
    if (m_preserveAspect && m_sprite && srcPx.w > 0 && srcPx.h > 0 && local.w > 0 && local.h > 0) {
        const float aspect = srcPx.w / srcPx.h;
        // A 200x100 sprite (aspect 2) in a 300x100 rectangle: 3 > 2, so the width drops to 200 and
        // x moves in by 50.
        if (local.w / local.h > aspect) {
            const float w = local.h * aspect;
            local.x += (local.w - w) * 0.5f;
            local.w = w;
        } else {
            const float h = local.w / aspect;
            local.y += (local.h - h) * 0.5f;
            local.h = h;
        }
    }
    const float f = m_fillAmount;
    if (f <= 0 || local.w <= 0 || local.h <= 0) return false;
    if (f < 1) {
        if (m_fillMethod == FillMethod::Horizontal) {
            const float cut = 1 - f;
            // The shift uses the full width, so it must come before the scaling below. At fill
            // 0.25 a width of 100 starts 75 further right and is then cut to 25.
            if (m_fillOrigin == FillOrigin::Right) {
                local.x += local.w * cut;
                srcPx.x += srcPx.w * cut;
            }
            local.w *= f;
            srcPx.w *= f;
        } else {
            // Local y is up, image rows run down: the bottom of the rectangle is the bottom of
            // the source region.
            const float cut = 1 - f;
            if (m_fillOrigin == FillOrigin::Top)
                local.y += local.h * cut;
            else
                srcPx.y += srcPx.h * cut;
            local.h *= f;
            srcPx.h *= f;
        }
    }
    return true;
}

// Render dereferences m_sprite on the strength of this test, so the sprite check has to stay in
// it.
bool UIImage::SlicedNow() const {
    return m_borders.Any() && m_sprite && !m_preserveAspect && m_fillAmount >= 1;
}

// Cuts one axis into border, middle, border. Source 0..30 with borders of 10 at scale 1, drawn
// over 0..100, gives source edges 0, 10, 20, 30 and drawn edges 0, 10, 90, 100. A negative dstLen
// makes the drawn edges run downwards.
UIImage::Spans UIImage::AxisSpans(float srcStart, float srcLen, float dstStart, float dstLen, float lowBorder,
                                  float highBorder, float scale) const {
    float lo = std::max(0.0f, lowBorder), hi = std::max(0.0f, highBorder);
    // Borders never take more than the source has, nor more than the rectangle can show.
    if (lo + hi > srcLen && lo + hi > 0) {
        const float shrink = srcLen / (lo + hi);
        lo *= shrink, hi *= shrink;
    }
    const float unit = scale > 0 ? scale : 1.0f;
    float dlo = lo * unit, dhi = hi * unit;
    // Both borders shrink by one factor, keeping their ratio: two of 10 in a length of 10 become 5
    // each, leaving no middle.
    if (dlo + dhi > std::fabs(dstLen) && dlo + dhi > 0) {
        const float shrink = std::fabs(dstLen) / (dlo + dhi);
        dlo *= shrink, dhi *= shrink;
    }
    const float sign = dstLen < 0 ? -1.0f : 1.0f;
    return Spans{{srcStart, srcStart + lo, srcStart + srcLen - hi, srcStart + srcLen},
                 {dstStart, dstStart + sign * dlo, dstStart + dstLen - sign * dhi, dstStart + dstLen}};
}

Vec2 UIImage::SourceToLocal(Vec2 p) const {
    Rect local, src;
    if (!DrawnArea(local, src) || src.w <= 0 || src.h <= 0) return {};
    // Image rows run down; local y runs up from the bottom of the rectangle.
    auto map = [](const Spans& s, float v) {
        // The first span whose end reaches v is used. The last one also takes values past the
        // source, which extrapolate along it.
        for (int k = 0; k < 3; ++k)
            if (v <= s.src[k + 1] || k == 2) {
                const float len = s.src[k + 1] - s.src[k];
                const float t = len > 0 ? (v - s.src[k]) / len : 0;
                return s.dst[k] + (s.dst[k + 1] - s.dst[k]) * t;
            }
        return s.dst[3];
    };
    // Empty borders give the outer spans zero length, so the same mapping becomes one linear
    // stretch.
    const Borders b = SlicedNow() ? m_borders : Borders{};
    const Spans x = AxisSpans(src.x, src.w, local.x, local.w, b.left, b.right, b.scale);
    const Spans y = AxisSpans(src.y, src.h, local.y + local.h, -local.h, b.top, b.bottom, b.scale);
    return {map(x, p.x), map(y, p.y)};
}

void UIImage::Render(Renderer& r, const Affine& toScreen, float alpha, float /*pixelScale*/) {
    Rect local, src;
    if (!DrawnArea(local, src)) return;
    const Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    if (SlicedNow()) {
        const Borders& b = m_borders;
        const Spans x = AxisSpans(src.x, src.w, local.x, local.w, b.left, b.right, b.scale);
        // Starting at the top edge with a negative height pairs the first source row with the top
        // of the rectangle.
        const Spans y = AxisSpans(src.y, src.h, local.y + local.h, -local.h, b.top, b.bottom, b.scale);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const Rect part{x.src[i], y.src[j], x.src[i + 1] - x.src[i], y.src[j + 1] - y.src[j]};
                // A side without a border has an empty strip, as has the middle when the borders
                // use up the source.
                if (part.w <= 0 || part.h <= 0) continue;
                const Vec2 corners[4] = {
                    toScreen.Apply({x.dst[i], y.dst[j]}),
                    toScreen.Apply({x.dst[i + 1], y.dst[j]}),
                    toScreen.Apply({x.dst[i + 1], y.dst[j + 1]}),
                    toScreen.Apply({x.dst[i], y.dst[j + 1]}),
                };
                r.DrawQuad(m_sprite->image.get(), part, corners, c);
            }
        return;
    }
    const Vec2 corners[4] = {
        toScreen.Apply({local.x, local.y + local.h}),
        toScreen.Apply({local.x + local.w, local.y + local.h}),
        toScreen.Apply({local.x + local.w, local.y}),
        toScreen.Apply({local.x, local.y}),
    };
    r.DrawQuad(m_sprite ? m_sprite->image.get() : nullptr, src, corners, c);
}

}  // namespace engine
