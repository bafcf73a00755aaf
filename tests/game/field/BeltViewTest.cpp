// Belt records (start points and velocities) and belt views: placement, turning, sizing, shadow
// and gate for every rotation, drifting dirt marks and the gate lamp.
#include <cmath>
#include <vector>

#include "FieldFixture.h"
#include "engine/render/SpriteRenderer.h"

using namespace game;

namespace {

using engine::Vec2;

Belt MakeBelt(int rotation, Vec2 centre, float speed, float width = 2.6f, bool over = false) {
    Belt b;
    b.SetBeltRotation(rotation);
    b.SetBeltCenter(centre);
    b.SetBeltSpeed(speed);
    b.SetBeltWidth(width);
    b.SetOverOtherBelt(over);
    return b;
}

struct BeltCase {
    int rotation;
    Vec2 centre;
    float speed;
    Vec2 start, velocity;
    Vec2 moveSpeed;  // dirt drift in the belt's own frame
    Vec2 gate;
    Vec2 shadow;
    Vec2 drawn;  // world size of the surface on screen
};

class BeltPlacement : public FieldFixture, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(BeltPlacement, StartPointVelocityAndView) {
    const BeltCase c = GetParam();
    const Belt belt = MakeBelt(c.rotation, c.centre, c.speed);
    EXPECT_EQ(belt.GetMyStartPoint(), c.start);
    EXPECT_EQ(belt.GetBeltSpeed(), c.velocity);

    Open(1080, 1920);
    Level level;
    level.Belts().push_back(belt);
    m_view->BuildLevel(level);
    ASSERT_EQ(m_view->LevelBeltView().size(), 1u);
    BeltView* view = m_view->LevelBeltView()[0].Get();
    EXPECT_EQ(view->transform().LocalPosition(), c.centre);
    EXPECT_FLOAT_EQ(view->transform().LocalRotation(), float(c.rotation));
    EXPECT_EQ(view->IsVertical(), c.rotation == 0 || c.rotation == 180);
    EXPECT_TRUE(view->BeltMoving());
    EXPECT_NEAR(view->MoveSpeed().x, c.moveSpeed.x, 1e-6f);
    EXPECT_NEAR(view->MoveSpeed().y, c.moveSpeed.y, 1e-6f);
    EXPECT_EQ(view->Gate()->LocalPosition(), c.gate);
    EXPECT_EQ(view->BeltShadow()->transform().LocalPosition(), c.shadow);
    if (c.drawn == Vec2{0, 0}) return;  // turned 45 degrees: no box to compare
    const engine::Rect surface = view->BgImage()->Bounds();
    EXPECT_NEAR(surface.w, c.drawn.x, 1e-3f);
    EXPECT_NEAR(surface.h, c.drawn.y, 1e-3f);
    const engine::Rect shadow = view->BeltShadow()->Bounds();
    EXPECT_NEAR(shadow.w, c.drawn.x, 1e-3f);
    EXPECT_NEAR(shadow.h, c.drawn.y, 1e-3f);
    // The gate is 0.25 wider than the belt and 2 deep, across the belt.
    auto* gate = view->Gate()->gameObject()->GetComponent<engine::SpriteRenderer>();
    const engine::Rect g = gate->Bounds();
    const bool vertical = view->IsVertical();
    EXPECT_NEAR(vertical ? g.w : g.h, 2.6f + 0.25f, 1e-3f);
    EXPECT_NEAR(vertical ? g.h : g.w, 2.0f, 1e-3f);

    // Turned by the belt's rotation, the dirt drift is the items' velocity on screen.
    if (c.velocity != Vec2{0, 0}) {
        const Vec2 onScreen = view->MoveSpeed().Rotated(float(c.rotation));
        EXPECT_NEAR(onScreen.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(onScreen.y, c.velocity.y, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, BeltPlacement,
    ::testing::Values(
        // rotation, centre, speed -> start, velocity, drift, gate, shadow, drawn size
        BeltCase{0, {0, 0}, -2, {0, 8.6f}, {0, -2}, {0, -2}, {0, 7.6f}, {0.5f, 0}, {2.6f, 17.2f}},
        BeltCase{0,
                 {1, -1},
                 -1.4f,
                 {1, (-1 + 8.1f) + 0.5f},
                 {0, -1.4f},
                 {0, -1.4f},
                 {0, 7.6f},
                 {0.5f, 0},
                 {2.6f, 17.2f}},
        BeltCase{90, {0, -3}, 2, {-5.9f, -3}, {2, 0}, {0, -2}, {0, 4.9f}, {0.5f, 0}, {10.8f, 2.6f}},
        BeltCase{
            -90, {0, 4.6f}, 1.7f, {5.9f, 4.6f}, {-1.7f, 0}, {0, -1.7f}, {0, 4.9f}, {-0.5f, 0}, {10.8f, 2.6f}},
        BeltCase{
            180, {2, 1}, -2, {2, (1 - 8.1f) - 0.5f}, {0, 2}, {0, -2}, {0, 7.6f}, {-0.5f, 0}, {2.6f, 17.2f}},
        // Any other rotation: items stand still at the origin; the shadow stays where it was.
        BeltCase{45, {1, 1}, -2, {0, 0}, {0, 0}, {0, 0}, {0, 4.9f}, {0, 0}, {0, 0}}));

TEST_F(FieldFixture, BeltOverAnotherBeltDrawsFifteenStepsHigher) {
    Open(1080, 1920);
    Level level;
    level.Belts().push_back(MakeBelt(0, {0, 0}, -2));
    level.Belts().push_back(MakeBelt(90, {0, 4.6f}, 1.5f, 2.2f, true));
    m_view->BuildLevel(level);
    BeltView* low = m_view->LevelBeltView()[0].Get();
    BeltView* high = m_view->LevelBeltView()[1].Get();
    auto gateOrder = [](BeltView* v) {
        return v->Gate()->gameObject()->GetComponent<engine::SpriteRenderer>()->SortingOrder();
    };
    EXPECT_EQ(high->BgImage()->SortingOrder(), low->BgImage()->SortingOrder() + 15);
    EXPECT_EQ(high->Lamp()->SortingOrder(), low->Lamp()->SortingOrder() + 15);
    EXPECT_EQ(high->BeltShadow()->SortingOrder(), low->BeltShadow()->SortingOrder() + 15);
    EXPECT_EQ(gateOrder(high), gateOrder(low) + 15);
    // Items ride at 10 (25 over another belt): over their surface, under their gate; a lower
    // belt's items pass under the upper belt and its shadow.
    for (int item : {10, 25}) {
        BeltView* own = item == 10 ? low : high;
        EXPECT_GT(item, own->BgImage()->SortingOrder());
        EXPECT_LT(item, gateOrder(own));
    }
    EXPECT_GT(high->BgImage()->SortingOrder(), 10);
    EXPECT_GT(high->BeltShadow()->SortingOrder(), 10);
    EXPECT_GT(high->BgImage()->SortingOrder(), gateOrder(low));
}

TEST_F(FieldFixture, DirtMarksAreBornAtTheEntryDriftWithTheItemsAndLeaveAtTheFarEnd) {
    Open(1080, 1920);
    for (int rotation : {0, 90, 180, -90}) {
        SCOPED_TRACE(rotation);
        Level level;
        const bool vertical = rotation == 0 || rotation == 180;
        level.Belts().push_back(MakeBelt(rotation, {0.5f, -1}, vertical ? -2.0f : 2.0f));
        m_view->BuildLevel(level);
        Step(1);
        BeltView* view = m_view->LevelBeltView()[0].Get();
        engine::GameObject* holder = view->BgItemsHolder();
        const size_t before = holder->ChildCount();
        view->GenerateBeltBGItem();
        ASSERT_EQ(holder->ChildCount(), before + 1);
        engine::GameObject* mark = holder->Child(before);
        auto* r = mark->GetComponent<engine::SpriteRenderer>();
        // Colour, scale and angle in their ranges; a picture of the belt's dirt set.
        const engine::Color col = r->GetColor();
        EXPECT_GE(col.r * 255, 149.9f);
        EXPECT_LE(col.r * 255, 219.1f);
        EXPECT_GE(col.g * 255, 149.9f);
        EXPECT_LE(col.g * 255, 249.1f);
        EXPECT_GE(col.b * 255, 9.9f);
        EXPECT_LE(col.b * 255, 50.1f);
        EXPECT_GE(col.a, 0.15f);
        EXPECT_LE(col.a, 0.65f);
        EXPECT_GE(mark->transform().LocalScale().x, 0.25f);
        EXPECT_LE(mark->transform().LocalScale().y, 2.85f);
        EXPECT_GE(mark->transform().LocalRotation(), -10.0f);
        EXPECT_LE(mark->transform().LocalRotation(), 9.0f);
        EXPECT_GT(r->SortingOrder(), view->BgImage()->SortingOrder());
        const float e = r->Bounds().h * 0.5f;
        const Vec2 born = mark->transform().LocalPosition();
        EXPECT_NEAR(born.y, vertical ? e + 8.1f : 5.4f, 1e-4f);
        EXPECT_LE(std::fabs(born.x), 0.5f);

        // One second later it has moved by the drift, which on screen is the items' velocity.
        const Vec2 worldBefore = mark->transform().Position();
        Step(60);
        ASSERT_FALSE(mark->IsDestroyed());
        const Vec2 moved = mark->transform().Position() - worldBefore;
        const Vec2 v = view->GetModel().GetBeltSpeed();
        EXPECT_NEAR(moved.x, v.x, 1e-3f);
        EXPECT_NEAR(moved.y, v.y, 1e-3f);
        EXPECT_EQ(view->AddToPos(), view->MoveSpeed() * DT);
        // It goes once past the far end: 8.1 beyond the centre plus its half-extent (vertical), 5.4
        // (horizontal).
        mark->transform().SetLocalPosition({0, vertical ? -8.1f - e + 0.01f : -5.39f});
        const engine::Ref<engine::GameObject> markRef = mark;  // the object itself is gone after the frame
        Step(1);
        EXPECT_FALSE(markRef);
    }
}

TEST_F(FieldFixture, DirtMarksAppearAboutOnceEveryTwoHundredFrames) {
    Open(1080, 1920);
    Level level;
    level.Belts().push_back(MakeBelt(0, {0, 0}, -2));
    m_view->BuildLevel(level);
    Step(1);
    BeltView* view = m_view->LevelBeltView()[0].Get();
    // At 0.1 units a second a mark stays on the belt for the whole run, so counting children
    // counts births.
    int births = 0;
    size_t seen = view->BgItemsHolder()->ChildCount();
    for (int i = 0; i < 4000; ++i) {
        Step(1, 0.0001f);
        const size_t now = view->BgItemsHolder()->ChildCount();
        if (now > seen) births += int(now - seen);
        seen = now;
    }
    EXPECT_GT(births, 8);
    EXPECT_LT(births, 40);
}

TEST_F(FieldFixture, LampLightsForHalfTheIntervalTheLevelHadWhenBuilt) {
    Open(1080, 1920);
    Level& level = LevelAt(4);  // creation interval 3.2
    ASSERT_FLOAT_EQ(level.ItemsCreateInterval(), 3.2f);
    m_game->LoadLevel(4);
    m_game->SetGameStatus(GameManager::GameStatus::Init);  // no items: only this test lights the lamp
    Step(1);
    BeltView* view = m_view->LevelBeltView()[0].Get();
    EXPECT_FLOAT_EQ(view->LevelCreateInterval(), 3.2f);
    const auto templatePicture = view->Lamp()->GetSprite();
    EXPECT_EQ(templatePicture, view->ExitGateLampOff());

    // A faster pace later in the level does not shorten the lit time.
    level.SetItemsCreateInterval(1.0f);
    view->TurnLampOnAndOff();
    EXPECT_EQ(view->Lamp()->GetSprite(), view->ExitGateLampOn());
    Step(1, 1.55f);
    EXPECT_EQ(view->Lamp()->GetSprite(), view->ExitGateLampOn());
    Step(1, 0.1f);
    EXPECT_EQ(view->Lamp()->GetSprite(), view->ExitGateLampOff());
}

}  // namespace
