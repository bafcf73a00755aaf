#pragma once
// Fonts for text fields: "DejaVu Sans" and "DejaVu Sans:bold" found through fontconfig, opened
// with SDL2_ttf and kept open per (style, pixel size, outline). When fontconfig has no DejaVu
// Sans it falls back to the system's sans-serif face with one log line; with no usable font at
// all FontError says what is missing.
#include <cstddef>
#include <stdexcept>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Fonts {
  public:
    static constexpr const char* FAMILY = "DejaVu Sans";

    // Path of the font file for the regular or bold face (looked up once).
    static const std::string& FilePath(bool bold);
    // An open font of `px` pixels; `outlinePx` > 0 gives the outlined glyphs used for text
    // outlines. Owned by the cache, which keeps the MAX_OPEN fonts used last: use it right away
    // (it is this font until MAX_OPEN other fonts have been asked for, which may close it or set
    // it to another size, or Clear).
    static TTF_Font* Get(bool bold, int px, int outlinePx = 0);
    // Each open font holds about 250 kB (its FreeType face, its shaping tables and SDL_ttf's
    // glyph cache): 64 of them were about 12 MB of a drawn game. A text asks for a few at most
    // while it is laid out; a popup growing through its sizes takes the font of its face used
    // longest ago and sets it to the new size.
    static constexpr size_t MAX_OPEN = 8;
    // Width in pixels of `s` set in the regular or bold face at `px` pixels (no outline), as
    // SDL_ttf measures it. Kept per (face, size, text): a text fitted to its box measures the
    // same words at every size it tries, and popups and banners measure theirs every time they
    // come. The widths are forgotten by Clear and when MAX_WIDTHS are kept.
    static float Width(bool bold, int px, const std::string& s);
    static constexpr size_t MAX_WIDTHS = 8192;
    // The vertical measures of the regular or bold face at `px` pixels (no outline), kept per
    // (face, size) like the widths: a text that only measures its lines (fitting itself to a box,
    // a popup asking its size) then opens no font for them.
    struct Metrics {
        int ascent;
        int lineSkip;
    };
    static Metrics VerticalMetrics(bool bold, int px);
    // Fonts open in the cache now.
    static size_t OpenCount();
    // Fonts made for a new (face, size, outline) so far, opened or an open one set to the new
    // size: what the kept widths and metrics spare.
    static size_t MadeCount();
    // Closes every font (and forgets the file paths and the widths and metrics measured).
    static void Clear();
};

}  // namespace engine
