// 2D physics: sprite outlines, contact begins for bodies moved by position, and overlap queries.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SpriteOutline.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

using namespace engine;
using testutil::StepFrames;

namespace {

// Writes down every contact begin its object hears about.
class Recorder : public Component {
  public:
    struct Hit {
        GameObject* other;
        std::vector<Vec2> points;
    };
    void OnContactBegin(const Contact& c) override {
        hits.push_back({c.other.Get(), c.points});
        if (onHit) onHit(c);
    }
    std::vector<Hit> hits;
    std::function<void(const Contact&)> onHit;
};

using Type = Collider2D::BodyType;

std::shared_ptr<Sprite> MakeSprite(int w, int h, float ppu, const std::function<uint8_t(int, int)>& alpha) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img->Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha(x, y);
        }
    return Sprite::FromImage(img, "test", ppu);
}

// World position of the centre of pixel (x, y) of a whole-image sprite at the origin.
Vec2 PixelCentre(const Sprite& s, int x, int y) {
    return {(x + 0.5f - s.pivot.x * s.region.w) / s.pixelsPerUnit,
            (s.region.h - (y + 0.5f) - s.pivot.y * s.region.h) / s.pixelsPerUnit};
}

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::Reset(); }

    template <typename C = BoxCollider2D, typename... Args>
    GameObject* Make(const std::string& name, Vec2 pos, Type type, Args&&... args) {
        GameObject* go = scene.Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<C>(std::forward<Args>(args)...)->SetBodyType(type);
        go->AddComponent<Recorder>();
        return go;
    }
    static Recorder& Rec(GameObject* go) { return *go->GetComponent<Recorder>(); }
    static Collider2D& Col(GameObject* go) { return *go->GetComponent<Collider2D>(); }
    static size_t Hits(GameObject* go) { return Rec(go).hits.size(); }
    PhysicsSystem& Physics() { return scene.GetSystem<PhysicsSystem>(); }

    Scene scene;
};

}  // namespace

// --- outlines -------------------------------------------------------------------------------

TEST(SpriteOutlineTest, RectangleIsExactAndFaintPixelsAreLeftOut) {
    // Opaque block x 10..29, y 5..14 (y down) in a 40x20 picture; a faint halo row above it.
    auto sprite = MakeSprite(40, 20, 10, [](int x, int y) -> uint8_t {
        if (x >= 10 && x < 30 && y >= 5 && y < 15) return 255;
        return y == 4 ? 10 : 0;
    });
    std::vector<Vec2> poly = outline::SpriteOutline(*sprite);
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_FLOAT_EQ(outline::PolygonArea(poly), 2.0f * 1.0f);  // counter-clockwise, 2 x 1 units
    for (Vec2 corner : {Vec2{-1, -0.5f}, Vec2{1, -0.5f}, Vec2{1, 0.5f}, Vec2{-1, 0.5f}})
        EXPECT_NE(std::find(poly.begin(), poly.end(), corner), poly.end()) << corner.x << "," << corner.y;

    // A lower threshold takes the halo row in: the top edge moves up one pixel.
    std::vector<Vec2> withHalo = outline::SpriteOutline(*sprite, 5);
    float top = -1e9f;
    for (Vec2 v : withHalo) top = std::max(top, v.y);
    EXPECT_FLOAT_EQ(top, 0.6f);
}

TEST(SpriteOutlineTest, RoundSpriteIsReducedToEightCornersAroundEveryOpaquePixel) {
    // A disc and a blob off to one side: the pixel hull has dozens of corners.
    auto sprite = MakeSprite(64, 64, 32, [](int x, int y) -> uint8_t {
        const float dx = x + 0.5f - 30, dy = y + 0.5f - 34;
        const float bx = x + 0.5f - 52, by = y + 0.5f - 14;
        return (dx * dx + dy * dy <= 24 * 24 || bx * bx + by * by <= 8 * 8) ? 255 : 0;
    });
    const std::vector<Vec2> hull = outline::OpaqueHull(*sprite->image, sprite->region, 32);
    ASSERT_GT(hull.size(), 8u);
    const std::vector<Vec2> poly = outline::SpriteOutline(*sprite);
    ASSERT_GE(poly.size(), 3u);
    EXPECT_LE(poly.size(), outline::MAX_VERTICES);
    EXPECT_GT(outline::PolygonArea(poly), 0.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (sprite->image->Pixel(x, y)[3] >= 32) {
                ASSERT_TRUE(outline::ConvexContains(poly, PixelCentre(*sprite, x, y))) << x << "," << y;
            }
    // Cutting corners outwards grows the shape only a little.
    const float hullArea = outline::PolygonArea(hull) / (32.0f * 32.0f);
    EXPECT_LT(outline::PolygonArea(poly), hullArea * 1.12f);
}

TEST(SpriteOutlineTest, TracedOncePerPictureAndAgainWhenItsPixelsChange) {
    auto sprite = MakeSprite(40, 20, 10, [](int x, int y) -> uint8_t { return x < 20 && y < 10 ? 255 : 0; });
    const std::vector<Vec2> traced = outline::SpriteOutline(*sprite);
    EXPECT_EQ(outline::CachedSpriteOutline(*sprite), traced);
    // Remembered: pixels changed without telling the image (no Touch) still give the old outline.
    sprite->image->Pixel(39, 19)[3] = 255;
    EXPECT_EQ(outline::CachedSpriteOutline(*sprite), traced);
    // Changed pixels (Touch), another threshold or another region give outlines of their own.
    sprite->image->Touch();
    const std::vector<Vec2> whole = outline::CachedSpriteOutline(*sprite);
    EXPECT_EQ(whole, outline::SpriteOutline(*sprite));
    EXPECT_NE(whole, traced);
    EXPECT_EQ(outline::CachedSpriteOutline(*sprite, 255), outline::SpriteOutline(*sprite, 255));
    Sprite left = *sprite;
    left.region = {0, 0, 20, 20};
    EXPECT_EQ(outline::CachedSpriteOutline(left), outline::SpriteOutline(left));
    EXPECT_NE(outline::CachedSpriteOutline(left), whole);
}

TEST_F(PhysicsTest, PolygonColliderFromPointsKeepsEightCornersAndTouchesLikeItsShape) {
    // A 16-gon of radius 1: reduced, it still encloses every given point.
    std::vector<Vec2> ring;
    for (int i = 0; i < 16; ++i) ring.push_back(Vec2{1, 0}.Rotated(i * 22.5f));
    GameObject* item = Make<PolygonCollider2D>("item", {0, 0}, Type::Dynamic);
    auto* poly = item->GetComponent<PolygonCollider2D>();
    poly->SetPoints(ring);
    ASSERT_LE(poly->Points().size(), outline::MAX_VERTICES);
    for (Vec2 p : ring) EXPECT_TRUE(outline::ConvexContains(poly->Points(), p, 1e-4f));
    EXPECT_TRUE(poly->OverlapPoint({0.9f, 0.0f}));
    EXPECT_FALSE(poly->OverlapPoint({1.2f, 0.0f}));

    GameObject* bin = Make("bin", {1.4f, 0}, Type::Static, Vec2{1, 1});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(item), 1u);  // reaches x >= 1, the bin starts at 0.9
    EXPECT_EQ(Hits(bin), 1u);
}

TEST_F(PhysicsTest, PolygonShrunkOrFlattenedTowardsNothingNeverUpsetsTheWorld) {
    // Box2D aborts on polygons it cannot use; such scales must give no shape instead.
    std::vector<Vec2> ring;
    for (int i = 0; i < 8; ++i) ring.push_back(Vec2{1, 0}.Rotated(i * 45.0f));
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{0.5f, 0.5f});
    GameObject* item = Make<PolygonCollider2D>("item", {0, 0}, Type::Dynamic);
    item->GetComponent<PolygonCollider2D>()->SetPoints(ring);
    for (Vec2 scale : {Vec2{1e-4f, 1e-4f}, Vec2{0.002f, 0.002f}, Vec2{0.004f, 0.004f}, Vec2{0.01f, 0.01f},
                       Vec2{1, 1e-4f}, Vec2{1, 0.003f}, Vec2{-1, 0.5f}, Vec2{1, 1}}) {
        SCOPED_TRACE(std::to_string(scale.x) + " x " + std::to_string(scale.y));
        item->transform().SetLocalScale(scale);
        scene.Step(1 / 60.f);
        const bool big = std::fabs(scale.x) >= 0.01f && std::fabs(scale.y) >= 0.01f;
        if (big) {
            EXPECT_TRUE(Col(item).HasShape());
        }
        if (!Col(item).HasShape()) {
            EXPECT_EQ(Col(item).Bounds().w, 0.0f);
            EXPECT_TRUE(Physics().Overlaps(Col(bin)).empty());
        }
    }
    EXPECT_EQ(Physics().Overlaps(Col(bin)), (std::vector<Collider2D*>{&Col(item)}));
}

TEST_F(PhysicsTest, SpriteWithoutOpaquePixelsHasNoShapeAndTouchesNothing) {
    auto clear = MakeSprite(8, 8, 8, [](int, int) -> uint8_t { return 0; });
    EXPECT_TRUE(outline::SpriteOutline(*clear).empty());
    GameObject* ghost = Make<PolygonCollider2D>("ghost", {0, 0}, Type::Dynamic, clear);
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{2, 2});
    EXPECT_FALSE(Col(ghost).HasShape());
    EXPECT_FALSE(Col(ghost).Participates());
    EXPECT_TRUE(Col(ghost).Overlaps().empty());
    StepFrames(scene, 5);
    EXPECT_EQ(Hits(ghost) + Hits(bin), 0u);
    EXPECT_TRUE(Physics().Overlaps(Col(bin)).empty());
}

// --- contact begins -------------------------------------------------------------------------

TEST_F(PhysicsTest, BeginReportedOncePerOverlapStartForBodyMovedByPosition) {
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{1, 1});
    // Just clear of the bin's right edge (0.05 apart), close enough for the pair to be watched.
    GameObject* item = Make("item", {0.8f, 0}, Type::Dynamic, Vec2{0.5f, 0.5f});

    // A second without moving: long enough for an unmoved body to fall asleep if it could, and
    // a sleeping body never notices it has been moved into a pair that was already watched.
    StepFrames(scene, 60);
    EXPECT_EQ(Hits(item), 0u);
    item->transform().SetPosition({0.7f, 0});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(item), 1u);
    EXPECT_EQ(Hits(bin), 1u);

    // Staying inside, still or moving, is the same contact.
    StepFrames(scene, 120);
    for (int i = 0; i < 10; ++i) {
        item->transform().Translate({0.01f, 0});
        scene.Step(1 / 60.f);
    }
    EXPECT_EQ(Hits(item), 1u);
    EXPECT_EQ(Hits(bin), 1u);

    // Out, a still second, and back in: a new begin.
    item->transform().SetPosition({3, 0});
    StepFrames(scene, 60);
    item->transform().SetPosition({0, 0.3f});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(item), 2u);
    EXPECT_EQ(Hits(bin), 2u);

    // Sweeping through the bin in small steps: one more begin, not one per frame.
    item->transform().SetPosition({-3, 0});
    scene.Step(1 / 60.f);
    for (float x = -3; x <= 3; x += 0.05f) {
        item->transform().SetPosition({x, 0});
        scene.Step(1 / 60.f);
    }
    EXPECT_EQ(Hits(bin), 3u);
    EXPECT_EQ(Rec(bin).hits.back().other, item);
    EXPECT_EQ(Rec(item).hits.back().other, bin);
}

TEST_F(PhysicsTest, CollisionCategoriesKeepPairsApartThatNeedNotMeet) {
    // Items of a category that does not touch itself: they pile up on each other unheard, while
    // the bin hears every one of them.
    constexpr uint16_t ITEM = 0x0002;
    constexpr uint16_t NOT_ITEMS = Collider2D::ALL_CATEGORIES & ~ITEM;
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{1, 1});
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(
            Make("item", {3.0f + 0.1f * static_cast<float>(i), 0}, Type::Dynamic, Vec2{0.5f, 0.5f}));
        Col(items.back()).SetCollisionFilter(ITEM, NOT_ITEMS);
    }
    EXPECT_FALSE(Col(items[0]).CanTouch(Col(items[1])));
    EXPECT_TRUE(Col(items[0]).CanTouch(Col(bin)));
    StepFrames(scene, 2);
    for (GameObject* item : items) EXPECT_EQ(Hits(item), 0u);
    for (GameObject* item : items) item->transform().SetPosition({0.2f, 0});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(bin), 3u);
    for (GameObject* item : items) {
        ASSERT_EQ(Hits(item), 1u);
        EXPECT_EQ(Rec(item).hits[0].other, bin);
    }
    // Queries still see every collider, whatever its category.
    EXPECT_EQ(Col(items[0]).Overlaps().size(), 3u);

    // Changing the filter takes effect on pairs already overlapping: two items allowed to meet
    // begin at the next step; a bin that no longer takes items ends its contacts unheard, and
    // hears them begin again once it takes them back.
    Col(items[1]).SetCollisionFilter(ITEM, Collider2D::ALL_CATEGORIES);
    Col(items[2]).SetCollisionFilter(ITEM, Collider2D::ALL_CATEGORIES);
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(items[1]), 2u);
    EXPECT_EQ(Rec(items[1]).hits.back().other, items[2]);
    EXPECT_EQ(Hits(items[0]), 1u);
    Col(bin).SetCollisionFilter(Collider2D::DEFAULT_CATEGORY, NOT_ITEMS);
    StepFrames(scene, 3);
    EXPECT_EQ(Hits(bin), 3u);
    Col(bin).SetCollisionFilter(Collider2D::DEFAULT_CATEGORY, Collider2D::ALL_CATEGORIES);
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(bin), 6u);
}

TEST_F(PhysicsTest, AWorldWithoutMovingBodiesStillTakesInEveryChange) {
    // Steps are left out while no dynamic body takes part; what changed meanwhile (a bin moved, a
    // bin made, a bin turned off) must still be where the next item finds it.
    GameObject* moved = Make("moved", {0, 0}, Type::Static, Vec2{1, 1});
    StepFrames(scene, 30);
    moved->transform().SetPosition({5, 0});
    GameObject* made = Make("made", {-5, 0}, Type::Static, Vec2{1, 1});
    GameObject* off = Make("off", {0, 5}, Type::Static, Vec2{1, 1});
    StepFrames(scene, 2);
    Col(off).SetEnabled(false);
    StepFrames(scene, 30);
    std::vector<GameObject*> items;
    for (Vec2 at : {Vec2{0, 0}, Vec2{5, 0}, Vec2{-5, 0}, Vec2{0, 5}})
        items.push_back(Make("item", at, Type::Dynamic, Vec2{0.5f, 0.5f}));
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(items[0]), 0u);  // where the moved bin was
    EXPECT_EQ(Hits(moved), 1u);
    EXPECT_EQ(Hits(made), 1u);
    EXPECT_EQ(Hits(off), 0u);
    // Once the items are gone, and back: begins as before.
    for (GameObject* item : items) scene.Destroy(item);
    StepFrames(scene, 30);
    Make("again", {5, 0.2f}, Type::Dynamic, Vec2{0.5f, 0.5f});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(moved), 2u);
}

TEST_F(PhysicsTest, BothObjectsHearTheSamePointsAndNeitherIsPushed) {
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make("item", {3, 0}, Type::Dynamic, Vec2{1, 1});
    std::vector<Vec2> pointsSeenByBin;
    Rec(bin).onHit = [&](const Contact&) { pointsSeenByBin = Col(bin).ContactPoints(); };
    scene.Step(1 / 60.f);

    // The item's left edge reaches 0.1 into the bin's right edge.
    item->transform().SetPosition({1.4f, 0});
    scene.Step(1 / 60.f);
    ASSERT_EQ(Hits(bin), 1u);
    ASSERT_EQ(Hits(item), 1u);
    const auto& binHit = Rec(bin).hits[0];
    const auto& itemHit = Rec(item).hits[0];
    EXPECT_EQ(binHit.other, item);
    EXPECT_EQ(itemHit.other, bin);
    ASSERT_FALSE(binHit.points.empty());
    EXPECT_EQ(binHit.points, itemHit.points);
    EXPECT_EQ(pointsSeenByBin, binHit.points);  // the collider's own contact points, at that moment
    for (Vec2 p : binHit.points) {
        EXPECT_GE(p.x, 0.9f - 0.02f);
        EXPECT_LE(p.x, 1.0f + 0.02f);
        EXPECT_GE(p.y, -0.5f - 0.02f);
        EXPECT_LE(p.y, 0.5f + 0.02f);
    }

    // Overlapping for a second: the solver leaves the body where the object is, and the contact
    // never ends and starts again.
    StepFrames(scene, 60);
    EXPECT_EQ(Col(item).BodyPosition(), (Vec2{1.4f, 0}));
    EXPECT_EQ(item->transform().Position(), (Vec2{1.4f, 0}));
    EXPECT_EQ(Hits(item), 1u);
    EXPECT_FALSE(Col(bin).ContactPoints().empty());
}

TEST_F(PhysicsTest, TriggerBeginsWithoutPoints) {
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make<CircleCollider2D>("item", {5, 0}, Type::Dynamic, 0.5f);
    Col(item).SetTrigger(true);
    scene.Step(1 / 60.f);
    item->transform().SetPosition({1.2f, 0});
    scene.Step(1 / 60.f);
    ASSERT_EQ(Hits(bin), 1u);
    ASSERT_EQ(Hits(item), 1u);
    EXPECT_TRUE(Rec(bin).hits[0].points.empty());
    EXPECT_TRUE(Rec(item).hits[0].points.empty());
}

TEST_F(PhysicsTest, NoBeginWhenAColliderDoesNotTakePart) {
    struct Case {
        const char* name;
        Type binType, itemType;
        std::function<void(GameObject* bin, GameObject* item)> setup;
    };
    const std::vector<Case> cases = {
        {"item collider disabled", Type::Static, Type::Dynamic,
         [](GameObject*, GameObject* item) { Col(item).SetEnabled(false); }},
        {"bin collider disabled", Type::Static, Type::Dynamic,
         [](GameObject* bin, GameObject*) { Col(bin).SetEnabled(false); }},
        {"item object inactive", Type::Static, Type::Dynamic,
         [](GameObject*, GameObject* item) { item->SetActive(false); }},
        {"item scaled to nothing", Type::Static, Type::Dynamic,
         [](GameObject*, GameObject* item) { item->transform().SetLocalScale(0.0f); }},
        {"no dynamic body", Type::Static, Type::Kinematic, [](GameObject*, GameObject*) {}},
        {"both static", Type::Static, Type::Static, [](GameObject*, GameObject*) {}},
        {"second collider of the same object", Type::Static, Type::Dynamic,
         [](GameObject* bin, GameObject* item) {
             item->transform().SetPosition({9, 9});
             bin->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetBodyType(Type::Dynamic);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject* bin = s.Create("bin");
        bin->AddComponent<BoxCollider2D>(Vec2{2, 2})->SetBodyType(c.binType);
        bin->AddComponent<Recorder>();
        GameObject* item = s.Create("item");
        item->transform().SetPosition({5, 0});
        item->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetBodyType(c.itemType);
        item->AddComponent<Recorder>();
        StepFrames(s, 2);
        c.setup(bin, item);
        if (item->transform().Position().x == 5) item->transform().SetPosition({0.5f, 0});
        StepFrames(s, 3);
        EXPECT_EQ(Hits(bin), 0u);
        EXPECT_EQ(item->GetComponent<Recorder>()->hits.size(), 0u);
    }
}

TEST_F(PhysicsTest, PausedFrameReportsNothingUntilTimeMovesAgain) {
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make("item", {5, 0}, Type::Dynamic, Vec2{1, 1});
    scene.Step(1 / 60.f);
    item->transform().SetPosition({0.5f, 0});
    Time::SetTimeScale(0);
    StepFrames(scene, 3);
    EXPECT_EQ(Hits(bin), 0u);
    Time::SetTimeScale(1);
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(bin), 1u);
}

TEST_F(PhysicsTest, ReenabledColliderBeginsAgainButRebuiltShapeDoesNot) {
    GameObject* bin = Make("bin", {0, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make("item", {0.5f, 0}, Type::Dynamic, Vec2{1, 1});
    scene.Step(1 / 60.f);
    ASSERT_EQ(Hits(bin), 1u);

    // Growing while touching (a picked-up item), or a change of body type, is the same contact.
    const Rect before = Col(item).Bounds();
    item->transform().SetLocalScale(1.1f);
    scene.Step(1 / 60.f);
    EXPECT_GT(Col(item).Bounds().w, before.w);
    Col(bin).SetBodyType(Type::Kinematic);
    Col(item).SetOffset({0.05f, 0});
    StepFrames(scene, 3);
    EXPECT_EQ(Hits(bin), 1u);
    EXPECT_EQ(Hits(item), 1u);

    // Switched off for a frame and on again: it starts touching anew.
    Col(item).SetEnabled(false);
    scene.Step(1 / 60.f);
    Col(item).SetEnabled(true);
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(bin), 2u);
}

// A collider out of play (object inactive, or the collider disabled) is left alone while it
// waits, like an item in its pool: whatever was done to it meanwhile (moved, grown, made a
// trigger, given another body type) holds once it takes part again, and until then it touches
// nothing.
TEST_F(PhysicsTest, AColliderChangedWhileOutOfPlayComesBackAsItNowIs) {
    struct Case {
        const char* what;
        bool byObject;  // made inactive, else its collider disabled
        std::function<void(GameObject*)> change;
        bool meetsBin;
    };
    const Case cases[] = {
        {"moved onto the bin", true,
         [](GameObject* go) {
             go->transform().SetPosition({0.5f, 0});
         },
         true},
        {"moved onto the bin (collider off)", false,
         [](GameObject* go) {
             go->transform().SetPosition({0.5f, 0});
         },
         true},
        {"grown to reach the bin", true, [](GameObject* go) { go->transform().SetLocalScale(10.0f); }, true},
        {"left where it is", true, [](GameObject*) {}, false},
        {"moved on, then made a trigger", true,
         [](GameObject* go) {
             go->transform().SetPosition({0.5f, 0});
             Col(go).SetTrigger(true);
         },
         true},
        {"moved on, then made static", true,
         [](GameObject* go) {
             go->transform().SetPosition({0.5f, 0});
             Col(go).SetBodyType(Type::Static);
         },
         false},  // a static bin meets no static item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene local;
        GameObject* bin = local.Create("bin");
        bin->AddComponent<BoxCollider2D>(Vec2{2, 2})->SetBodyType(Type::Static);
        bin->AddComponent<Recorder>();
        GameObject* item = local.Create("item");
        item->transform().SetPosition({5, 0});
        item->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetBodyType(Type::Dynamic);
        local.Step(1 / 60.f);
        ASSERT_EQ(Rec(bin).hits.size(), 0u);
        // Something else comes to where the item waits: the item's body is out of the world.
        GameObject* probe = local.Create("probe");
        probe->transform().SetPosition({20, 0});
        probe->AddComponent<BoxCollider2D>(Vec2{1, 1})->SetBodyType(Type::Kinematic);
        probe->AddComponent<Recorder>();
        auto setInPlay = [&](bool on) { c.byObject ? item->SetActive(on) : Col(item).SetEnabled(on); };
        setInPlay(false);
        StepFrames(local, 2);
        probe->transform().SetPosition({5, 0});
        c.change(item);
        StepFrames(local, 3);
        EXPECT_EQ(Rec(bin).hits.size(), 0u) << "touched while out of play";
        EXPECT_EQ(Rec(probe).hits.size(), 0u) << "touched where it waits";
        probe->transform().SetPosition({20, 0});
        setInPlay(true);
        local.Step(1 / 60.f);
        EXPECT_EQ(Rec(bin).hits.size(), c.meetsBin ? 1u : 0u);
        if (c.meetsBin) {
            const Rect a = Col(item).Bounds(), b = Col(bin).Bounds();
            EXPECT_TRUE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h);
        }
    }
}

TEST_F(PhysicsTest, CollidersSwitchedOffByAnEarlierCallbackHearNoMore) {
    // An item dropped onto two bins at once: the first bin to hear takes the item and switches
    // its collider off, so the other bin never hears of it.
    GameObject* left = Make("left", {-1, 0}, Type::Static, Vec2{2, 2});
    GameObject* right = Make("right", {1, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make("item", {0, 5}, Type::Dynamic, Vec2{1, 1});
    auto take = [&](const Contact& c) { c.other->GetComponent<Collider2D>()->SetEnabled(false); };
    Rec(left).onHit = take;
    Rec(right).onHit = take;
    scene.Step(1 / 60.f);
    item->transform().SetPosition({0, 0});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Hits(left) + Hits(right), 1u);
    EXPECT_LE(Hits(item), 1u);
    StepFrames(scene, 5);
    EXPECT_EQ(Hits(left) + Hits(right), 1u);
}

TEST_F(PhysicsTest, DestroyingObjectsInsideCallbacksIsSafe) {
    GameObject* left = Make("left", {-1, 0}, Type::Static, Vec2{2, 2});
    GameObject* right = Make("right", {1, 0}, Type::Static, Vec2{2, 2});
    GameObject* item = Make("item", {0, 5}, Type::Dynamic, Vec2{1, 1});
    GameObject* other = Make("other", {0, -5}, Type::Dynamic, Vec2{1, 1});
    // The item destroys itself on its first contact; a bin hit by the other item destroys the
    // hitter's collider and its own object.
    int itemHits = 0;
    Rec(item).onHit = [&](const Contact&) {
        ++itemHits;
        scene.Destroy(item);
    };
    Rec(left).onHit = [&](const Contact& c) {
        if (c.other == other) {
            scene.Destroy(other->GetComponent<Collider2D>());
            scene.Destroy(left);
        }
    };
    scene.Step(1 / 60.f);
    ASSERT_EQ(Physics().BodyCount(), 4u);
    item->transform().SetPosition({0, 0});
    scene.Step(1 / 60.f);
    EXPECT_EQ(itemHits, 1);  // the second contact of the same step was for a destroyed object
    EXPECT_EQ(scene.FindByName("item"), nullptr);
    EXPECT_EQ(Physics().BodyCount(), 3u);

    other->transform().SetPosition({-1, 0.5f});
    scene.Step(1 / 60.f);
    EXPECT_EQ(scene.FindByName("left"), nullptr);
    EXPECT_EQ(Physics().BodyCount(), 1u);  // only the right bin is left
    StepFrames(scene, 5);
    EXPECT_EQ(Hits(right), 0u);
}

// --- overlap queries ------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapQueryAtAnyMoment) {
    struct Case {
        const char* name;
        std::function<void(Scene&, GameObject* query)> setup;  // makes one object named "x"
        bool expected;
    };
    auto box = [](Scene& s, Vec2 pos, Vec2 size) {
        GameObject* x = s.Create("x");
        x->transform().SetPosition(pos);
        x->AddComponent<BoxCollider2D>(size);
        return x;
    };
    auto round = MakeSprite(32, 32, 32, [](int x, int y) -> uint8_t {
        const float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
        return dx * dx + dy * dy <= 15 * 15 ? 255 : 0;
    });
    const std::vector<Case> cases = {
        {"box overlapping",
         [&](Scene& s, GameObject*) {
             box(s, {0.8f, 0.3f}, {1, 1});
         },
         true},
        {"box apart",
         [&](Scene& s, GameObject*) {
             box(s, {1.2f, 0}, {1, 1});
         },
         false},
        {"static box under a static query",
         [&](Scene& s, GameObject*) {
             box(s, {0, 0}, {0.2f, 0.2f});
         },
         true},
        {"circle overlapping",
         [&](Scene& s, GameObject*) {
             GameObject* x = s.Create("x");
             x->transform().SetPosition({0.9f, 0.9f});
             x->AddComponent<CircleCollider2D>(0.6f);
         },
         true},
        {"circle in the box's corner gap",
         [&](Scene& s, GameObject*) {
             GameObject* x = s.Create("x");
             x->transform().SetPosition({1.0f, 1.0f});
             x->AddComponent<CircleCollider2D>(0.6f);
         },
         false},
        {"sprite outline overlapping",
         [&](Scene& s, GameObject*) {
             GameObject* x = s.Create("x");
             x->transform().SetPosition({-0.9f, 0});
             x->AddComponent<PolygonCollider2D>(round);
         },
         true},
        {"thin box that reaches only turned",
         [&](Scene& s, GameObject*) {
             box(s, {2, 0}, {0.2f, 4});
         },
         false},
        {"thin box turned to reach",
         [&](Scene& s, GameObject*) {
             box(s, {2, 0}, {0.2f, 4})->transform().SetRotation(90);
         },
         true},
        {"neighbour scaled to reach",
         [&](Scene& s, GameObject*) {
             box(s, {1.2f, 0}, {1, 1})->transform().SetLocalScale(2.0f);
         },
         true},
        {"query object moved onto it",
         [&](Scene& s, GameObject* q) {
             box(s, {3, 0}, {1, 1});
             q->transform().SetPosition({2.6f, 0});
         },
         true},
        {"trigger",
         [&](Scene& s, GameObject*) {
             box(s, {0, 0}, {1, 1})->GetComponent<Collider2D>()->SetTrigger(true);
         },
         false},
        {"disabled",
         [&](Scene& s, GameObject*) {
             box(s, {0, 0}, {1, 1})->GetComponent<Collider2D>()->SetEnabled(false);
         },
         false},
        {"inactive object",
         [&](Scene& s, GameObject*) {
             box(s, {0, 0}, {1, 1})->SetActive(false);
         },
         false},
        {"same object",
         [&](Scene& s, GameObject* q) {
             s.Create("x");
             q->AddComponent<BoxCollider2D>(Vec2{1, 1});
         },
         false},
    };
    for (bool stepFirst : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stepFirst ? " (after a step)" : ""));
            Scene s;
            GameObject* q = s.Create("query");
            auto* qc = q->AddComponent<BoxCollider2D>(Vec2{1, 1});
            if (stepFirst) s.Step(1 / 60.f);
            c.setup(s, q);
            std::vector<Collider2D*> found = qc->Overlaps();
            ASSERT_LE(found.size(), 1u);
            EXPECT_EQ(!found.empty(), c.expected);
            if (!found.empty()) {
                EXPECT_EQ(found[0]->gameObject()->Name(), "x");
            }
        }
}

TEST_F(PhysicsTest, OverlapsComeInCreationOrderAndFollowMovesWithinAFrame) {
    GameObject* a = Make("a", {0.5f, 0}, Type::Static, Vec2{1, 1});
    GameObject* b = Make("b", {-0.5f, 0}, Type::Static, Vec2{1, 1});
    GameObject* c = Make("c", {0, 0.5f}, Type::Static, Vec2{1, 1});
    GameObject* item = Make("item", {0, 0}, Type::Dynamic, Vec2{1, 1});
    scene.Step(1 / 60.f);
    EXPECT_EQ(Physics().Overlaps(Col(item)), (std::vector<Collider2D*>{&Col(a), &Col(b), &Col(c)}));
    b->transform().SetPosition({-5, 0});
    EXPECT_EQ(Col(item).Overlaps(), (std::vector<Collider2D*>{&Col(a), &Col(c)}));
    EXPECT_EQ(Physics().OverlapPoint({0.4f, 0.1f}), (std::vector<Collider2D*>{&Col(a), &Col(c), &Col(item)}));
    Col(item).SetEnabled(false);
    EXPECT_TRUE(Col(item).Overlaps().empty());
}
