// The font cache stays small while text grows through many pixel sizes (as score popups do),
// and keeps handing out the fonts in use.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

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
