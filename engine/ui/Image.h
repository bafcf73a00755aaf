#pragma once
// A picture (or a plain coloured rectangle when it has no sprite) filling its RectTransform.
// The fill amount (0..1) shows only part of it, cut horizontally or vertically from a chosen
// edge: a progress bar is a UIImage with fill amount = progress.
//
// A sliced picture (nine-slice) keeps its borders, given in sprite pixels and drawn `scale` canvas
// units per pixel, at their size and stretches only its middle, so a plate with round corners or
// ribbon ends can take any size. Borders wider than the rectangle shrink to fit it.
//
// Named UIImage because engine::Image is the pixel buffer of render/Sprite.h.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIImage : public Graphic {
  public:
    enum class FillMethod { Horizontal, Vertical };
    // Edge the fill grows from: Left/Right for horizontal fills, Bottom/Top for vertical ones.
    enum class FillOrigin { Left, Right, Bottom, Top };

    UIImage() = default;
    explicit UIImage(std::shared_ptr<Sprite> sprite) : m_sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { m_sprite = std::move(s); }
    float FillAmount() const { return m_fillAmount; }
    // Kept within 0..1.
    void SetFillAmount(float f) { m_fillAmount = Mathf::Clamp01(f); }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    FillOrigin GetFillOrigin() const { return m_fillOrigin; }
    // Sets the method and its origin; an origin that does not belong to the method is replaced by
    // the method's first edge (Left or Bottom).
    void SetFill(FillMethod method, FillOrigin origin);
    // Fit the sprite inside the rectangle keeping its proportions (centred), instead of stretching.
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool p) { m_preserveAspect = p; }

    // Nine-slice borders in sprite pixels (all 0: drawn whole, stretched). Slicing applies to a
    // picture drawn whole (no preserved aspect, fill amount 1).
    struct Borders {
        float left = 0, right = 0, top = 0, bottom = 0;
        float scale = 1;  // canvas units per border pixel
        bool Any() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
    };
    void SetSliced(Borders borders) { m_borders = borders; }
    const Borders& Sliced() const { return m_borders; }

    // The part of the rectangle drawn, in this object's space (fill and aspect applied), and the
    // matching source region in sprite-image pixels. False when nothing is drawn.
    bool DrawnArea(Rect& local, Rect& srcPx) const;
    // Where a point of the sprite's image (pixels, y down) is drawn in this object's space, for a
    // point inside the drawn source region (slicing included).
    Vec2 SourceToLocal(Vec2 srcPx) const;

    void Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) override;

  private:
    std::shared_ptr<Sprite> m_sprite;
    float m_fillAmount = 1;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_preserveAspect = false;
    Borders m_borders;

    bool SlicedNow() const;
    // The three spans of one axis for a slice: source edges and drawn edges.
    struct Spans {
        float src[4];
        float dst[4];
    };
    Spans AxisSpans(float srcStart, float srcLen, float dstStart, float dstLen, float lowBorder,
                    float highBorder, float scale) const;
};

}  // namespace engine
