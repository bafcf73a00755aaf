#pragma once
// A picture (or a plain coloured rectangle when it has no sprite) filling its RectTransform.
// The fill amount (0..1) shows only part of it, cut horizontally or vertically from a chosen
// edge: a progress bar is a UIImage with fill amount = progress.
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

    // The part of the rectangle drawn, in this object's space (fill and aspect applied), and the
    // matching source region in sprite-image pixels. False when nothing is drawn.
    bool DrawnArea(Rect& local, Rect& srcPx) const;

    void Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) override;

  private:
    std::shared_ptr<Sprite> m_sprite;
    float m_fillAmount = 1;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_preserveAspect = false;
};

}  // namespace engine
