#pragma once
// A text field drawn in its RectTransform with DejaVu Sans (Bold) through SDL_ttf.
//
// Rich text (on by default) understands <size=N>, <color=#RRGGBB[AA]>...</color>, <b>...</b> and
// line breaks (see RichText.h); untagged characters take the field's own colour and font size.
// Lines are aligned left, centred or right in the rectangle and the block of lines is centred
// vertically. With wrapping on, lines break at spaces to fit the rectangle's width.
//
// Each run of characters in one style is rendered once into an image at the canvas's pixel scale
// and kept until the text, its style or the scale changes, so a label that does not change costs
// one textured quad per run and frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

class Text : public Graphic {
  public:
    enum class Align { Left, Center, Right };

    Text() = default;
    explicit Text(std::string text) : m_text(std::move(text)) {}

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    bool Bold() const { return m_bold; }
    void SetBold(bool bold);
    Align Alignment() const { return m_align; }
    void SetAlignment(Align a);
    bool RichText() const { return m_rich; }
    void SetRichText(bool rich);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap);

    // An outline of `width` canvas units around the glyphs (0: none), drawn beneath them in
    // `color` (its alpha multiplied by the field's).
    void SetOutline(Color color, float width);
    float OutlineWidth() const { return m_outlineWidth; }
    Color OutlineColor() const { return m_outlineColor; }

    // Width of the widest line, in canvas units, without wrapping.
    float PreferredWidth();
    // Height of the block of lines, in canvas units (wrapping applied when on).
    float PreferredHeight();

    // The text as a reader sees it (tags removed).
    std::string VisibleText() const;

    void Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) override;

    // One piece of a laid-out line (for tests and diagnostics): its image, where its top-left
    // sits in pixels from the top-left of the block, and its colour (nullopt: the field's colour).
    struct Piece {
        std::shared_ptr<Image> image;
        std::shared_ptr<Image> outline;  // the outlined glyphs, `outlinePx` larger on each side
        float outlinePx;
        Vec2 offsetPx;
        Color color;
        bool ownColor;  // from a colour tag
    };
    struct Layout {
        std::vector<std::vector<Piece>> lines;
        std::vector<float> lineWidthPx;
        std::vector<float> lineTopPx;
        float widthPx = 0, heightPx = 0;
    };
    // The layout at `pixelScale` screen pixels per canvas unit (cached).
    const Layout& LayoutFor(float pixelScale);
    // Width the text wraps at in pixels, -1 when it does not wrap.
    float WrapWidthPx(float pixelScale) const;
    bool LayoutValid(float pixelScale, float wrapWidthPx) const;

  private:
    void MarkDirty() { m_dirty = true; }
    // `measureOnly` fills in the sizes without rendering the glyph images.
    void Build(float pixelScale, bool wrap, float wrapWidthPx, Layout& out, bool measureOnly = false) const;
    float CurrentPixelScale() const;
    static void DrawPiece(Renderer& r, const Image& image, float x0, float blockTop, Vec2 offsetPx,
                          const Affine& toScreen, float inv, bool snap, Color c);

    std::string m_text;
    float m_fontSize = 60;
    bool m_bold = false;
    Align m_align = Align::Center;
    bool m_rich = true;
    bool m_wrap = false;
    Color m_outlineColor{0, 0, 0, 1};
    float m_outlineWidth = 0;

    Layout m_layout;
    bool m_dirty = true;
    float m_layoutScale = 0;
    float m_layoutWrapWidth = -1;
};

}  // namespace engine
