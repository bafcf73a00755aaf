#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UIImage::SetFill(FillMethod method, FillOrigin origin) {
    m_fillMethod = method;
    const bool horizontalOrigin = origin == FillOrigin::Left || origin == FillOrigin::Right;
    if (method == FillMethod::Horizontal)
        m_fillOrigin = horizontalOrigin ? origin : FillOrigin::Left;
    else
        m_fillOrigin = horizontalOrigin ? FillOrigin::Bottom : origin;
}

bool UIImage::DrawnArea(Rect& local, Rect& srcPx) const {
    const RectTransform* rect = RectOf(gameObject());
    if (!rect) return false;
    local = rect->LocalRect();
    srcPx = m_sprite ? m_sprite->region : Rect{0, 0, 1, 1};
    if (m_preserveAspect && m_sprite && srcPx.w > 0 && srcPx.h > 0 && local.w > 0 && local.h > 0) {
        const float aspect = srcPx.w / srcPx.h;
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

void UIImage::Render(Renderer& r, const Affine& toScreen, float alpha, float /*pixelScale*/) {
    Rect local, src;
    if (!DrawnArea(local, src)) return;
    const Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    const Vec2 corners[4] = {
        toScreen.Apply({local.x, local.y + local.h}),
        toScreen.Apply({local.x + local.w, local.y + local.h}),
        toScreen.Apply({local.x + local.w, local.y}),
        toScreen.Apply({local.x, local.y}),
    };
    r.DrawQuad(m_sprite ? m_sprite->image.get() : nullptr, src, corners, c);
}

}  // namespace engine
