// The walls beside the play area: shown and sized wherever the camera shows more than the play
// area's width (and never on a phone), opened where the horizontal belts run into them, drawn
// over everything beside the play area (items riding into them included), and absent from the
// portrait picture.
#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "FieldFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/field/SideWallsView.h"
#include "game/items/GarbageItemView.h"

using namespace game;

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float EDGE = ManagerView::PLAY_AREA_WIDTH * 0.5f;

// The world rectangle covered by a wall's face and edge strip together.
Rect Covered(const SideWallsView::Side& side) {
    const Rect a = side.face->Bounds(), b = side.edge->Bounds();
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Checks that each wall reaches from the play area's edge past the screen's edge, over the
// whole visible height, and that nothing of it but the floor shadow lies inside the play area.
void ExpectWallsCoverTheSides(const SideWallsView& walls, Vec2 visible) {
    const Rect left = Covered(walls.Left()), right = Covered(walls.Right());
    EXPECT_NEAR(left.x + left.w, -EDGE, 1e-4f);
    EXPECT_LE(left.x, -visible.x * 0.5f);
    EXPECT_NEAR(right.x, EDGE, 1e-4f);
    EXPECT_GE(right.x + right.w, visible.x * 0.5f);
    for (const Rect& r : {left, right}) {
        EXPECT_LE(r.y, -visible.y * 0.5f);
        EXPECT_GE(r.y + r.h, visible.y * 0.5f);
    }
    // The shadow lies on the floor just inside the left edge.
    const Rect shadow = walls.Left().shadow->Bounds();
    EXPECT_NEAR(shadow.x, -EDGE, 1e-4f);
    EXPECT_GT(shadow.w, 0.0f);
}

struct WallCase {
    int w, h;
    bool shown;
};

void PrintTo(const WallCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class SideWallsFitting : public FieldFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(SideWallsFitting, ShowOnlyWhereTheScreenIsWiderThanThePlayArea) {
    const WallCase c = GetParam();
    Open(c.w, c.h);
    Step(15);  // past the wide-screen wait: the camera has its final size
    SideWallsView* walls = m_view->SideWalls();
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->Shown(), c.shown);
    EXPECT_EQ(walls->Right().root->ActiveSelf(), c.shown);
    const Vec2 visible = m_camera->VisibleSize();
    if (c.shown)
        ExpectWallsCoverTheSides(*walls, visible);
    else
        EXPECT_FLOAT_EQ(walls->Reach(), 0.0f);
    // The floor covers everything the walls leave: the whole screen on a phone, the play area's
    // width (it narrows under the walls) over the whole height beside them.
    engine::GameObject* floorObject = m_scene->FindByName("Floor");
    ASSERT_NE(floorObject, nullptr);
    const Rect floor = floorObject->GetComponent<engine::SpriteRenderer>()->Bounds();
    const float across = c.shown ? ManagerView::PLAY_AREA_WIDTH : visible.x;
    EXPECT_LE(floor.x, -across * 0.5f);
    EXPECT_GE(floor.x + floor.w, across * 0.5f);
    EXPECT_LE(floor.y, -visible.y * 0.5f);
    EXPECT_GE(floor.y + floor.h, visible.y * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SideWallsFitting,
    ::testing::Values(WallCase{1080, 1920, false},  // 16:9: exactly the play area's width
                      WallCase{1080, 2340, false}, WallCase{540, 960, false}, WallCase{1080, 2000, false},
                      WallCase{1536, 2048, true}, WallCase{1366, 768, true}, WallCase{1920, 1080, true},
                      WallCase{2560, 1080, true}, WallCase{1080, 1080, true}));

// A window dragged from portrait to landscape and back: the walls follow each new size.
TEST_F(FieldFixture, SideWallsFollowTheScreenWhenItChangesSize) {
    Open(540, 960);
    SideWallsView* walls = m_view->SideWalls();
    ASSERT_NE(walls, nullptr);
    EXPECT_FALSE(walls->Shown());
    for (Vec2 size : {Vec2{1366, 768}, Vec2{2560, 1080}}) {
        m_scene->SetScreenSize(size);
        m_scene->SendAppEvent(engine::AppEvent::ScreenSizeChanged);
        Step(1);
        EXPECT_TRUE(walls->Shown());
        ExpectWallsCoverTheSides(*walls, m_camera->VisibleSize());
    }
    m_scene->SetScreenSize(Vec2{1080, 2340});
    m_scene->SendAppEvent(engine::AppEvent::ScreenSizeChanged);
    Step(1);
    EXPECT_FALSE(walls->Shown());
}

// Every end of a horizontal belt meets a wall and gets an opening of its belt's height there;
// a vertical belt gets none; building again replaces the openings.
TEST_F(FieldFixture, SideWallsOpenWhereTheHorizontalBeltsRunIntoThem) {
    Open(1366, 768);
    Step(15);
    SideWallsView* walls = m_view->SideWalls();
    ASSERT_NE(walls, nullptr);
    m_game->LoadLevel(1);  // one vertical belt
    Step(1);
    EXPECT_TRUE(walls->Mouths().empty());

    m_game->LoadLevel(7);  // a vertical belt, one to the right at y 4.6, one to the left at y 6.9
    Step(1);
    m_game->LoadLevel(7);
    Step(1);
    const std::vector<engine::GameObject*> mouths = walls->Mouths();
    ASSERT_EQ(mouths.size(), 4u);
    EXPECT_EQ(walls->Left().root->Children().size() - 3, 2u)
        << "the openings of the first build are gone (face, edge and shadow stay)";
    struct Expected {
        float x, y;
    };
    // Entry end first: 90 enters on the left, -90 on the right.
    const Expected where[] = {{-EDGE, 4.6f}, {EDGE, 4.6f}, {EDGE, 6.9f}, {-EDGE, 6.9f}};
    for (size_t k = 0; k < mouths.size(); ++k) {
        auto* r = mouths[k]->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        const Rect b = r->Bounds();
        SCOPED_TRACE(k);
        // Inside the wall, against the play area's edge, centred on the belt, a little taller.
        if (where[k].x < 0)
            EXPECT_NEAR(b.x + b.w, -EDGE, 1e-3f);
        else
            EXPECT_NEAR(b.x, EDGE, 1e-3f);
        EXPECT_NEAR(b.w, SideWallsView::MOUTH_DEPTH, 1e-3f);
        EXPECT_NEAR(b.Center().y, where[k].y, 1e-3f);
        EXPECT_NEAR(b.h, 2.2f + SideWallsView::MOUTH_EXTRA_HEIGHT, 1e-3f);
        EXPECT_EQ(r->FlipX(), where[k].x > 0);
    }
}

// The mean and the brightest value of each channel over a grid of points of a picture.
struct Samples {
    double mean[3] = {0, 0, 0};
    int brightest[3] = {0, 0, 0};
    int count = 0;
};

// A level with belts in both directions at 1366 x 768, items riding: beside the play area (past
// the edge rail and the openings) the picture is the wall's face and nothing else, and an item
// that rode on into the wall is out of sight.
TEST_F(FieldFixture, LandscapeFieldIsWalledAndItemsRideIntoTheWall) {
    Open(1366, 768, true);
    Step(15);
    m_game->LoadLevel(7);
    // Step until an item on a horizontal belt is well inside a wall (past its opening).
    const float inside = EDGE + SideWallsView::MOUTH_DEPTH + 0.4f;
    GarbageItemView* hidden = nullptr;
    for (int f = 0; f < 60 * 40 && !hidden; ++f) {
        Step(1);
        for (GarbageItemView* item : m_game->CurrGarbageItemViews()) {
            const Vec2 p = item->transform().LocalPosition();
            if (std::fabs(p.x) > inside && std::fabs(p.x) < GarbageItemView::OUT_OF_BOUNDS_X - 0.5f)
                hidden = item;
        }
    }
    ASSERT_NE(hidden, nullptr) << "no item rode into a wall";
    m_scene->GetSystem<engine::RenderSystem>().OnRender(*m_scene);
    const std::shared_ptr<engine::Image> frame = m_renderer->Capture();
    ASSERT_NE(frame, nullptr);
    if (const char* keep = std::getenv("SORTLINE_KEEP_SNAPS"))
        frame->SavePng((std::filesystem::path(keep) / "Walls1366x768.png").string());

    auto sample = [&](float x0, float x1, float y0, float y1) {
        Samples s;
        for (float y = y0; y <= y1; y += 0.23f)
            for (float x = x0; x <= x1; x += 0.23f) {
                const Vec2 p = m_camera->WorldToScreenPoint({x, y});
                const int px = std::clamp(int(p.x), 0, frame->Width() - 1);
                const int py = std::clamp(int(p.y), 0, frame->Height() - 1);
                const uint8_t* c = frame->Pixel(px, py);
                for (int k = 0; k < 3; ++k) {
                    s.mean[k] += c[k];
                    s.brightest[k] = std::max<int>(s.brightest[k], c[k]);
                }
                ++s.count;
            }
        for (double& m : s.mean) m /= std::max(1, s.count);
        return s;
    };
    // The wall face's own colours: its picture's mean and brightest value of each channel.
    const auto face = engine::SpriteAssets::Load("Sprites/Field/wall_face");
    ASSERT_NE(face, nullptr);
    Samples own;
    const engine::Image& img = *face->image;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            for (int k = 0; k < 3; ++k) {
                own.mean[k] += img.Pixel(x, y)[k];
                own.brightest[k] = std::max<int>(own.brightest[k], img.Pixel(x, y)[k]);
            }
    for (double& m : own.mean) m /= double(img.Width()) * img.Height();
    // Nothing but the face: no channel brighter than the face's own brightest (the floor's tiles,
    // the belts, gates and items all have brighter pixels), and the face's mean colour.
    // (A handful of samples is compared by its brightest values only.)
    auto expectOnlyFace = [&](const Samples& s) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(s.brightest[k], own.brightest[k] + 2) << "channel " << k;
            if (s.count >= 100) {
                EXPECT_NEAR(s.mean[k], own.mean[k], 3.0) << "channel " << k;
            }
        }
    };

    const Vec2 half = m_camera->VisibleSize() * 0.5f;
    const float past = EDGE + SideWallsView::MOUTH_DEPTH + 0.1f;
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "left wall" : "right wall");
        const float a = side * past, b = side * (half.x - 0.05f);
        const Samples s = sample(std::min(a, b), std::max(a, b), -half.y + 0.05f, half.y - 0.05f);
        ASSERT_GT(s.count, 1000);
        expectOnlyFace(s);
    }
    // Where the hidden item is, only the wall shows.
    const Vec2 at = hidden->transform().LocalPosition();
    SCOPED_TRACE("over the hidden item");
    expectOnlyFace(sample(at.x - 0.25f, at.x + 0.25f, at.y - 0.25f, at.y + 0.25f));
    // The play area's own floor still shows inside the edges (above the belts' ends, left of the
    // vertical belt's gate): lighter than the wall.
    const Samples floor = sample(-EDGE + 0.6f, -2.0f, 8.3f, 9.4f);
    EXPECT_GT(floor.mean[2], own.mean[2] + 6);

    // A held item stays in view over a wall: the hidden one, picked up and held over the left
    // wall's face, shows there.
    const Vec2 over{-EDGE - 3.0f, -2.0f};
    hidden->NewStartDrag(m_camera->WorldToScreenPoint(hidden->transform().Position()));
    hidden->FollowPointer(m_camera->WorldToScreenPoint(over));
    const Vec2 held = hidden->transform().Position();
    ASSERT_LT(held.x, -EDGE - 1.0f);
    m_scene->GetSystem<engine::RenderSystem>().OnRender(*m_scene);
    const std::shared_ptr<engine::Image> holding = m_renderer->Capture();
    ASSERT_NE(holding, nullptr);
    int lit = 0;
    for (float y = held.y - 0.3f; y <= held.y + 0.3f; y += 0.1f)
        for (float x = held.x - 0.3f; x <= held.x + 0.3f; x += 0.1f) {
            const Vec2 p = m_camera->WorldToScreenPoint({x, y});
            const uint8_t* c = holding->Pixel(int(p.x), int(p.y));
            if (c[0] > own.brightest[0] + 20 || c[1] > own.brightest[1] + 20 || c[2] > own.brightest[2] + 20)
                ++lit;
        }
    EXPECT_GT(lit, 5) << "the held item does not show over the wall";
}

// The walls add nothing to a phone's picture: the frame drawn with the walls switched off is the
// same, byte for byte, as the one drawn with them.
TEST_F(FieldFixture, PortraitPictureIsTheSameWithoutTheWalls) {
    for (Vec2 size : {Vec2{1080, 1920}, Vec2{540, 1170}}) {
        SCOPED_TRACE(size.y);
        TearDown();
        Open(int(size.x), int(size.y), true);
        m_game->LoadLevel(10);  // belts in every direction
        Step(60 * 4);
        Step(1);
        const std::shared_ptr<engine::Image> with = m_renderer->Capture();
        engine::GameObject* walls = m_view->SideWalls()->gameObject();
        walls->SetActive(false);
        m_scene->GetSystem<engine::RenderSystem>().OnRender(*m_scene);
        const std::shared_ptr<engine::Image> without = m_renderer->Capture();
        ASSERT_NE(with, nullptr);
        ASSERT_NE(without, nullptr);
        ASSERT_EQ(with->Width(), without->Width());
        ASSERT_EQ(with->Height(), without->Height());
        const size_t bytes = size_t(with->Width()) * with->Height() * 4;
        EXPECT_EQ(std::memcmp(with->Data(), without->Data(), bytes), 0);
        // The same check sees the walls where they do show: switched on here, they change it.
        walls->SetActive(true);
        m_view->SideWalls()->Fit({14.4f, 19.2f});
        m_scene->GetSystem<engine::RenderSystem>().OnRender(*m_scene);
        const std::shared_ptr<engine::Image> forced = m_renderer->Capture();
        EXPECT_NE(std::memcmp(with->Data(), forced->Data(), bytes), 0);
    }
}

}  // namespace
