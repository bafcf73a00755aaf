// The font cache stays small while text grows through many pixel sizes (as score popups do),
// and keeps handing out the fonts in use.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <iterator>
#include <vector>

#include "engine/ui/Font.h"

using namespace engine;

TEST(FontCacheTest, ManySizesKeepTheCacheBoundedAndRecentFontsOpen) {
    Fonts::Clear();
    TTF_Font* first = Fonts::Get(true, 40);
    ASSERT_NE(first, nullptr);
    for (int px = 41; px < 41 + 3 * static_cast<int>(Fonts::MAX_OPEN); ++px) {
        TTF_Font* f = Fonts::Get(px % 2 == 0, px, px % 3 == 0 ? 2 : 0);
        ASSERT_NE(f, nullptr);
        // The font just handed out measures text at its size.
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(f, "Score 1,234", &w, &h), 0);
        EXPECT_GT(h, px / 2);
        // A font used every step stays open and is the same one.
        EXPECT_EQ(Fonts::Get(true, 40), first);
        EXPECT_LE(Fonts::OpenCount(), Fonts::MAX_OPEN);
    }
    EXPECT_EQ(Fonts::OpenCount(), Fonts::MAX_OPEN);
    Fonts::Clear();
    EXPECT_EQ(Fonts::OpenCount(), 0u);
}

// Kept widths are the widths SDL_ttf measures, for each face and size apart, also once the fonts
// they were measured with have been closed and once the kept widths have been let go.
TEST(FontCacheTest, KeptWidthsAreWhatTheFontMeasures) {
    Fonts::Clear();
    auto measured = [](bool bold, int px, const std::string& s) {
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(Fonts::Get(bold, px), s.c_str(), &w, &h), 0);
        return static_cast<float>(w);
    };
    const std::string words[] = {"Level", "10", "So wird gespielt", "Llenar potenciadores", "É"};
    for (int round = 0; round < 2; ++round) {
        for (const std::string& s : words) {
            for (int px : {12, 40, 41}) {
                EXPECT_EQ(Fonts::Width(false, px, s), measured(false, px, s)) << s << " " << px;
                EXPECT_EQ(Fonts::Width(true, px, s), measured(true, px, s)) << s << " bold " << px;
            }
        }
        EXPECT_LT(Fonts::Width(false, 40, "Level"), Fonts::Width(true, 40, "Level"));
        EXPECT_EQ(Fonts::Width(true, 40, ""), 0);
        // Every font closed by newer sizes, and more texts than are kept.
        for (int px = 100; px < 100 + 2 * static_cast<int>(Fonts::MAX_OPEN); ++px) Fonts::Get(false, px);
        for (size_t i = 0; i <= Fonts::MAX_WIDTHS; ++i) Fonts::Width(false, 20, std::to_string(i));
    }
    Fonts::Clear();
}

// A full cache sets the font of the same face used longest ago to the asked size instead of
// opening another: it must measure and draw exactly as a font opened afresh at that size, with
// or without an outline, whatever size and outline it had before.
TEST(FontCacheTest, AFontSetToANewSizeMeasuresAndDrawsAsAFreshOne) {
    Fonts::Clear();
    auto fresh = [](bool bold, int px, int outlinePx) {
        TTF_Font* f = TTF_OpenFont(Fonts::FilePath(bold).c_str(), px);
        EXPECT_NE(f, nullptr);
        if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        return f;
    };
    auto pixels = [](TTF_Font* f, const char* s) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, s, SDL_Color{255, 255, 255, 255});
        EXPECT_NE(surface, nullptr);
        std::vector<uint8_t> out{static_cast<uint8_t>(surface->w), static_cast<uint8_t>(surface->h)};
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            out.insert(out.end(), row, row + surface->w * 4);
        }
        SDL_FreeSurface(surface);
        return out;
    };
    // Fill the cache with one face, then ask for sizes and outlines it does not hold: each takes
    // a font that had another size (and sometimes another outline).
    for (int i = 0; i < static_cast<int>(Fonts::MAX_OPEN); ++i) Fonts::Get(true, 20 + i, i % 2 ? 3 : 0);
    const size_t made = Fonts::MadeCount();
    struct Ask {
        bool bold;
        int px, outlinePx;
    };
    const Ask asks[] = {{true, 64, 0},  {true, 63, 4}, {true, 12, 0},  {true, 90, 2},
                        {false, 41, 0}, {true, 41, 0}, {false, 70, 5}, {true, 33, 1}};
    const char* texts[] = {"Great", "Speed increased!", "+14000", "X35", "Llenar potenciadores", "É"};
    for (const Ask& a : asks) {
        SCOPED_TRACE(testing::Message() << a.bold << " " << a.px << " " << a.outlinePx);
        TTF_Font* kept = Fonts::Get(a.bold, a.px, a.outlinePx);
        TTF_Font* own = fresh(a.bold, a.px, a.outlinePx);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(TTF_FontAscent(kept), TTF_FontAscent(own));
        EXPECT_EQ(TTF_FontDescent(kept), TTF_FontDescent(own));
        EXPECT_EQ(TTF_FontHeight(kept), TTF_FontHeight(own));
        EXPECT_EQ(TTF_FontLineSkip(kept), TTF_FontLineSkip(own));
        for (const char* s : texts) {
            int kw = 0, kh = 0, ow = 0, oh = 0;
            ASSERT_EQ(TTF_SizeUTF8(kept, s, &kw, &kh), 0);
            ASSERT_EQ(TTF_SizeUTF8(own, s, &ow, &oh), 0);
            EXPECT_EQ(kw, ow) << s;
            EXPECT_EQ(kh, oh) << s;
            EXPECT_EQ(pixels(kept, s), pixels(own, s)) << s;
        }
        TTF_CloseFont(own);
        EXPECT_EQ(Fonts::OpenCount(), Fonts::MAX_OPEN);
    }
    EXPECT_EQ(Fonts::MadeCount(), made + std::size(asks));
    Fonts::Clear();
}

// Kept metrics are the font's own, and once a text's sizes are known a measure makes no font:
// fitting a text to its box tries several sizes each time it is shown.
TEST(FontCacheTest, KeptMetricsAreTheFontsAndSpareMakingFonts) {
    Fonts::Clear();
    for (bool bold : {false, true})
        for (int px : {1, 12, 47, 64, 200}) {
            TTF_Font* f = Fonts::Get(bold, px);
            const int ascent = TTF_FontAscent(f), lineSkip = TTF_FontLineSkip(f);
            // Asked again once that font has been taken for other sizes.
            for (int other = 300; other < 300 + 2 * static_cast<int>(Fonts::MAX_OPEN); ++other)
                Fonts::Get(bold, other);
            const Fonts::Metrics m = Fonts::VerticalMetrics(bold, px);
            EXPECT_EQ(m.ascent, ascent) << bold << " " << px;
            EXPECT_EQ(m.lineSkip, lineSkip) << bold << " " << px;
        }
    // Forty sizes, five times the fonts the cache holds: once their widths and metrics are
    // known, asking again makes no font.
    for (int px = 30; px < 70; ++px) {
        (void)Fonts::Width(true, px, "Terrific");
        (void)Fonts::VerticalMetrics(true, px);
    }
    const size_t made = Fonts::MadeCount();
    for (int round = 0; round < 3; ++round)
        for (int px = 69; px >= 30; --px) {
            EXPECT_GT(Fonts::Width(true, px, "Terrific"), 0);
            EXPECT_GT(Fonts::VerticalMetrics(true, px).lineSkip, 0);
        }
    EXPECT_EQ(Fonts::MadeCount(), made);
    Fonts::Clear();
}
