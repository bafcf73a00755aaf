// Pictures decoded on demand and let go once uploaded, and opaque textures copied rather than
// blended: the pixels a reader or the screen sees stay those of the file.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "TestUtil.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

using Rgba = std::array<uint8_t, 4>;

Rgba At(const Image& img, int x, int y) {
    const uint8_t* p = img.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A picture with a different colour in every pixel; `alpha` for all but pixel (0, 0), which is
// half transparent unless `opaque`.
std::shared_ptr<Image> Pattern(int w, int h, bool opaque) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 40);
            p[2] = static_cast<uint8_t>(200 - x * 10 - y * 10);
            p[3] = 255;
        }
    if (!opaque) img->Pixel(0, 0)[3] = 128;
    return img;
}

void ExpectSamePixels(const Image& a, const Image& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(At(a, x, y), At(b, x, y)) << x << "," << y;
}

class ImageMemoryTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    std::string Write(const Image& img, const std::string& name) {
        const std::string path = (dir.Path() / name).string();
        EXPECT_TRUE(img.SavePng(path));
        return path;
    }
};

TEST_F(ImageMemoryTest, APngIsDecodedOnFirstReadAndAgainAfterItsPixelsAreLetGo) {
    const auto source = Pattern(5, 3, false);
    const auto png = Image::Load(Write(*source, "p.png"));
    EXPECT_EQ(png->Width(), 5);
    EXPECT_EQ(png->Height(), 3);
    EXPECT_FALSE(png->Resident());  // the size comes from the header alone

    const Image& reader = *png;
    ExpectSamePixels(reader, *source);
    EXPECT_TRUE(png->Resident());
    const unsigned version = png->Version();

    EXPECT_TRUE(png->ReleasePixels());
    EXPECT_FALSE(png->Resident());
    ExpectSamePixels(reader, *source);
    EXPECT_EQ(png->Version(), version);  // the same picture: no re-upload is asked for
}

TEST_F(ImageMemoryTest, PixelsOfTheirOwnAreNeverLetGo) {
    // Made in memory: nothing to decode them again from.
    const auto made = Pattern(4, 4, true);
    EXPECT_FALSE(made->ReleasePixels());
    EXPECT_EQ(At(*made, 3, 2), (Rgba{120, 80, 150, 255}));

    // Loaded, then written to: the writes are the picture now.
    const auto png = Image::Load(Write(*made, "w.png"));
    png->Pixel(1, 1)[0] = 7;
    png->Touch();
    EXPECT_FALSE(png->ReleasePixels());
    EXPECT_EQ(png->Pixel(1, 1)[0], 7);
}

TEST_F(ImageMemoryTest, BrokenAndOtherPicturesFailOrDecodeAtLoad) {
    // Not there, or not a picture at all: an error naming the file, as before.
    EXPECT_THROW(Image::Load((dir.Path() / "none.png").string()), AssetError);
    const std::string text = (dir.Path() / "text.png").string();
    std::ofstream(text) << "no picture here";
    EXPECT_THROW(Image::Load(text), AssetError);

    // A sound header with a cut-off body: the picture stays transparent, with one log line.
    const std::string whole = Write(*Pattern(64, 64, true), "cut.png");
    std::filesystem::resize_file(whole, 60);
    const auto cut = Image::Load(whole);
    ASSERT_EQ(cut->Width(), 64);
    LogCapture log;
    EXPECT_EQ(At(*cut, 10, 10), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("cannot decode picture"));
    EXPECT_TRUE(log.Contains("cut.png"));

    // Other formats are decoded at once, to the same pixels.
    const auto source = Pattern(3, 2, true);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source->Data()), 3, 2, 32, 12,
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    const std::string bmp = (dir.Path() / "p.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
    SDL_FreeSurface(s);
    const auto loaded = Image::Load(bmp);
    EXPECT_TRUE(loaded->Resident());
    ExpectSamePixels(*loaded, *source);
}

// Draws `img` over a grey background at `where` (4 corners), tinted with `alpha`.
std::shared_ptr<Image> DrawOnGrey(Renderer& r, const Image& img, const std::array<Vec2, 4>& where,
                                  float alpha) {
    r.BeginFrame(Color{0.5f, 0.5f, 0.5f, 1});
    const Rect src{0, 0, static_cast<float>(img.Width()), static_cast<float>(img.Height())};
    r.DrawQuad(&img, src, where.data(), Color{1, 1, 1, alpha});
    r.EndFrame();
    return r.Capture();
}

TEST_F(ImageMemoryTest, OpaqueAndSeeThroughPicturesDrawTheSamePixelsUprightScaledAndTurned) {
    // The same picture once fully opaque and once with one half-transparent pixel: the opaque
    // one is copied, the other blended, and all their other pixels must come out the same.
    const auto opaque = Pattern(6, 4, true);
    const auto seeThrough = Pattern(6, 4, false);
    const std::array<std::array<Vec2, 4>, 3> placements = {{
        {{{2, 3}, {8, 3}, {8, 7}, {2, 7}}},    // upright, one to one
        {{{1, 1}, {13, 1}, {13, 9}, {1, 9}}},  // upright, scaled up
        {{{12, 2}, {12, 8}, {8, 8}, {8, 2}}},  // a quarter turn
    }};
    for (float alpha : {1.0f, 0.6f}) {
        for (const auto& where : placements) {
            auto r = Renderer::CreateHeadless(16, 12);
            ASSERT_NE(r, nullptr);
            const auto a = DrawOnGrey(*r, *opaque, where, alpha);
            const auto b = DrawOnGrey(*r, *seeThrough, where, alpha);
            ASSERT_TRUE(a && b);
            int differing = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x) differing += At(*a, x, y) != At(*b, x, y);
            // Only where the half-transparent pixel lands (scaled up: it and its filtered edge).
            EXPECT_LE(differing, 9) << "alpha " << alpha << " at " << where[0].x << "," << where[0].y;
            EXPECT_GE(differing, 1) << "alpha " << alpha << " at " << where[0].x << "," << where[0].y;
        }
    }
}

TEST_F(ImageMemoryTest, AnOpaquePictureAtFullAlphaShowsItsOwnPixelsAndFadesByBlending) {
    const auto img = Pattern(6, 4, true);
    auto r = Renderer::CreateHeadless(16, 12);
    const std::array<Vec2, 4> where = {{{2, 3}, {8, 3}, {8, 7}, {2, 7}}};
    const auto full = DrawOnGrey(*r, *img, where, 1.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(*full, x + 2, y + 3), At(*img, x, y));
    // At half alpha the grey shows through, whatever was drawn opaque before.
    const auto half = DrawOnGrey(*r, *img, where, 0.5f);
    const Rgba p = At(*half, 2, 3);  // source (0, 0, 200)
    EXPECT_NEAR(p[0], 64, 2);
    EXPECT_NEAR(p[2], 164, 2);
    EXPECT_EQ(p[3], 255);
}

TEST_F(ImageMemoryTest, ALoadedPictureIsLetGoOnceUploadedAndDrawsTheSameAfterwards) {
    const auto source = Pattern(6, 4, true);
    const auto png = Image::Load(Write(*source, "u.png"));
    auto r = Renderer::CreateHeadless(16, 12);
    const std::array<Vec2, 4> where = {{{2, 3}, {8, 3}, {8, 7}, {2, 7}}};
    const auto first = DrawOnGrey(*r, *png, where, 1.0f);
    EXPECT_FALSE(png->Resident());  // the texture holds it now
    const auto again = DrawOnGrey(*r, *png, where, 1.0f);
    ExpectSamePixels(*first, *again);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(*again, x + 2, 4), At(*source, x, 1));

    // A second renderer uploads it again from the file's bytes.
    auto other = Renderer::CreateHeadless(16, 12);
    ExpectSamePixels(*DrawOnGrey(*other, *png, where, 1.0f), *first);
}

}  // namespace
