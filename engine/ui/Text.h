#pragma once
// A text field drawn in its RectTransform with DejaVu Sans (Bold) through SDL_ttf.
//
// Rich text (on by default) understands <size=N>, <color=#RRGGBB[AA]>...</color>, <b>...</b> and
// line breaks (see RichText.h); untagged characters take the field's own colour and font size.
// Lines are aligned left, centred or right in the rectangle and the block of lines is centred
// vertically. With wrapping on, lines break at spaces to fit the rectangle's width.
//
// Best fit (off by default) keeps the text inside its rectangle: when the lines, wrapped first if
// wrapping is on, are wider or taller than the rectangle (less the outline), every size of the
// text, tags included, is set smaller by one factor, as far as a floor for the field's own size.
// The factor is found on the canvas's pixel scale, so the same text fits the same way at any size
// it is shown at. Labels that share their size (on by choice) are set alike: a best-fit label
// draws at the smallest size that any of its sharing siblings (the best-fit labels of the same
// parent, set at the same font size, active and sharing too) needs, so a row of captions beside
// each other reads as one size when one of them is long.
//
// Size scale (1 by default): one factor for every text of the process, the larger text setting.
// Every size of every text is drawn that much larger, as best fit allows: a best-fit text that
// would not fit at the larger size is set smaller again, never below its floor (which the scale
// leaves as set), so a text that fits at its own size fits at any scale.
//
// Centred ink (off by default): a centred line is placed by where its glyphs are drawn rather
// than by its advance widths, and the block by its glyphs' top and bottom, so the ink's centre
// sits on the box's centre. Button captions use it: a side bearing, a descender or the outline
// do not pull the word off the middle of its button.
//
// Each run of characters in one style is rendered once into an image at the pixel scale it is
// shown at (the canvas's, or more when the text is scaled up, so a grown text stays sharp) and
// kept until the text, its style or the scale changes, so a label that does not change costs one
// textured quad per run and frame.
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
    // Centred lines placed by their ink (see above); only centre alignment is affected.
    bool CentredInk() const { return m_centredInk; }
    void SetCentredInk(bool on) { m_centredInk = on; }
    bool RichText() const { return m_rich; }
    void SetRichText(bool rich);
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap);
    // Wrapped lines balanced: each line that wraps is broken at the narrowest width that needs no
    // more lines, so its lines come out about as long as each other.
    bool BalancedWrap() const { return m_balance; }
    void SetBalancedWrap(bool balance);
    // Best fit on or off; `minSize` is the smallest the field's own font size is set to (kept at
    // most the font size).
    void SetBestFit(bool on, float minSize = 0);
    bool BestFit() const { return m_bestFit; }
    float MinFontSize() const { return m_minFontSize; }
    // Shares the fitted size with the sibling labels that share theirs (see above).
    void SetSharedSize(bool share);
    bool SharedSize() const { return m_sharedSize; }
    // The factor best fit sets every size of the text to now: 1 when it fits as set (or best fit
    // is off), less when it was set smaller (for its own box, or to match a sharing sibling).
    float FitScale();
    // The factor this text alone needs to fit its box, siblings left out.
    float OwnFitScale();
    // The field's own font size as drawn (font size x size scale x fit scale).
    float FittedFontSize() { return ScaledFontSize() * FitScale(); }

    // The factor every text's sizes are drawn at (see above), and setting it (at least 1/4).
    static float SizeScale();
    static void SetSizeScale(float scale);

    // An outline of `width` canvas units around the glyphs (0: none), drawn beneath them in
    // `color` (its alpha multiplied by the field's).
    void SetOutline(Color color, float width);
    float OutlineWidth() const { return m_outlineWidth; }
    Color OutlineColor() const { return m_outlineColor; }

    // Width of the widest line, in canvas units, without wrapping.
    float PreferredWidth();
    // Height of the block of lines, in canvas units (wrapping applied when on).
    float PreferredHeight();
    // Width and height of the block of lines as drawn, in canvas units: wrapped, best-fitted and
    // with the outline round it.
    Vec2 LaidOutSize();

    // The rectangle the drawn glyphs cover (their outline included), in this object's own space
    // (canvas units, like its RectTransform's LocalRect), laid out as they are drawn on the screen
    // now. False when nothing would be drawn (no text, no canvas).
    bool InkRect(Rect& out);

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
        // Bounds of the inked pixels of `outline` (or of `image` without one), found on first use.
        mutable Rect inkPx{};
        mutable bool inkKnown = false;
    };
    struct Layout {
        std::vector<std::vector<Piece>> lines;
        std::vector<float> lineWidthPx;
        std::vector<float> lineTopPx;
        float widthPx = 0, heightPx = 0;
    };
    // The layout at `pixelScale` screen pixels per canvas unit, best fit found at that scale
    // (cached).
    const Layout& LayoutFor(float pixelScale);
    // Width the text wraps at in pixels, -1 when it does not wrap.
    float WrapWidthPx(float pixelScale) const;
    bool LayoutValid(float pixelScale, float wrapWidthPx) const;
    // The pixel scale a text drawn through `toScreen` on a canvas of `pixelScale` is rendered at:
    // the canvas's, or a larger step when the text is shown noticeably scaled up.
    static float RenderScale(const Affine& toScreen, float pixelScale);

  private:
    void MarkDirty() {
        m_dirty = true;
        m_fitDirty = true;
        m_measureDirty = true;
        m_sizeScaleSeen = s_sizeScaleChanges;
    }
    // Lays out anew when the size scale has changed since this text was last laid out.
    void FollowSizeScale() {
        if (m_sizeScaleSeen != s_sizeScaleChanges) MarkDirty();
    }
    // The field's own font size with the size scale.
    float ScaledFontSize() const { return m_fontSize * s_sizeScale; }

    static float s_sizeScale;
    static unsigned s_sizeScaleChanges;
    unsigned m_sizeScaleSeen = 0;
    // The layout in three steps: the parsed text (every size times `fit`) is wrapped into the
    // lines drawn, each line's chunks of one style are merged into runs, and the runs are laid out
    // line by line. `measureOnly` fills in the sizes without rendering the glyph images.
    void Build(float pixelScale, bool wrap, float wrapWidthPx, Layout& out, bool measureOnly = false,
               float fit = 1) const;
    float CurrentPixelScale() const;
    // The fit of this text alone, and the one it draws at (the smallest of its sharing siblings').
    float OwnFitScaleAt(float pixelScale);
    float FitScaleAt(float pixelScale);
    // The pixel scale to lay out at when drawn through `toScreen`; `remember` notes the scale
    // shown (the draw does, a measure does not).
    float ShownScale(const Affine& toScreen, float pixelScale, bool remember);
    const Layout& LayoutAt(float layoutScale, float fitScale);
    // Left edge of line `li` and the top of the block, in this object's space.
    float LineLeft(const Layout& layout, size_t li, float inv) const;
    float BlockTop(const Layout& layout, float inv) const;
    static void DrawPiece(Renderer& r, const Image& image, float x0, float blockTop, Vec2 offsetPx,
                          const Affine& toScreen, float inv, bool snap, Color c);

    std::string m_text;
    float m_fontSize = 60;
    bool m_bold = false;
    Align m_align = Align::Center;
    bool m_rich = true;
    bool m_wrap = false;
    bool m_balance = false;
    Color m_outlineColor{0, 0, 0, 1};
    float m_outlineWidth = 0;
    bool m_bestFit = false;
    float m_minFontSize = 0;
    bool m_sharedSize = false;
    bool m_centredInk = false;

    Layout m_layout;
    bool m_dirty = true;
    float m_layoutScale = 0;
    float m_layoutWrapWidth = -1;
    float m_layoutFit = 1;
    float m_lastShownScale = 0;
    // The size LaidOutSize measured last without a layout, kept on the layout's terms.
    Vec2 m_measuredSize;
    bool m_measureDirty = true;
    float m_measureScale = 0, m_measureWrapWidth = -1, m_measureFit = 1;

    // The best-fit factor found last and what it was found for.
    float m_fit = 1;
    bool m_fitDirty = true;
    float m_fitPixelScale = 0;
    Vec2 m_fitBox{-1, -1};
};

}  // namespace engine
