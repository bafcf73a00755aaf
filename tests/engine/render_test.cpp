// The render part: camera conversions, draw order on real pixels of the headless renderer, tiled
// sprites, rendered bounds, trails, particle bursts and screen capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PixelPlacement.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

constexpr float DT = 1.0f / 60.0f;

// A w x h image of one colour (or two: left half `left`, right half `right`).
std::shared_ptr<Image> Solid(int w, int h, Color left, Color right) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = x < w / 2 ? left : right;
            uint8_t* p = img->Pixel(x, y);
            p[0] = Color::ToByte(c.r);
            p[1] = Color::ToByte(c.g);
            p[2] = Color::ToByte(c.b);
            p[3] = Color::ToByte(c.a);
        }
    img->Touch();
    return img;
}
std::shared_ptr<Sprite> WhiteSprite(float worldSize = 1) {
    return Sprite::FromImage(Solid(8, 8, Color::White(), Color::White()), "white", 8 / worldSize);
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A headless renderer (pinned: the pixel tests rely on the software rasteriser) and a scene with
// an orthographic camera over the origin, cleared to black.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }
    void Open(int w, int h, float orthographicSize) {
        renderer = Renderer::CreateHeadless(w, h);
        ASSERT_NE(renderer, nullptr);
        scene = std::make_unique<Scene>();
        scene->GetSystem<RenderSystem>().SetRenderer(renderer.get());
        camera = scene->Create("Camera")->AddComponent<Camera>();
        camera->SetOrthographicSize(orthographicSize);
        scene->GetSystem<RenderSystem>().SetClearColor(Color::Black());
    }
    void TearDown() override {
        scene.reset();
        renderer.reset();
    }
    SpriteRenderer* AddSprite(const std::string& name, Color tint, int order, Vec2 pos = {}) {
        auto* sr = scene->Create(name)->AddComponent<SpriteRenderer>(WhiteSprite());
        sr->SetColor(tint);
        sr->SetSortingOrder(order);
        sr->transform().SetPosition(pos);
        return sr;
    }
    void Render() { scene->Step(DT, true); }
    // Renders a frame with its SDL calls written into `log`, and gives the picture it drew.
    std::shared_ptr<Image> RenderLogged(SdlRenderer& sdl, SdlCallLog& log) {
        sdl.SetCallLog(&log);
        Render();
        sdl.SetCallLog(nullptr);
        return renderer->Capture();
    }
    // Pixel at world point `p` of the last rendered frame.
    Rgba At(Vec2 world) {
        if (!frame || frameNo != Time::FrameCount()) {
            frame = renderer->Capture();
            frameNo = Time::FrameCount();
        }
        const Vec2 s = camera->WorldToScreenPoint(world);
        const uint8_t* p = frame->Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
    std::shared_ptr<Image> frame;
    long long frameNo = -1;
};

}  // namespace

// ---- camera -------------------------------------------------------------------------------

TEST(CameraTest, ConvertsCornersAndRoundTripsOnPortraitAndTabletScreens) {
    struct Case {
        Vec2 screen;
        float orthographicSize;
        Vec2 cameraAt;
        Vec2 topLeftWorld, bottomRightWorld;
        float pixelsPerUnit;
    };
    // The phone fits 10.8 units across (size = h * 10.8 / w / 2); the tablet shows 19.2 units of
    // height and more width.
    const Case cases[] = {
        {{1080, 1920}, 9.6f, {0, 0}, {-5.4f, 9.6f}, {5.4f, -9.6f}, 100},
        {{1080, 1920}, 9.6f, {1, -2}, {-4.4f, 7.6f}, {6.4f, -11.6f}, 100},
        {{1080, 2340}, 11.7f, {0, 0}, {-5.4f, 11.7f}, {5.4f, -11.7f}, 100},
        {{1536, 2048}, 9.6f, {0, 0}, {-7.2f, 9.6f}, {7.2f, -9.6f}, 2048 / 19.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.x << "x" << c.screen.y << " at " << c.cameraAt.x << "," << c.cameraAt.y);
        Scene scene;
        auto* cam = scene.Create("Camera")->AddComponent<Camera>();
        cam->SetScreenSize(c.screen);
        cam->SetOrthographicSize(c.orthographicSize);
        cam->SetPosition(c.cameraAt);
        EXPECT_FLOAT_EQ(cam->Aspect(), c.screen.x / c.screen.y);
        EXPECT_NEAR(cam->PixelsPerUnit(), c.pixelsPerUnit, 1e-3f);
        EXPECT_NEAR(cam->VisibleSize().y, 2 * c.orthographicSize, 1e-4f);
        EXPECT_NEAR(cam->VisibleSize().x, c.bottomRightWorld.x - c.topLeftWorld.x, 1e-4f);

        const Vec2 tl = cam->ScreenToWorldPoint({0, 0}), br = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(tl.x, c.topLeftWorld.x, 1e-4f);
        EXPECT_NEAR(tl.y, c.topLeftWorld.y, 1e-4f);
        EXPECT_NEAR(br.x, c.bottomRightWorld.x, 1e-4f);
        EXPECT_NEAR(br.y, c.bottomRightWorld.y, 1e-4f);
        const Vec2 centre = cam->WorldToScreenPoint(c.cameraAt);
        EXPECT_NEAR(centre.x, c.screen.x / 2, 1e-3f);
        EXPECT_NEAR(centre.y, c.screen.y / 2, 1e-3f);

        for (Vec2 px : {Vec2{0, 0}, Vec2{17, 1900}, Vec2{540.5f, 3}, c.screen}) {
            const Vec2 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(px));
            EXPECT_NEAR(back.x, px.x, 1e-2f);
            EXPECT_NEAR(back.y, px.y, 1e-2f);
            // Rays run straight into the screen from the world point under the pixel.
            const Ray ray = cam->ScreenPointToRay(px);
            const Vec2 w = cam->ScreenToWorldPoint(px);
            EXPECT_EQ(ray.origin, w);
            EXPECT_EQ(ray.GetPoint(12.5f), w);
            EXPECT_FLOAT_EQ(ray.directionZ, 1);
        }
    }
}

TEST(CameraTest, MainIsTheFirstEnabledCameraOfAnActiveObjectInTheScene) {
    Scene other;
    other.Create("Elsewhere")->AddComponent<Camera>();
    Scene scene;
    EXPECT_EQ(Camera::Main(&scene), nullptr);
    auto* a = scene.Create("A")->AddComponent<Camera>();
    auto* b = scene.Create("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), a);  // the current scene is the last one made
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(&scene), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(&scene), nullptr);
}

TEST(CameraTest, ScreenSizeFollowsTheRendererUnlessSet) {
    auto r = Renderer::CreateHeadless(300, 400);
    ASSERT_NE(r, nullptr);
    Scene scene;
    scene.GetSystem<RenderSystem>().SetRenderer(r.get());
    auto* cam = scene.Create("Camera")->AddComponent<Camera>();
    EXPECT_EQ(cam->ScreenSize(), (Vec2{300, 400}));
    cam->SetScreenSize({1536, 2048});
    EXPECT_EQ(cam->ScreenSize(), (Vec2{1536, 2048}));
    scene.GetSystem<RenderSystem>().SetRenderer(nullptr);
    r.reset();
    cam->ClearScreenSize();
    EXPECT_EQ(cam->ScreenSize(), (Vec2{1080, 1920}));  // the reference screen without a renderer
}

// ---- sprites, draw order, tiling, bounds ---------------------------------------------------

TEST_F(RenderTest, WorldDrawsBySortingOrderThenCreationOrderThenTheLayers) {
    Open(40, 40, 1);  // 20 px per unit, the 2 x 2 units around the origin
    const Color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
    auto* a = AddSprite("a", red, 5);
    auto* b = AddSprite("b", green, 0);
    auto* c = AddSprite("c", blue, 5);
    Render();
    EXPECT_EQ(At({0, 0}), (Rgba{0, 0, 255, 255}));  // c: same order as a, created later
    EXPECT_EQ(scene->GetSystem<RenderSystem>().DrawnLastFrame(), 3u);

    c->SetSortingOrder(4);
    Render();
    EXPECT_EQ(At({0, 0}), (Rgba{255, 0, 0, 255}));  // a alone on the top order

    b->SetSortingOrder(9);
    a->SetEnabled(false);
    Render();
    EXPECT_EQ(At({0, 0}), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(scene->GetSystem<RenderSystem>().DrawnLastFrame(), 2u);

    // A layer (the UI canvas is one) covers the world whatever the sorting orders; an inactive
    // object is not drawn.
    b->gameObject()->SetActive(false);
    scene->GetSystem<RenderSystem>().AddLayer(0, [](Renderer& r) {
        const Vec2 corners[4] = {{0, 0}, {20, 0}, {20, 40}, {0, 40}};
        r.DrawQuad(nullptr, {}, corners, Color{1, 1, 1});
    });
    Render();
    EXPECT_EQ(At({-0.3f, 0}), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(At({0.3f, 0}), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(scene->GetSystem<RenderSystem>().DrawnLastFrame(), 1u);
}

TEST_F(RenderTest, TintMultipliesAndHalfAlphaBlends) {
    Open(40, 40, 1);
    AddSprite("under", Color{0, 0, 1}, 0);
    AddSprite("over", Color{1, 0, 0, 0.5f}, 1);
    Render();
    const Rgba c = At({0, 0});
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.b, 127, 2);
}

TEST_F(RenderTest, FlipAndRotationTurnThePicture) {
    Open(40, 40, 1);
    auto sprite = Sprite::FromImage(Solid(8, 8, Color{1, 0, 0}, Color{0, 0, 1}), "halves", 8);  // 1 x 1 unit
    auto* sr = scene->Create("halves")->AddComponent<SpriteRenderer>(sprite);
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        bool flipX;
        float rotation;
        Rgba left, right;
    };
    for (const Case& c : {Case{false, 0, red, blue}, Case{true, 0, blue, red}, Case{false, 180, blue, red},
                          Case{true, 180, red, blue}}) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " rotation " << c.rotation);
        sr->SetFlipX(c.flipX);
        sr->transform().SetLocalRotation(c.rotation);
        Render();
        EXPECT_EQ(At({-0.25f, 0.1f}), c.left);
        EXPECT_EQ(At({0.25f, -0.1f}), c.right);
        EXPECT_EQ(At({0.6f, 0}), (Rgba{0, 0, 0, 255}));
    }
}

TEST_F(RenderTest, TiledSpriteCoversItsSetSizeAndCutsTheLastTile) {
    Open(200, 200, 2);  // 50 px per unit
    // One unit square picture: left half red, right half blue.
    auto sprite = Sprite::FromImage(Solid(8, 8, Color{1, 0, 0}, Color{0, 0, 1}), "halves", 8);
    auto* sr = scene->Create("floor")->AddComponent<SpriteRenderer>(sprite);
    sr->SetTiledSize({2.5f, 1.5f});
    Render();

    // Covered exactly from -1.25 to 1.25 across and -0.75 to 0.75 up.
    const std::shared_ptr<Image> img = renderer->Capture();
    int painted = 0;
    for (int y = 0; y < img->Height(); ++y)
        for (int x = 0; x < img->Width(); ++x) painted += img->Pixel(x, y)[0] > 0 || img->Pixel(x, y)[2] > 0;
    EXPECT_NEAR(painted, 125 * 75, 125 + 75);
    // No seam between neighbouring tiles, across or up.
    for (int x = 39; x <= 161; ++x)
        EXPECT_TRUE(img->Pixel(x, 100)[0] > 0 || img->Pixel(x, 100)[2] > 0) << "x " << x;
    for (int y = 64; y <= 136; ++y) EXPECT_GT(img->Pixel(125, y)[2], 0) << "y " << y;
    EXPECT_EQ(At({-1.2f, 0.7f}), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At({-1.35f, 0}), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(At({0, 0.85f}), (Rgba{0, 0, 0, 255}));
    // Whole tiles repeat the picture at its own size: the second spans -0.25..0.75.
    EXPECT_EQ(At({0.1f, 0}), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At({0.5f, 0}), (Rgba{0, 0, 255, 255}));
    // The last column (0.75..1.25) is the picture's left half, cut rather than squeezed.
    EXPECT_EQ(At({1.15f, 0}), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(sr->Bounds(), (Rect{-1.25f, -0.75f, 2.5f, 1.5f}));
}

TEST_F(RenderTest, TiledSpriteLeavesNoSeamBetweenTiles) {
    // The play field's floor on a 540 x 960 screen: tile edges at whole pixels that the float
    // sums land a hair short of.
    Open(540, 960, 9.6f);
    auto* sr = scene->Create("floor")->AddComponent<SpriteRenderer>(WhiteSprite());
    sr->SetTiledSize({10.8f, 16.2f});
    Render();
    const std::shared_ptr<Image> img = renderer->Capture();
    int gaps = 0;
    for (int y = 76; y < 884; ++y)
        for (int x = 0; x < 540; ++x) gaps += img->Pixel(x, y)[0] == 0;
    EXPECT_EQ(gaps, 0);
}

// A tiled sprite keeps its tiles while nothing about it changes; after each change (moved, grown,
// turned, another picture, the camera moved) it draws exactly what a new one set up the same
// way draws.
TEST_F(RenderTest, ATiledSpriteChangedBetweenFramesDrawsAsANewOne) {
    Open(160, 240, 3);
    auto halves = Sprite::FromImage(Solid(8, 8, Color{1, 0, 0}, Color{0, 0, 1}), "halves", 8);
    auto green = Sprite::FromImage(Solid(4, 4, Color{0, 1, 0}, Color{1, 1, 0}), "green", 8);
    auto* sr = scene->Create("floor")->AddComponent<SpriteRenderer>(halves);
    sr->SetTiledSize({2.5f, 1.5f});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"moved",
         [&] {
             sr->transform().SetPosition({0.3f, -0.45f});
         }},
        {"grown",
         [&] {
             sr->SetTiledSize({3.1f, 2.2f});
         }},
        {"turned", [&] { sr->transform().SetLocalRotation(90); }},
        {"another picture", [&] { sr->SetSprite(green); }},
        {"camera moved",
         [&] {
             camera->transform().SetPosition({0.5f, 0.25f});
         }},
        {"nothing again", [] {}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Render();
        Render();  // twice: the second draw is from the kept tiles
        const std::shared_ptr<Image> kept = renderer->Capture();
        sr->SetEnabled(false);
        GameObject* go = scene->Create("fresh");
        go->transform().SetPosition(sr->transform().Position());
        go->transform().SetLocalRotation(sr->transform().LocalRotation());
        auto* fresh = go->AddComponent<SpriteRenderer>(sr->GetSprite());
        fresh->SetTiledSize(sr->TiledSize());
        Render();
        const std::shared_ptr<Image> afresh = renderer->Capture();
        ASSERT_EQ(kept->Width(), afresh->Width());
        EXPECT_EQ(std::memcmp(kept->Data(), afresh->Data(), size_t(kept->Width()) * kept->Height() * 4), 0);
        scene->Destroy(go);
        sr->SetEnabled(true);
    }
}

namespace {
// A w x h picture whose every pixel has a colour of its own (and alpha `a`).
std::shared_ptr<Image> Numbered(int w, int h, uint8_t a = 255) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->Pixel(x, y);
            p[0] = static_cast<uint8_t>(40 + 7 * x);
            p[1] = static_cast<uint8_t>(40 + 11 * y);
            p[2] = static_cast<uint8_t>((x * 31 + y * 17) % 256);
            p[3] = a;
        }
    img->Touch();
    return img;
}
Rgba PixelOf(const Image& img, int x, int y) {
    const uint8_t* p = img.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST_F(RenderTest, WholePixelTilesShowEachSourceRowOnce) {
    // 100 px per unit; tiles 0.64 units (64 rows) high, whose float sums land a hair off whole
    // rows: each screen row must still show exactly one source row, the last tile its bottom part.
    Open(200, 1620, 8.1f);
    auto sprite = Sprite::FromImage(Numbered(16, 64), "rows", 100);
    auto* sr = scene->Create("strip")->AddComponent<SpriteRenderer>(sprite);
    sr->SetTiledSize({0.16f, 16.2f});  // 25 whole tiles and 20 rows of the last
    Render();
    const std::shared_ptr<Image> img = renderer->Capture();
    const int left = 92, bottom = 1620;  // the strip spans x 92..107, y 0..1619
    for (int y = 0; y < 1620; ++y) {
        const int up = bottom - 1 - y;  // screen rows counted upwards from the strip's bottom edge
        const int sourceRow = 63 - up % 64;
        ASSERT_EQ(PixelOf(*img, left + 5, y), PixelOf(*sprite->image, 5, sourceRow)) << "screen row " << y;
    }
}

TEST_F(RenderTest, QuarterTurnedAndMirroredSpritesShowTheirPixelsExactly) {
    // One pixel per unit: a 6 x 4 picture turned by every quarter, mirrored or not, lands pixel
    // for pixel where its turn puts it.
    Open(40, 40, 20);
    auto sprite = Sprite::FromImage(Numbered(6, 4), "numbered", 1);
    auto* sr = scene->Create("numbered")->AddComponent<SpriteRenderer>(sprite);
    for (bool flip : {false, true})
        for (int turn : {0, 90, 180, 270, -90}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << " flip " << flip);
            sr->SetFlipX(flip);
            sr->transform().SetLocalRotation(static_cast<float>(turn));
            Render();
            const std::shared_ptr<Image> img = renderer->Capture();
            const float a = static_cast<float>(turn) * 3.14159265f / 180.0f;
            int shown = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    // The screen pixel's centre in the sprite's own frame (turned back, mirrored).
                    const float wx = x + 0.5f - 20, wy = 20 - (y + 0.5f);
                    float lx = std::cos(a) * wx + std::sin(a) * wy, ly = -std::sin(a) * wx + std::cos(a) * wy;
                    if (flip) lx = -lx;
                    const int sx = static_cast<int>(std::floor(lx + 3)),
                              sy = static_cast<int>(std::floor(2 - ly));
                    const bool inside = sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
                    const Rgba expected = inside ? PixelOf(*sprite->image, sx, sy) : Rgba{0, 0, 0, 255};
                    ASSERT_EQ(PixelOf(*img, x, y), expected) << x << "," << y;
                    shown += inside;
                }
            EXPECT_EQ(shown, 24);
        }
    EXPECT_GT(dynamic_cast<SdlRenderer&>(*renderer).TurnedCount(), 0u);
}

TEST_F(RenderTest, ScaledPicturesKeptScaledDrawTheSamePixels) {
    // Scaled sprites of every kind: opaque, tinted, see-through, faded, turned, half off the
    // screen, and scaled UI quads inside and across a clip. The first frame stretches them all;
    // from the second on the stable ones come from pictures kept scaled: the frames must match
    // byte for byte.
    Open(300, 200, 4);  // 25 px per unit
    auto opaque = Sprite::FromImage(Numbered(24, 16), "opaque", 10);
    auto glassy = Sprite::FromImage(Numbered(24, 16, 140), "glassy", 10);
    struct Placed {
        std::shared_ptr<Sprite> sprite;
        Vec2 pos;
        float scale, turn;
        Color tint;
    };
    const Placed placed[] = {
        {opaque, {-4, 2}, 1.3f, 0, Color::White()},
        {opaque, {-1, 2}, 0.7f, 0, Color{1, 0.5f, 0.5f}},
        {glassy, {2, 2}, 1.1f, 0, Color::White()},
        {opaque, {4.5f, 1.5f}, 1.6f, 0, Color{1, 1, 1, 0.6f}},
        {glassy, {-3, -1.5f}, 0.9f, 90, Color::White()},
        {opaque, {0, -1.5f}, 1.2f, -90, Color{0.8f, 1, 1}},
        {opaque, {-6.2f, -2.8f}, 1.5f, 0, Color::White()},
        {glassy, {6.1f, -3.2f}, 1.4f, 0, Color{1, 1, 1, 0.8f}},
    };
    for (const Placed& p : placed) {
        auto* sr = scene->Create("s")->AddComponent<SpriteRenderer>(p.sprite);
        sr->transform().SetPosition(p.pos);
        sr->transform().SetLocalScale(p.scale);
        sr->transform().SetLocalRotation(p.turn);
        sr->SetColor(p.tint);
    }
    scene->GetSystem<RenderSystem>().AddLayer(0, [&](Renderer& r) {
        const Rect clip{100, 120, 100, 60};
        r.SetClip(&clip);
        auto quad = [&](float x, float y, float w, float h) {
            const Vec2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            r.DrawQuad(glassy->image.get(), Rect{0, 0, 24, 16}, c, Color::White());
        };
        quad(110, 130, 40, 30);  // inside the clip
        quad(170, 150, 50, 40);  // across it
        r.SetClip(nullptr);
    });
    auto& sdl = dynamic_cast<SdlRenderer&>(*renderer);
    sdl.SetFadedCopies(false);  // the tinted picture is compared with SDL's modulated blend
    Render();
    const std::shared_ptr<Image> first = renderer->Capture();
    EXPECT_EQ(sdl.PreScaledCount(), 0u);
    for (int frame = 2; frame <= 4; ++frame) {
        Render();
        const std::shared_ptr<Image> again = renderer->Capture();
        ASSERT_EQ(std::memcmp(again->Data(), first->Data(), static_cast<size_t>(300 * 200 * 4)), 0)
            << "frame " << frame;
    }
    // Every stable scaled copy but the one across the clip.
    EXPECT_EQ(sdl.PreScaledCount(), std::size(placed) + 1);
}

// What opaque copies leave of the target, cleared after them in place of a clear under them:
// every pixel of the area is in exactly one of the rectangles or the gaps.
TEST(UncoveredTest, TheGapsAndTheRectanglesTogetherCoverTheAreaOnce) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> rects;
        int gapPixels;
    };
    const SDL_Rect area{0, 0, 40, 30};
    const std::vector<Case> cases = {
        {"nothing drawn", {}, 1200},
        {"one rectangle over all of it and past its edges", {{-5, -5, 60, 50}}, 0},
        {"tiles meeting edge to edge, some off the area",
         {{-20, 0, 30, 15}, {10, 0, 30, 15}, {-3, 15, 50, 20}},
         0},
        {"a frame around a hole", {{0, 0, 40, 10}, {0, 20, 40, 10}, {0, 10, 15, 10}, {25, 10, 15, 10}}, 100},
        {"overlapping rectangles", {{0, 0, 30, 20}, {10, 5, 30, 20}}, 1200 - (600 + 600 - 300)},
        {"a strip down the middle", {{15, -1, 10, 40}}, 900},
        {"empty and outside rectangles", {{5, 5, 0, 9}, {50, 50, 4, 4}}, 1200},
    };
    CoverScratch scratch;
    std::vector<SDL_Rect> gaps;
    for (const Case& c : cases) {
        Uncovered(area, c.rects, gaps, scratch);
        int gapPixels = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) {
                const SDL_Point p{x, y};
                int inRects = 0, inGaps = 0;
                for (const SDL_Rect& r : c.rects) inRects += SDL_PointInRect(&p, &r);
                for (const SDL_Rect& g : gaps) inGaps += SDL_PointInRect(&p, &g);
                ASSERT_EQ(inGaps, inRects ? 0 : 1) << c.what << " at " << x << "," << y;
                gapPixels += inGaps;
            }
        EXPECT_EQ(gapPixels, c.gapPixels) << c.what;
        for (const SDL_Rect& g : gaps) EXPECT_TRUE(g.w > 0 && g.h > 0) << c.what;
    }
    // A frame around a hole leaves the hole as one rectangle.
    Uncovered(area, cases[3].rects, gaps, scratch);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].x, 15);
    EXPECT_EQ(gaps[0].y, 10);
}

// The frame's clear waits for what the opaque pictures drawn first leave uncovered: under a floor
// that covers the target there is no clear at all; under one that covers part of it only the rest
// is cleared. Either way the picture is the one a clear under everything gives.
TEST_F(RenderTest, TheClearIsOfWhatTheOpaquePicturesDrawnFirstLeaveUncovered) {
    struct Case {
        const char* what;
        int floorW;  // of the 64-pixel-wide target
        bool clears, fills;
    };
    for (const Case& c :
         {Case{"a floor over all of it", 64, false, false},
          Case{"a floor over the left part", 40, false, true}, Case{"no floor", 0, true, false}}) {
        Open(64, 64, 32);  // 1 px per unit
        scene->GetSystem<RenderSystem>().SetClearColor(Color::Bytes(10, 20, 30, 255));
        if (c.floorW > 0) {
            auto floor = Sprite::FromImage(
                Solid(c.floorW, 64, Color{0.2f, 0.6f, 0.2f}, Color{0.3f, 0.3f, 0.9f}), "floor", 1);
            auto* sr = scene->Create("floor")->AddComponent<SpriteRenderer>(floor);
            sr->transform().SetPosition({(c.floorW - 64) / 2.0f, 0});
        }
        AddSprite("glass", Color{1, 0, 0, 0.5f}, 1, {20, 0})->transform().SetLocalScale(24);
        auto& sdl = dynamic_cast<SdlRenderer&>(*renderer);
        sdl.SetFadedCopies(false);  // the tinted glass exactly as SDL blends it
        sdl.SetFastPaths(false);
        Render();
        const std::shared_ptr<Image> cleared = renderer->Capture();
        sdl.SetFastPaths(true);
        for (int frame = 0; frame < 3; ++frame) {
            SdlCallLog log;
            const std::shared_ptr<Image> shown = RenderLogged(sdl, log);
            ASSERT_EQ(std::memcmp(shown->Data(), cleared->Data(), 64 * 64 * 4), 0)
                << c.what << ", frame " << frame;
            auto has = [&](SdlCall::Op op) {
                return std::any_of(log.calls.begin(), log.calls.end(),
                                   [op](const SdlCall& k) { return k.op == op; });
            };
            EXPECT_EQ(has(SdlCall::Op::Clear), c.clears) << c.what;
            EXPECT_EQ(has(SdlCall::Op::FillRect), c.fills) << c.what;
        }
        TearDown();
    }
}

// A picture drawn at the same tint frame after frame is drawn from a copy with the tint in its
// pixels (SDL's plain alpha blit, not its modulated blend): within two steps of a channel of the
// blend, and only once the tint has held for two frames (a fade makes no copies).
TEST_F(RenderTest, APictureAtAConstantTintIsDrawnFromAFadedCopy) {
    Open(64, 64, 32);
    scene->GetSystem<RenderSystem>().SetClearColor(Color::Bytes(200, 120, 40, 255));
    auto picture = Sprite::FromImage(Solid(30, 20, Color{0.9f, 0.5f, 0.1f, 1}, Color{0.1f, 0.4f, 0.8f, 0.6f}),
                                     "shadow", 1);
    auto* shadow = scene->Create("shadow")->AddComponent<SpriteRenderer>(picture);
    shadow->SetColor(Color{1, 1, 1, 0.35f});
    auto& sdl = dynamic_cast<SdlRenderer&>(*renderer);
    sdl.SetFadedCopies(false);
    Render();
    const std::shared_ptr<Image> blended = renderer->Capture();
    sdl.SetFadedCopies(true);
    for (int frame = 0; frame < 3; ++frame) {
        SdlCallLog log;
        const std::shared_ptr<Image> shown = RenderLogged(sdl, log);
        int most = 0;
        for (size_t i = 0; i < size_t{64} * 64 * 4; ++i)
            most = std::max(most, std::abs(int{shown->Data()[i]} - int{blended->Data()[i]}));
        EXPECT_LE(most, 2) << "frame " << frame;
        // Asked for in frame 0, made in frame 1: from then on no texture is drawn at an alpha.
        bool modulated = false;
        for (const SdlCall& k : log.calls) {
            if (k.op == SdlCall::Op::TextureAlpha) modulated = modulated || k.color.a != 255;
            if (k.op != SdlCall::Op::Copy) continue;
            for (const SdlCallLog::Texture& t : log.textures)
                if (t.texture == k.texture) modulated = modulated || t.mod.a != 255;
        }
        EXPECT_EQ(modulated, frame == 0) << "frame " << frame;
        EXPECT_EQ(sdl.FadedCount(), frame == 0 ? 0u : 1u) << "frame " << frame;
    }
    EXPECT_EQ(sdl.FadedCount(), 1u);
    // A fade (a new alpha every frame) is drawn by SDL's blend, and the copy of the old tint goes.
    for (int frame = 0; frame < 40; ++frame) {
        shadow->SetColor(Color{1, 1, 1, 0.5f + 0.01f * static_cast<float>(frame)});
        Render();
    }
    EXPECT_EQ(sdl.FadedCount(), 0u);
}

// Frames that start with the same calls (a floor and what lies on it) draw them from a kept
// layer, frame for frame the picture drawn without it: while a sprite moves over them, when a
// picture of the layer changes its pixels, and when one of them moves.
TEST_F(RenderTest, FramesStartingWithTheSameCallsDrawThemFromAKeptLayer) {
    auto play = [&](bool layer, size_t& layerFrames) {
        std::vector<std::shared_ptr<Image>> frames;
        Open(64, 64, 32);  // 1 px per unit
        auto floorImage = Solid(64, 64, Color{0.2f, 0.6f, 0.2f}, Color{0.3f, 0.3f, 0.9f});
        scene->Create("floor")->AddComponent<SpriteRenderer>(Sprite::FromImage(floorImage, "floor", 1));
        std::vector<SpriteRenderer*> marks;
        for (int i = 0; i < 3; ++i) {
            marks.push_back(
                AddSprite("mark", Color{0, 0, 0, 0.4f}, 1, {-20.0f + 20.0f * static_cast<float>(i), 10}));
            marks.back()->transform().SetLocalScale(20);
        }
        SpriteRenderer* mover = AddSprite("mover", Color{1, 0.8f, 0}, 2);
        mover->transform().SetLocalScale(10);
        auto& sdl = dynamic_cast<SdlRenderer&>(*renderer);
        sdl.SetKeptLayer(layer);
        layerFrames = 0;
        for (int f = 0; f < 14; ++f) {
            mover->transform().SetPosition({-25.0f + 4.0f * static_cast<float>(f), -10});
            if (f == 7) {
                floorImage->Pixel(3, 3)[0] = 255;  // a picture of the layer changes
                floorImage->Touch();
            }
            if (f == 10) marks[1]->transform().SetPosition({0, 14});  // one of its calls changes
            Render();
            frames.push_back(renderer->Capture());
            layerFrames += sdl.LayerCalls() > 0;
        }
        TearDown();
        return frames;
    };
    size_t withLayer = 0, without = 0;
    const auto kept = play(true, withLayer);
    const auto drawn = play(false, without);
    for (size_t f = 0; f < kept.size(); ++f)
        ASSERT_EQ(std::memcmp(kept[f]->Data(), drawn[f]->Data(), 64 * 64 * 4), 0) << "frame " << f;
    EXPECT_EQ(without, 0u);
    // Learnt once the marks' faded copies are made (frames 3 and 4), used from frame 5 on, and
    // learnt again after each change.
    EXPECT_GE(withLayer, 4u);
}

TEST(RendererChoiceNameTest, SoftwareRasterisersAreKnownByTheirDriverNames) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(Renderer::IsSoftwareRasteriser(name), software) << name;
}

TEST_F(RenderTest, ALargePictureNotShownForAWhileLetsItsTextureGo) {
    // A background of a screen left behind: after a minute unseen its texture goes, and it is
    // uploaded again, the same, when the screen comes back.
    Open(64, 64, 32);  // 1 px per unit
    auto big = Sprite::FromImage(Numbered(600, 600), "background", 1);
    auto small = Sprite::FromImage(Numbered(8, 8), "icon", 1);
    auto* bg = scene->Create("bg")->AddComponent<SpriteRenderer>(big);
    scene->Create("icon")->AddComponent<SpriteRenderer>(small);
    Render();
    const std::shared_ptr<Image> first = renderer->Capture();
    auto& sdl = dynamic_cast<SdlRenderer&>(*renderer);
    const size_t both = sdl.TextureBytes();
    EXPECT_GE(both, size_t{600 * 600 * 4});
    bg->SetEnabled(false);
    for (int i = 0; i < 3000; ++i) Render();
    EXPECT_EQ(sdl.TextureBytes(), both);  // not yet
    for (int i = 0; i < 700; ++i) Render();
    EXPECT_EQ(sdl.TextureBytes(), size_t{8 * 8 * 4});  // the small one stays
    bg->SetEnabled(true);
    Render();
    EXPECT_EQ(sdl.TextureBytes(), both);
    const std::shared_ptr<Image> again = renderer->Capture();
    EXPECT_EQ(std::memcmp(again->Data(), first->Data(), static_cast<size_t>(64 * 64 * 4)), 0);
}

TEST_F(RenderTest, TiledSpriteOverTooManyTilesDrawsNothingAndSaysSoOnce) {
    Open(20, 20, 1);
    auto* sr = scene->Create("dust")->AddComponent<SpriteRenderer>(WhiteSprite(0.01f));
    sr->SetTiledSize({2, 2});  // 40 000 tiles
    LogCapture log;
    Render();
    Render();
    EXPECT_EQ(At({0, 0}), (Rgba{0, 0, 0, 255}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("dust"), std::string::npos);
}

TEST(SpriteBoundsTest, FollowPivotScaleRotationAndFlip) {
    struct Case {
        const char* name;
        Vec2 pivot, position, scale;
        float rotation;
        bool flipX;
        Rect expected;
    };
    // A 2 x 1 unit sprite.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0, 0}, {1, 1}, 0, false, {-1, -0.5f, 2, 1}},
        {"bottom-left pivot, moved", {0, 0}, {3, 4}, {1, 1}, 0, false, {3, 4, 2, 1}},
        {"scaled", {0.5f, 0.5f}, {0, 0}, {2, 3}, 0, false, {-2, -1.5f, 4, 3}},
        {"turned a quarter", {0, 0}, {0, 0}, {1, 1}, 90, false, {-1, 0, 1, 2}},
        {"flipped about its pivot", {0, 0}, {0, 0}, {1, 1}, 0, true, {-2, 0, 2, 1}},
    };
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite::FromImage(std::make_shared<Image>(20, 10), "box", 10);
        sprite->pivot = c.pivot;
        auto* sr = scene.Create(c.name)->AddComponent<SpriteRenderer>(sprite);
        sr->transform().SetPosition(c.position);
        sr->transform().SetLocalScale(c.scale);
        sr->transform().SetLocalRotation(c.rotation);
        sr->SetFlipX(c.flipX);
        const Rect b = sr->Bounds();
        EXPECT_NEAR(b.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(b.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(b.w, c.expected.w, 1e-5f);
        EXPECT_NEAR(b.h, c.expected.h, 1e-5f);
    }
    // Nothing to draw: an empty box at the object.
    auto* empty = scene.Create("empty")->AddComponent<SpriteRenderer>();
    empty->transform().SetPosition({2, 1});
    EXPECT_EQ(empty->Bounds(), (Rect{2, 1, 0, 0}));
}

// ---- trails --------------------------------------------------------------------------------

TEST_F(RenderTest, TrailKeepsOnlyPointsYoungerThanItsTimeAndClears) {
    Open(20, 20, 1);
    auto* trail = scene->Create("trail")->AddComponent<TrailRenderer>();
    trail->SetTime(0.25f);
    // Moving: a point per frame (each Update and each rendered frame record, once per place).
    for (int i = 0; i < 30; ++i) {
        trail->transform().SetPosition({i * 0.1f, 0});
        Render();
    }
    const double now = Time::GameTime();
    ASSERT_GE(trail->PointCount(), 14u);
    EXPECT_LE(trail->PointCount(), 16u);  // 0.25 s at 60 frames a second
    for (const auto& p : trail->Points()) EXPECT_LE(now - p.time, 0.25 + 1e-6);
    EXPECT_FLOAT_EQ(trail->Points().back().position.x, 2.9f);

    // Standing still: the tail catches up with the object.
    testutil::StepFrames(*scene, 20, DT, true);
    EXPECT_EQ(trail->PointCount(), 1u);
    EXPECT_FLOAT_EQ(trail->Points().back().position.x, 2.9f);

    // Disabled, it neither records nor loses its points; Clear empties it.
    trail->SetEnabled(false);
    trail->transform().SetPosition({-3, 0});
    testutil::StepFrames(*scene, 30, DT, true);
    EXPECT_EQ(trail->PointCount(), 1u);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);
    // Enabled again it starts where the object now is.
    trail->SetEnabled(true);
    Render();
    ASSERT_EQ(trail->PointCount(), 1u);
    EXPECT_FLOAT_EQ(trail->Points().front().position.x, -3);
    // Not emitting: no new points, the old ones age out.
    trail->SetEmitting(false);
    for (int i = 0; i < 20; ++i) {
        trail->transform().SetPosition({i * 0.1f, 1});
        Render();
    }
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(RenderTest, TrailStripNarrowsAndFadesFromHeadToTail) {
    Open(200, 100, 1);  // 100 px per unit: x from -1 to 1, y from -0.5 to 0.5
    auto* trail = scene->Create("trail")->AddComponent<TrailRenderer>();
    trail->SetTime(10);
    trail->SetWidth(0.6f, 0.2f);
    trail->SetColors(Color{1, 0, 0, 1}, Color{1, 0, 0, 0});
    for (int i = 0; i <= 16; ++i) {  // from x = -0.8 (tail) to 0.8 (head)
        trail->transform().SetPosition({-0.8f + i * 0.1f, 0});
        Render();
    }
    // Colour on the centre line: opaque at the head, half way in the middle, clear at the tail.
    EXPECT_NEAR(At({0.79f, 0}).r, 255, 4);
    EXPECT_NEAR(At({0, 0}).r, 128, 6);
    EXPECT_NEAR(At({-0.75f, 0}).r, 8, 8);
    // Width: 0.6 at the head, 0.4 in the middle.
    EXPECT_GT(At({0.75f, 0.27f}).r, 0);
    EXPECT_EQ(At({0.75f, 0.33f}).r, 0);
    EXPECT_GT(At({0, 0.17f}).r, 0);
    EXPECT_EQ(At({0, 0.23f}).r, 0);
    const Rect b = trail->Bounds();
    EXPECT_NEAR(b.x, -1.1f, 1e-4f);
    EXPECT_NEAR(b.w, 2.2f, 1e-4f);
    EXPECT_NEAR(b.h, 0.6f, 1e-4f);
}

// ---- particles -----------------------------------------------------------------------------

TEST_F(RenderTest, BurstEmitsItsCountInTheBoxWithColoursBetweenAAndB) {
    Open(20, 20, 1);
    Random::Seed(7);
    auto* ps = scene->Create("burst")->AddComponent<ParticleSystem>();
    ps->transform().SetPosition({3, 4});
    auto& m = ps->Main();
    m.burstCount = 40;
    m.lifetime = 0.5f;
    m.speed = 2;
    m.startColorA = Color{1, 0.2f, 0, 1};
    m.startColorB = Color{0.4f, 0.8f, 1, 1};
    m.shapeBox = {2, 1};
    m.shapeScale = {2, 1};  // a 4 x 1 box
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    ASSERT_EQ(ps->ParticleCount(), 40);
    float minR = 1, maxR = 0;
    for (const auto& p : ps->Particles()) {
        EXPECT_LE(std::fabs(p.position.x - 3), 2 + 1e-5f);
        EXPECT_LE(std::fabs(p.position.y - 4), 0.5f + 1e-5f);
        EXPECT_NEAR(p.velocity.Length(), 2, 1e-4f);
        EXPECT_GE(Vec2::Dot(p.velocity, p.position - Vec2{3, 4}), 0);  // outward
        EXPECT_GE(p.color.r, 0.4f - 1e-6f);
        EXPECT_LE(p.color.r, 1.0f + 1e-6f);
        EXPECT_GE(p.color.g, 0.2f - 1e-6f);
        EXPECT_LE(p.color.g, 0.8f + 1e-6f);
        EXPECT_GE(p.color.b, 0.0f);
        EXPECT_LE(p.color.b, 1.0f);
        EXPECT_FLOAT_EQ(p.color.a, 1);
        minR = std::min(minR, p.color.r);
        maxR = std::max(maxR, p.color.r);
    }
    EXPECT_GT(maxR - minR, 0.3f);  // drawn per particle, not one colour for the burst

    // Alive for their lifetime (game time), shrinking and fading, then gone.
    testutil::StepFrames(*scene, 15);
    ASSERT_EQ(ps->ParticleCount(), 40);
    const auto& half = ps->Particles().front();
    EXPECT_NEAR(ps->CurrentSize(half), 0.1f, 1e-3f);
    EXPECT_NEAR(ps->CurrentColor(half).a, 0.5f, 1e-3f);
    testutil::StepFrames(*scene, 14);
    EXPECT_TRUE(ps->IsAlive());
    testutil::StepFrames(*scene, 2);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(ps->ParticleCount(), 0);

    // The same effects stream gives the same burst, and a burst never draws from the play
    // stream (what a level's play depends on).
    scene->GetEffectsRandom().Seed(7);
    const Random::State play = Random::GetState();
    ps->Play();
    const Vec2 first = ps->Particles().front().position;
    ps->Clear();
    scene->GetEffectsRandom().Seed(7);
    ps->Play();
    EXPECT_EQ(ps->Particles().front().position, first);
    const Random::State after = Random::GetState();
    EXPECT_TRUE(std::equal(std::begin(play.s), std::end(play.s), std::begin(after.s)));

    // Counts out of range: none for zero or less, at most MAX_PARTICLES alive.
    ps->Clear();
    m.burstCount = -3;
    ps->Play();
    EXPECT_FALSE(ps->IsAlive());
    m.burstCount = 1'000'000'000;
    ps->Play();
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), ParticleSystem::MAX_PARTICLES);
}

TEST_F(RenderTest, ParticlesDrawAsSoftDotsOrAsTheSprite) {
    Open(100, 100, 1);  // 50 px per unit
    auto* ps = scene->Create("burst")->AddComponent<ParticleSystem>();
    auto& m = ps->Main();
    m.burstCount = 1;
    m.speed = 0;
    m.size = 1;
    m.shapeBox = {0, 0};
    m.fadeOut = false;
    m.endSizeFactor = 1;
    m.startColorA = m.startColorB = Color{0, 1, 0, 1};
    ps->Play();
    Render();
    EXPECT_EQ(At({0, 0}), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At({0.45f, 0.45f}), (Rgba{0, 0, 0, 255}));  // a round dot: the corner stays clear
    EXPECT_EQ(At({0.7f, 0}), (Rgba{0, 0, 0, 255}));

    m.sprite = WhiteSprite();
    Render();
    EXPECT_EQ(At({0.45f, 0.45f}), (Rgba{0, 255, 0, 255}));  // the square sprite, tinted
    EXPECT_EQ(At({0.55f, 0}), (Rgba{0, 0, 0, 255}));
}

// ---- screen capture ------------------------------------------------------------------------

TEST_F(RenderTest, ScreenshotWritesAPngOfTheFrameAtTheRendererSize) {
    Open(72, 128, 1);
    AddSprite("mark", Color{1, 1, 0}, 0, {0, 0.5f});
    testutil::TempDir dir;
    const std::string path = (dir.Path() / "SomeLevel1.png").string();
    scene->GetSystem<RenderSystem>().RequestScreenshot(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    Render();
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto png = Image::Load(path);
    EXPECT_EQ(png->Width(), 72);
    EXPECT_EQ(png->Height(), 128);
    const Vec2 mark = camera->WorldToScreenPoint({0, 0.5f});
    const uint8_t* p = png->Pixel(static_cast<int>(mark.x), static_cast<int>(mark.y));
    EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(png->Pixel(1, 126)[0], 0);

    // One request, one picture; a folder that is not there fails with a log line.
    std::filesystem::remove(path);
    Render();
    EXPECT_FALSE(std::filesystem::exists(path));
    LogCapture log;
    EXPECT_FALSE(renderer->CaptureToPng((dir.Path() / "missing" / "x.png").string()));
    EXPECT_TRUE(log.Contains("cannot write picture"));
}
