// Garbage items through the real scene: how they enter their lane, ride and leave the field, how a
// press picks one, how a release becomes a drop, a throw or a return to the belt, which bin a throw
// chooses, and the flights into the crates and the lot bag.
#include <algorithm>
#include <cmath>
#include <set>

#include "ItemsFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/field/BinContactReporter.h"
#include "game/flow/ScoringController.h"
#include "game/items/PointerController.h"

using namespace game;

namespace {

class ItemHandlingTest : public ItemsFixture {};

constexpr float EPS = 0.02f;

bool SlotShown(BinView* bin, size_t slot) {
    engine::SpriteRenderer* r = bin->CrateItemsSprites().at(slot);
    return r->IsActiveAndEnabled();
}

void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float eps, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

}  // namespace

TEST_F(ItemHandlingTest, InitPutsTheItemOnItsLaneWithALateralOffsetOnlyOnVerticalBelts) {
    struct Case {
        int rotation;
        bool vertical;
    };
    for (const Case& c : {Case{0, true}, Case{180, true}, Case{90, false}, Case{270, false}}) {
        Belt belt;
        belt.SetBeltRotation(c.rotation);
        belt.SetBeltWidth(2.6f);
        belt.SetBeltSpeed(-1.5f);
        std::set<float> offsets;
        for (int i = 0; i < 6; ++i) {
            Game().GenerateItem(belt);
            GarbageItemView* item = Items().back();
            const Vec2 start = belt.GetMyStartPoint();
            EXPECT_EQ(item->IsVertical(), c.vertical);
            EXPECT_EQ(Pos(item), Vec2(item->OrgStartX(), item->OrgStartY()));
            EXPECT_EQ(item->OrgStartY(), start.y);
            EXPECT_EQ(item->MoveSpeed(), belt.GetBeltSpeed());
            EXPECT_FLOAT_EQ(item->transform().LocalScale().x, GarbageItemView::ORG_SCALE);
            EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
            const float offset = item->OrgStartX() - start.x;
            // b = (belt width - the larger side of the unscaled picture) / 3
            const float side = std::max(item->SpriteRenderer()->GetSprite()->WorldSize().x,
                                        item->SpriteRenderer()->GetSprite()->WorldSize().y);
            EXPECT_LE(std::fabs(offset), std::fabs(2.6f - side) / 3.0f + 1e-5f) << c.rotation;
            offsets.insert(offset);
        }
        if (c.vertical)
            EXPECT_GT(offsets.size(), 1u) << "rotation " << c.rotation << " spreads items over the lane";
        else
            EXPECT_EQ(offsets, std::set<float>{0.0f}) << "rotation " << c.rotation;
    }
}

TEST_F(ItemHandlingTest, ItemsLeaveTheFieldPastTheLimitsAsAMiss) {
    struct Case {
        Vec2 at;
        bool out;
    };
    const Case cases[] = {{{7.2f, 0}, false},  {{7.21f, 0}, true},   {{-7.2f, 0}, false},
                          {{-7.21f, 0}, true}, {{0, -10.8f}, false}, {{0, -10.81f}, true},
                          {{0, 10.8f}, false}, {{0, 10.81f}, true}};
    for (const Case& c : cases) {
        GarbageItemView* item = Spawn("RED_0", c.at);
        engine::Ref<GarbageItemView> ref(item);
        Step();
        EXPECT_EQ(!InPlay(item), c.out) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(!ref.Alive(), c.out) << "an item that left the field is destroyed";
    }

    // An item riding the belt leaves at the bottom by itself.
    GarbageItemView* rider = Spawn("GRN_0", {0, -10.5f}, -1.8f);
    engine::Ref<GarbageItemView> riderRef(rider);
    Step(15);
    EXPECT_FALSE(riderRef.Alive());
}

TEST_F(ItemHandlingTest, DragMarkerSpinsOnTheOldestItemAndCoinsShowWhatTheyClear) {
    GarbageItemView* first = Spawn("RED_0", {0, 4});
    GarbageItemView* second = Spawn("GRN_0", {0, 6});
    ASSERT_NE(first->DragIndication(), nullptr);
    EXPECT_TRUE(first->DragIndication()->Enabled());
    EXPECT_FALSE(second->DragIndication()->Enabled());
    const float before = first->DragIndication()->transform().LocalRotation();
    Step(30);
    const float turned = first->DragIndication()->transform().LocalRotation() - before;
    EXPECT_NEAR(std::fmod(turned + 360.0f, 360.0f), 360.0f * 0.5f / 5.0f, 1.0f) << "one turn in 5 s";

    GarbageItemView* coin = Spawn("GreenCoin_2", {2, 6});
    ASSERT_NE(coin->BoostIndication(), nullptr);
    auto* badge = coin->BoostIndication()->Child(0)->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->Enabled());
    EXPECT_EQ(badge->GetSprite(), ModelManager::Instance()->GetItemByGroup(BinTypes::Green, "", 2)->Sprite());

    GarbageItemView* diamond = Spawn("Diamond", {-2, 6});
    ASSERT_NE(diamond->BoostIndication(), nullptr);
    EXPECT_FALSE(diamond->BoostIndication()->Child(0)->GetComponent<engine::SpriteRenderer>()->Enabled());
    EXPECT_EQ(first->BoostIndication(), nullptr) << "colour items get no boost marker";
}

TEST_F(ItemHandlingTest, PressPicksTheNearestItemWithinOneUnitElseTheOldest) {
    GarbageItemView* a = Spawn("GRN_0", {-0.5f, 4});
    GarbageItemView* b = Spawn("RED_0", {0.5f, 4});
    GarbageItemView* c = Spawn("ORN_0", {0, 6.5f});
    struct Case {
        const char* what;
        Vec2 press;
        GarbageItemView* picked;
    };
    const Case cases[] = {
        {"the nearer of two", {0.3f, 4}, b},
        {"same distance: the earlier item", {0, 4}, a},
        {"just inside 1.0", {0, 6.5f + 0.98f}, c},
        {"1.0 or more from every item: the oldest", {0, 6.5f + 1.02f}, a},
    };
    for (const Case& k : cases) {
        a->transform().SetLocalPosition({-0.5f, 4});
        b->transform().SetLocalPosition({0.5f, 4});
        c->transform().SetLocalPosition({0, 6.5f});
        const Vec2 before = Pos(k.picked);
        Press(k.press);
        EXPECT_EQ(PointerController::Instance()->ClosestGarbageItemView(), k.picked) << k.what;
        EXPECT_EQ(k.picked->GetItemStatus(), Status::Dragging) << k.what;
        EXPECT_FLOAT_EQ(k.picked->transform().LocalScale().x, GarbageItemView::DRAG_SCALE);
        EXPECT_EQ(k.picked->SpriteRenderer()->SortingOrder(), GarbageItemView::HELD_SORTING);
        // The item keeps its offset to the finger, also when the press did not touch it.
        Move(k.press + Vec2{1, -0.5f});
        ExpectNear(Pos(k.picked), before + Vec2{1, -0.5f}, EPS, k.what);
        Step(25);
        Release(k.press + Vec2{1, -0.5f});
        EXPECT_EQ(k.picked->GetItemStatus(), Status::OnBelt) << k.what;
    }
    EXPECT_EQ(Items().size(), 3u);
}

// A second press with no release between (a release lost on the way): the first item goes back
// to its lane before the second is picked, so no item is left held with no finger on it.
TEST_F(ItemHandlingTest, ASecondPressWithoutAReleaseLetsTheFirstItemGo) {
    GarbageItemView* a = Spawn("GRN_0", {-2, 4});
    GarbageItemView* b = Spawn("RED_0", {2, 4});
    Press(Pos(a));
    ASSERT_EQ(a->GetItemStatus(), Status::Dragging);
    Move(Pos(a) + Vec2{0.5f, 0});
    Press(Pos(b));
    EXPECT_EQ(a->GetItemStatus(), Status::OnBelt) << "the first item is let go";
    EXPECT_EQ(b->GetItemStatus(), Status::Dragging);
    EXPECT_EQ(PointerController::Instance()->ClosestGarbageItemView(), b);
    // Only the second follows the finger now.
    const Vec2 aAt = Pos(a), bAt = Pos(b);
    Move(Pos(b) + Vec2{0, -1});
    ExpectNear(Pos(b), bAt + Vec2{0, -1}, EPS, "the second item follows");
    EXPECT_NEAR(Pos(a).x, aAt.x, EPS) << "the first one does not";
    Step(25);
    Release(Pos(b));
    EXPECT_EQ(b->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(a->GetItemStatus(), Status::OnBelt);
}

TEST_F(ItemHandlingTest, ReleaseOverABinDropsTheItemIntoItsCrate) {
    BinView* green = BinOf(BinTypes::Green);
    GarbageItemView* item = Spawn("GRN_1", {1.5f, -3.5f});
    Stroke(Pos(item), green->GetModel().BinCenter(), 30);
    EXPECT_FALSE(InPlay(item));
    EXPECT_EQ(item->GetItemStatus(), Status::InBin);
    EXPECT_FALSE(item->AutoSwipeToBinActive());
    EXPECT_FALSE(item->Collider()->Enabled());
    ASSERT_GT(StepUntilHidden(item), 0);
    EXPECT_TRUE(SlotShown(green, 0));
    EXPECT_EQ(green->CrateItemsSprites().at(0)->GetSprite(), item->SpriteRenderer()->GetSprite());
    EXPECT_EQ(green->GetCurrSlotIndex(), 1);
}

TEST_F(ItemHandlingTest, ReleaseAwayFromBinsThrowsOrReturnsToTheLane) {
    struct Case {
        const char* what;
        int holdFrames;  // frames between press and release
        float directionDeg;
        float pixels;
        bool thrown;
    };
    // Start point (0, 5) is far from every bin; straight up from it there is no bin within 80 degrees.
    const Case cases[] = {
        {"quick long flick: an unaimed throw", 3, 90, 150, true},
        {"quick short flick (|swipe| = 0.35 x 20 px < 10)", 3, 90, 20, false},
        {"held 0.35 s or longer never throws", 24, 90, 150, false},
    };
    for (const Case& k : cases) {
        GarbageItemView* item = Spawn("RED_0", {0, 5}, -1.8f);
        item->transform().SetLocalPosition({item->OrgStartX(), 5});
        const Vec2 press = Pos(item) + Vec2{0.2f, 0.1f};
        const float ppu = m_parts.camera->PixelsPerUnit();
        Stroke(press, press + Vec2{k.pixels / ppu, 0}.Rotated(k.directionDeg), k.holdFrames);
        if (k.thrown) {
            EXPECT_EQ(item->GetItemStatus(), Status::Flying) << k.what;
            EXPECT_FALSE(InPlay(item)) << k.what;
            EXPECT_FALSE(item->AutoSwipeToBinActive()) << k.what;
            EXPECT_NEAR(item->MoveSpeed().x, 0.0f, 0.5f);
            EXPECT_NEAR(item->MoveSpeed().y, k.pixels * 0.35f, 0.5f);
            EXPECT_TRUE(m_log.Contains("Swipe:"));
            // It meets no bin and leaves the field: a miss.
            engine::Ref<GarbageItemView> ref(item);
            Step(20);
            EXPECT_FALSE(ref.Alive()) << k.what;
        } else {
            EXPECT_EQ(item->GetItemStatus(), Status::OnBelt) << k.what;
            EXPECT_TRUE(InPlay(item)) << k.what;
            // Back on its lane where the press began, riding on at the belt speed.
            // (the release frame already moved it on by one step)
            ExpectNear(Pos(item), {item->OrgStartX(), press.y - 1.8f * FRAME}, EPS, k.what);
            EXPECT_EQ(item->MoveSpeed(), Vec2(0, -1.8f)) << k.what;
            EXPECT_FLOAT_EQ(item->transform().LocalScale().x, GarbageItemView::ORG_SCALE);
            EXPECT_EQ(item->SpriteRenderer()->SortingOrder(), item->OrgSorting());
            if (item == Items().front()) {
                EXPECT_TRUE(item->DragIndication()->Enabled()) << "marker back on";
            }
            engine::GameObject* go = item->gameObject();
            Game().RemoveItemFromListAndFixIndication(item);
            m_scene.Destroy(go);
            Step();
        }
    }
}

TEST_F(ItemHandlingTest, ThrowPicksTheBinNearestInAngleFoldedAroundZero) {
    struct Case {
        const char* what;
        Vec2 from;
        float directionDeg;
        std::optional<BinTypes> aimed;
    };
    const Case cases[] = {
        // From (-2, 1) the lot bag's aim point lies at about 2.7 degrees, the yellow bin's at 334.7:
        // a swipe at 355 is 7.7 degrees from the bag (not 352) and 20 from the yellow bin.
        {"355 degrees picks the bin at 2.7 degrees", {-2, 1}, 355, BinTypes::LotBag},
        {"towards the green bin", {0, 0}, 304.5f, BinTypes::Green},
        {"down-left picks orange over red", {0, 0}, 200, BinTypes::Orange},
        {"no bin within 80 degrees", {0, 4}, 90, std::nullopt},
    };
    for (const Case& k : cases) {
        GarbageItemView* item = Spawn("YEL_0", k.from);
        Flick(k.from, k.directionDeg, 150);
        EXPECT_EQ(item->GetItemStatus(), Status::Flying) << k.what;
        EXPECT_EQ(item->AutoSwipeToBinActive(), k.aimed) << k.what;
        if (k.aimed) {
            const Vec2 heading = item->MoveSpeed().Normalized();
            const Vec2 toAim = (Aim(BinOf(*k.aimed)) - Pos(item)).Normalized();
            EXPECT_GT(Vec2::Dot(heading, toAim), 0.99f) << k.what;
        }
        // An unaimed throw flies off the field and the item is gone: hold it weakly.
        const engine::Ref<GarbageItemView> held = item;
        Step(90);
        const bool inBin = held && held->GetItemStatus() == Status::InBin;
        EXPECT_EQ(inBin, k.aimed.has_value()) << k.what;
    }
}

TEST_F(ItemHandlingTest, AimIsRecordedOnlyWhenTheThrowGoesAhead) {
    // From (-2.8, -0.6) the orange bin's aim point is 1.12 away and nearest in angle to a flick at
    // 200 degrees; an aimed throw at 8 x that distance is too slow to go ahead.
    GarbageItemView* item = Spawn("ORN_0", {-2.8f, -0.6f});
    Flick(Pos(item), 200, 30);
    EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
    EXPECT_TRUE(m_log.Contains("Swipe:"));
    EXPECT_FALSE(item->AutoSwipeToBinActive()) << "a throw that did not go ahead binds the item to no bin";
    // So the player can still drop it anywhere: here into the green bin.
    Stroke(Pos(item), BinOf(BinTypes::Green)->GetModel().BinCenter(), 30);
    EXPECT_EQ(item->GetItemStatus(), Status::InBin);

    // A boost's aim stays through a throw that fails, and only the aimed bin takes the item.
    GarbageItemView* boosted = Spawn("RED_0", {-1, 4});
    boosted->AutoSwipeMeToBin(BinOf(BinTypes::LotBag)->GetModel());
    ASSERT_TRUE(InPlay(boosted)) << "a boosted item can still be picked";
    Press(Pos(boosted));
    Step(25);
    Release(Pos(boosted));
    EXPECT_EQ(boosted->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(boosted->AutoSwipeToBinActive(), BinTypes::LotBag);
    const Vec2 boostSpeed = boosted->MoveSpeed();
    Stroke(Pos(boosted), BinOf(BinTypes::Red)->GetModel().BinCenter(), 30);
    EXPECT_EQ(boosted->GetItemStatus(), Status::Flying) << "the red bin refuses an item aimed at the bag";
    EXPECT_EQ(boosted->MoveSpeed(), boostSpeed);
}

TEST_F(ItemHandlingTest, FlightsFillConsecutiveSlotsAndLastAsLongAsTheEntrySpeedSays) {
    BinView* green = BinOf(BinTypes::Green);
    const Vec2 near = green->GetModel().BinCenter() + Vec2{-2.0f, 1.0f};
    // Five items enter together: four green ones fill the crate, a red one takes no slot.
    std::vector<GarbageItemView*> items;
    for (const char* entry : {"GRN_0", "GRN_1", "RED_0", "GRN_2", "GRN_3"})
        items.push_back(Spawn(entry, near, -1.0f));
    for (GarbageItemView* item : items) Game().GarbageItemHitBin(item->gameObject(), green);
    EXPECT_EQ(green->GetCurrSlotIndex(), 0) << "the fourth green item completed the crate";
    const int frames = StepUntilHidden(items.back());
    EXPECT_GE(frames, 28);  // 0.5 - 1/100 = 0.49 s at 60 frames a second
    EXPECT_LE(frames, 31);
    Step(2);
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(SlotShown(green, slot)) << "the completed crate empties";
    for (GarbageItemView* item : items) EXPECT_FALSE(item->SpriteRenderer()->Enabled());

    // A fast item flies for the shortest time, 0.2 s.
    GarbageItemView* fast = Spawn("GRN_0", near, -40.0f);
    Game().GarbageItemHitBin(fast->gameObject(), green);
    const int fastFrames = StepUntilHidden(fast);
    EXPECT_GE(fastFrames, 11);
    EXPECT_LE(fastFrames, 13);
    EXPECT_TRUE(SlotShown(green, 0));
    EXPECT_EQ(green->GetCurrSlotIndex(), 1);

    // A lot-bag item in a colour bin takes the colour flight and no slot.
    GarbageItemView* pearls = Spawn("Pearls", near, -1.0f);
    Game().GarbageItemHitBin(pearls->gameObject(), green);
    EXPECT_GT(StepUntilHidden(pearls), 0);
    EXPECT_EQ(pearls->BoostIndication(), nullptr) << "its boost marker went as it entered";
    EXPECT_EQ(green->GetCurrSlotIndex(), 1);
}

TEST_F(ItemHandlingTest, ColourFlightsStayOverTheirOwnBinAndLandOnTheirSlot) {
    // Level 3 stacks bins: orange over red, yellow over green, the lot bag over yellow.
    const BinTypes all[] = {BinTypes::Red, BinTypes::Green, BinTypes::Orange, BinTypes::Yellow,
                            BinTypes::LotBag};
    auto body = [&](BinTypes type) {
        return BinOf(type)->gameObject()->Find("Body")->GetComponent<engine::SpriteRenderer>()->Bounds();
    };
    // Where items enter, from the bin's centre: thrown down onto it from above (where contact
    // comes as the item meets the top of the bin's collider), dropped over it, and come in low
    // from either side; slow and fast.
    const struct {
        const char* what;
        Vec2 from;
        float speed;
    } entries[] = {{"from above, left", {-0.6f, 1.8f}, -40}, {"from above", {0, 1.8f}, -40},
                   {"from above, right", {0.6f, 1.8f}, -40}, {"dropped over it", {0.3f, 0.4f}, -1},
                   {"low from the right", {1.2f, 0.6f}, -1}, {"from the left", {-1.2f, 1.0f}, -40},
                   {"from above, slow", {0.2f, 1.8f}, -1},   {"dropped high", {-0.5f, 1.5f}, -1}};
    const struct {
        BinTypes bin;
        const char* entry;
    } bins[] = {{BinTypes::Red, "RED_0"}, {BinTypes::Green, "GRN_0"}, {BinTypes::Yellow, "YEL_0"}};
    for (const auto& b : bins) {
        BinView* bin = BinOf(b.bin);
        const engine::Rect own = body(b.bin);
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(ModelManagerTypes::BinTypeName(b.bin)) + " bin, " + e.what);
            const int slot = bin->GetCurrSlotIndex();
            GarbageItemView* item = Spawn(b.entry, bin->GetModel().BinCenter() + e.from, e.speed);
            Game().GarbageItemHitBin(item->gameObject(), bin);
            std::vector<Vec2> path{item->transform().Position()};
            for (int i = 0; i < 60 && item->SpriteRenderer()->Enabled(); ++i) {
                Step();
                if (item->SpriteRenderer()->Enabled()) path.push_back(item->transform().Position());
            }
            ASSERT_FALSE(item->SpriteRenderer()->Enabled()) << "the flight ended";
            // The first frame that leaves the bin's column or passes over another bin, if any.
            std::string fault;
            for (size_t f = 0; f < path.size() && fault.empty(); ++f) {
                const Vec2 p = path[f];
                const std::string at = "frame " + std::to_string(f) + " at (" + std::to_string(p.x) + ", " +
                                       std::to_string(p.y) + ")";
                if (p.x < own.x || p.x > own.x + own.w) fault = at + " is outside the bin's column";
                for (BinTypes other : all)
                    if (other != b.bin && fault.empty() && body(other).Contains(p))
                        fault = at + " is over the " + ModelManagerTypes::BinTypeName(other) + " bin";
            }
            EXPECT_EQ(fault, "");
            // The spiral closes on the slot the crate then shows the item in.
            EXPECT_LT(Vec2::Distance(path.back(), bin->GetBinSlot(slot)->Position()), 0.15f);
        }
    }
}

TEST_F(ItemHandlingTest, ItemsInTheLotBagStayGreyedInsideIt) {
    BinView* bag = BinOf(BinTypes::LotBag);
    const Vec2 rest = bag->GetModel().BinCenter() + Vec2{0, GarbageItemView::BIN_Y_OFFSET_LOT};
    std::vector<GarbageItemView*> items;
    for (const char* entry : {"Diamond", "GRN_0"}) {
        GarbageItemView* item = Spawn(entry, rest + Vec2{-2.5f, 1.0f}, -1.0f);
        Game().GarbageItemHitBin(item->gameObject(), bag);
        items.push_back(item);
        Step();
    }
    Step(40);
    for (GarbageItemView* item : items) {
        EXPECT_EQ(item->gameObject()->Parent(), bag->gameObject());
        EXPECT_TRUE(item->SpriteRenderer()->Enabled());
        const engine::Color c = item->SpriteRenderer()->GetColor();
        EXPECT_NEAR(c.r, 0.5f, 0.02f);
        EXPECT_NEAR(c.g, 0.5f, 0.02f);
        EXPECT_EQ(c.a, 1.0f);
        EXPECT_EQ(item->SpriteRenderer()->SortingOrder(), GarbageItemView::IN_BAG_SORTING);
        EXPECT_LE(Vec2::Distance(item->transform().Position(), rest), 0.35f + 0.03f);
        EXPECT_EQ(item->GetItemStatus(), Status::InBin);
    }
    EXPECT_GT(items[0]->transform().Z(), items[1]->transform().Z()) << "each later item lies nearer";
}

namespace {

using engine::Vec2;

// The direction of `v` in degrees, in [0, 360).
float Degrees(Vec2 v) {
    return std::fmod(std::atan2(v.y, v.x) * 57.29578f + 360.0f, 360.0f);
}

// How far apart two directions are, folded into [0, 180].
float Apart(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// A second recorder of the item's contacts: a touch of a bin's collider goes to the play field's
// OnItemHitBin, as the bin's own reporter sends it, so every contact with a bin is reported twice.
class SecondContactRecorder : public engine::Component {
  public:
    void OnContactBegin(const engine::Contact& contact) override {
        engine::GameObject* other = contact.other.Get();
        if (!other || !other->CompareTag(PointerController::BINS_TAG) || !other->Parent()) return;
        BinView* bin = other->Parent()->GetComponent<BinView>();
        if (!bin) return;
        const std::optional<Vec2> point =
            contact.points.empty() ? std::nullopt : std::optional<Vec2>(contact.points.front());
        ManagerView::Instance()->OnItemHitBin.Invoke(gameObject(), bin, point);
    }
};

}  // namespace

TEST_F(ItemHandlingTest, ASwipeAimsAtABin79DegreesOffItButNot81) {
    // From the top of the field every bin lies below; the one whose aim point is furthest round
    // anticlockwise is the only one near a swipe turned on from it by 79 or 81 degrees.
    const Vec2 from{0, 4};
    BinView* target = nullptr;
    float targetDeg = -1;
    for (BinView* bin : m_scene.FindObjectsOfType<BinView>()) {
        const float deg = Degrees(Aim(bin) - from);
        ASSERT_GT(deg, 180.0f) << "every bin is below";
        if (deg > targetDeg) {
            target = bin;
            targetDeg = deg;
        }
    }
    ASSERT_NE(target, nullptr);
    for (const float off : {79.0f, 81.0f}) {
        SCOPED_TRACE(off);
        const float swipe = std::fmod(targetDeg + off, 360.0f);
        for (BinView* bin : m_scene.FindObjectsOfType<BinView>())
            if (bin != target) {
                ASSERT_GT(Apart(Degrees(Aim(bin) - from), swipe), 82.0f);
            }
        GarbageItemView* item = Spawn("RED_0", from);
        Flick(from, swipe, 150);
        ASSERT_EQ(item->GetItemStatus(), Status::Flying) << "a long quick flick is thrown";
        if (off < 80.0f) {  // the limit, written out: the test checks the constant too
            EXPECT_EQ(item->AutoSwipeToBinActive(), target->GetModel().BinType()) << "aimed at the bin";
            const Vec2 toAim = (Aim(target) - Pos(item)).Normalized();
            EXPECT_GT(Vec2::Dot(item->MoveSpeed().Normalized(), toAim), 0.99f);
        } else {
            EXPECT_EQ(item->AutoSwipeToBinActive(), std::nullopt) << "no bin within 80 degrees";
            EXPECT_NEAR(Degrees(item->MoveSpeed()), swipe, 0.5f) << "it flies the way it was flicked";
        }
        Step(90);  // into the bin, or off the field
    }
}

TEST_F(ItemHandlingTest, AContactReportedTwiceIsOneHit) {
    // A second recorder of the same contact: on the item (the contact reaches both objects), or a
    // second reporter beside the bin's own on its collider object.
    const struct {
        const char* what;
        BinTypes bin;
        const char* entry;
        bool onItem;
    } cases[] = {{"a recorder on the item", BinTypes::Green, "GRN_1", true},
                 {"a second reporter on the bin", BinTypes::Red, "RED_1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BinView* bin = BinOf(c.bin);
        const int slotsBefore = bin->GetCurrSlotIndex();
        m_parts.scoringController->Reset();
        const size_t linesBefore = m_log.Lines().size();
        GarbageItemView* item = Spawn(c.entry, bin->GetModel().BinCenter() + Vec2{0, 3});
        if (c.onItem)
            item->gameObject()->AddComponent<SecondContactRecorder>();
        else
            bin->BinCollider()->gameObject()->AddComponent<BinContactReporter>();
        item->AutoSwipeMeToBin(bin->GetModel());
        const engine::Ref<GarbageItemView> held(item);
        for (int i = 0; i < 60 && held->GetItemStatus() != Status::InBin; ++i) Step();
        ASSERT_EQ(held->GetItemStatus(), Status::InBin);
        Step(40);
        EXPECT_EQ(m_parts.scoringController->CurrGameScore(), ScoringController::BASE_ITEM_SCORE)
            << "scored once";
        EXPECT_EQ(bin->GetCurrSlotIndex(), slotsBefore + 1) << "one slot taken";
        const auto& lines = m_log.Lines();
        EXPECT_EQ(std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end(),
                                [](const std::string& l) { return l.rfind("Start Angle:", 0) == 0; }),
                  1)
            << "one flight";
    }
}

TEST_F(ItemHandlingTest, AFlightTurnsThreeQuartersOfATurnAnticlockwiseAboutItsSlot) {
    struct Case {
        const char* what;
        BinTypes bin;
        const char* entry;
        Vec2 from;  // from the bin's centre
    };
    const Case cases[] = {{"into the green crate", BinTypes::Green, "GRN_0", {-1.5f, 1.5f}},
                          {"into the red crate from the right", BinTypes::Red, "RED_0", {1.2f, 0.8f}},
                          {"into the lot bag", BinTypes::LotBag, "Pearls", {-1.0f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BinView* bin = BinOf(c.bin);
        const bool bag = c.bin == BinTypes::LotBag;
        // The spiral's centre: the slot the item takes, or the bag's raised centre.
        const Vec2 centre = bag ? Aim(bin) : bin->GetBinSlot(bin->GetCurrSlotIndex())->Position();
        GarbageItemView* item = Spawn(c.entry, bin->GetModel().BinCenter() + c.from, -1.0f);
        const float time = 0.5f - item->MoveSpeed().Length() / 100.0f;
        // The hit takes the flight's first step at once; each frame takes one more, up to the
        // last whole one (the next would be past the end, where the item is hidden).
        Game().GarbageItemHitBin(item->gameObject(), bin);
        const int steps = static_cast<int>(std::floor(time * 60.0f));
        float turned = 0, last = Degrees(item->transform().Position() - centre);
        for (int k = 2; k <= steps; ++k) {
            Step();
            const Vec2 p = item->transform().Position() - centre;
            // Close to the centre the direction says little (a bag item may cross it).
            if (p.Length() < (bag ? 0.2f : 0.001f)) break;
            float step = Degrees(p) - last;
            if (step < -180) step += 360;
            if (step > 180) step -= 360;
            turned += step;
            last = Degrees(p);
            // After k steps of 1/60 s the flight is k / (60 time) of its way: so much of 270.
            EXPECT_NEAR(turned, 270.0f * static_cast<float>(k - 1) / (60.0f * time), 1.0f) << "step " << k;
        }
        if (!bag) {
            EXPECT_GT(turned, 255.0f) << "three quarters of a turn, anticlockwise";
            EXPECT_LT(turned, 270.0f);
        }
        Step(30);
    }
}
