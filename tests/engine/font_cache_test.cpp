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
