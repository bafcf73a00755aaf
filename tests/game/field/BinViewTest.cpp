// Bins: sign and canvas position, contact reporting, the four-slot crate as the flights fill it
// (also with flights overlapping), and what a completed crate does: the rising sign copy, the
// coloured burst over the bin, the crate bonus and the emptied slots.
#include <cmath>
#include <vector>

#include "FieldFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/field/ClearCrateEffectView.h"
#include "game/field/DummyBinView.h"
#include "game/items/GarbageItemView.h"

using namespace game;

namespace {

using engine::Vec2;

class BinFixture : public FieldFixture {
  protected:
    void SetUp() override {
        FieldFixture::SetUp();
        Open(1080, 1920);
        m_view->BuildLevel(LevelAt(3));
        Step(1);
        m_red = BinOf(BinTypes::Red);
        ASSERT_NE(m_red, nullptr);
    }

    // One flight into `bin`, as an item's flight drives the crate: the slot and the count are
    // taken when the flight starts, the slot is shown and a full crate is emptied when it lands.
    struct Flight {
        BinView* bin;
        int slot;
        bool matched;
        bool full;
        std::shared_ptr<engine::Sprite> sprite;
    };
    Flight StartFlight(BinView* bin, BinTypes itemType, int itemIndex = 0) {
        Flight f{bin, bin->GetCurrSlotIndex(), itemType == bin->GetModel().BinType(), false, nullptr};
        f.sprite = ModelManager::Instance()->GetItemByGroup(itemType, "", itemIndex)->Sprite();
        if (f.matched) bin->IncCurrSlotIndex();
        f.full = bin->IsBinFull();
        return f;
    }
    static void Land(const Flight& f) {
        if (f.matched) f.bin->EnableSlotItem(f.slot, f.sprite);
        if (f.full) f.bin->FlyBin();
    }
    std::vector<bool> Shown(BinView* bin) const {
        std::vector<bool> out;
        for (auto* s : bin->CrateItemsSprites()) out.push_back(s->gameObject()->ActiveSelf());
        return out;
    }
    size_t Effects() const { return m_dynamic->ChildCount(); }

    BinView* m_red = nullptr;
};

TEST_F(BinFixture, SignComesFromTheCatalogueAndTheBinKnowsItsCanvasPosition) {
    const Level& level = LevelAt(3);
    for (const Bin& bin : level.Bins()) {
        BinView* view = BinOf(bin.BinType());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->transform().LocalPosition(), bin.BinCenter());
        const Vec2 cp = view->CanvasPosition();
        EXPECT_NEAR(cp.x, bin.BinCenter().x * 100, 0.05f);
        EXPECT_NEAR(cp.y, bin.BinCenter().y * 100, 0.05f);
        if (bin.BinType() == BinTypes::LotBag) {
            EXPECT_EQ(view->BinSign()->GetSprite()->name, "lot_bag");
        } else {
            auto item = ModelManager::Instance()->GetItemByGroup(bin.BinType(), "", bin.BinCurrItemIndex());
            EXPECT_EQ(view->BinSign()->GetSprite(), item->Sprite());
        }
        for (auto* slot : view->CrateItemsSprites()) EXPECT_FALSE(slot->gameObject()->ActiveSelf());
    }
    // Level 3 signs the red bin with red item 2.
    EXPECT_EQ(m_red->GetModel().BinCurrItemIndex(), 2);

    // A bin at the world origin sits at the canvas centre.
    Level centre;
    Bin b;
    b.SetBinType(BinTypes::Green);
    b.SetBinCenter({0, 0});
    centre.Bins().push_back(b);
    m_view->BuildLevel(centre);
    Step(1);
    EXPECT_EQ(Bins().front()->CanvasPosition(), (Vec2{0, 0}));
}

TEST_F(BinFixture, ColliderSitsOnATaggedChildAndItsContactsReachTheBin) {
    auto* collider = m_red->BinCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->gameObject()->Tag(), "Bins");
    EXPECT_EQ(collider->gameObject()->Parent(), m_red->gameObject());

    // An item riding into the bin is reported to the game flow, which scores it and takes it
    // off the live list.
    m_game->LoadLevel(3);
    Step(1);
    for (int i = 0; i < 400 && m_game->NumCurrGarbageItemViews() == 0; ++i) Step(1);
    ASSERT_EQ(m_game->NumCurrGarbageItemViews(), 1u);
    GarbageItemView* item = m_game->CurrGarbageItemViews().front();
    BinView* target = BinOf(item->GetBinType());
    ASSERT_NE(target, nullptr);
    const int scoreBefore = m_scoring->CurrGameScore();
    item->transform().SetPosition(target->GetModel().BinCenter());
    Step(2);
    EXPECT_EQ(m_game->NumCurrGarbageItemViews(), 0u);
    EXPECT_GT(m_scoring->CurrGameScore(), scoreBefore);
}

TEST_F(BinFixture, FourMatchingItemsFillTheCrateAndCompleteItOnce) {
    const int scoreBefore = m_scoring->CurrGameScore();
    for (int k = 0; k < 3; ++k) {
        Flight f = StartFlight(m_red, BinTypes::Red, k);
        EXPECT_EQ(f.slot, k);
        EXPECT_FALSE(f.full);
        Land(f);
        std::vector<bool> expected(4, false);
        for (int j = 0; j <= k; ++j) expected[size_t(j)] = true;
        EXPECT_EQ(Shown(m_red), expected);
        EXPECT_EQ(m_red->CrateItemsSprites()[size_t(k)]->GetSprite(), f.sprite);
    }
    // A wrong item between the matching ones takes no slot and does not count.
    Flight wrong = StartFlight(m_red, BinTypes::Green);
    EXPECT_EQ(wrong.slot, 3);
    EXPECT_FALSE(wrong.full);
    Land(wrong);
    EXPECT_EQ(m_red->GetCurrSlotIndex(), 3);
    EXPECT_EQ(Shown(m_red), (std::vector<bool>{true, true, true, false}));

    Flight fourth = StartFlight(m_red, BinTypes::Red, 3);
    EXPECT_EQ(fourth.slot, 3);
    EXPECT_TRUE(fourth.full);
    EXPECT_EQ(m_red->GetCurrSlotIndex(), 0);  // wrapped while the fourth item still flies
    EXPECT_EQ(m_scoring->CurrGameScore(), scoreBefore);
    const size_t effectsBefore = Effects();
    Land(fourth);
    EXPECT_EQ(Shown(m_red), (std::vector<bool>(4, false)));
    EXPECT_EQ(m_scoring->CurrGameScore(), scoreBefore + ScoringController::CRATE_COMPLETE);
    EXPECT_EQ(m_red->gameObject()->FindDeep("DummyBin") != nullptr, true);
    // The burst (and the bonus popup) go under the canvas's holder of dynamic items.
    EXPECT_GT(Effects(), effectsBefore);
    EXPECT_EQ(m_dynamic->Find("ClearCrateEffect") != nullptr, true);
}

TEST_F(BinFixture, TheFifthItemStartsANewCrateWhileTheFourthStillFlies) {
    std::vector<Flight> flights;
    for (int k = 0; k < 6; ++k) flights.push_back(StartFlight(m_red, BinTypes::Red, k));
    const std::vector<int> slots = {flights[0].slot, flights[1].slot, flights[2].slot,
                                    flights[3].slot, flights[4].slot, flights[5].slot};
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    for (size_t k = 0; k < flights.size(); ++k) EXPECT_EQ(flights[k].full, k == 3) << k;

    // They land out of order: the fifth and sixth first, then the first four.
    const int scoreBefore = m_scoring->CurrGameScore();
    Land(flights[4]);
    Land(flights[5]);
    EXPECT_EQ(Shown(m_red), (std::vector<bool>{true, true, false, false}));
    for (int k = 0; k < 3; ++k) Land(flights[size_t(k)]);
    EXPECT_EQ(m_scoring->CurrGameScore(), scoreBefore);
    Land(flights[3]);
    EXPECT_EQ(m_scoring->CurrGameScore(), scoreBefore + ScoringController::CRATE_COMPLETE);
    EXPECT_EQ(Shown(m_red), (std::vector<bool>(4, false)));
    EXPECT_EQ(m_red->GetCurrSlotIndex(), 2);
}

TEST_F(BinFixture, CompletedCrateSignRisesAndFadesAndTheBurstHasTheBinColours) {
    for (int k = 0; k < 4; ++k) Land(StartFlight(m_red, BinTypes::Red, k));
    engine::GameObject* copy = m_red->gameObject()->FindDeep("DummyBin");
    ASSERT_NE(copy, nullptr);
    auto* dummy = copy->GetComponent<DummyBinView>();
    EXPECT_TRUE(copy->ActiveSelf());
    const Vec2 start = dummy->StartPos();
    auto* sign = copy->Find("Sign")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sign->GetSprite(), m_red->BinSign()->GetSprite());

    engine::GameObject* effect = m_dynamic->Find("ClearCrateEffect");
    ASSERT_NE(effect, nullptr);
    const Vec2 above = m_view->WorldToCanvas(m_red->GetModel().BinCenter() + Vec2{0, 1.5f});
    EXPECT_EQ(effect->transform().LocalPosition(), above);
    auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    const engine::Color red = ManagerView::GetBinSplashSprayColor(BinTypes::Red);
    EXPECT_EQ(particles->Main().startColorB, red);
    const engine::Color pale = particles->Main().startColorA;
    EXPECT_NEAR(pale.r, 1.0f, 1e-4f);
    EXPECT_NEAR(pale.g, 0.7598f, 1e-4f);
    EXPECT_NEAR(pale.b, 0.75f, 1e-4f);

    // Half-way (ease-out circular: fast first) it has risen most of the way and faded as much.
    Step(45);
    const float risen = copy->transform().LocalPosition().y - start.y;
    EXPECT_GT(risen, 0.5f * DummyBinView::MOVE_AMOUNT);
    EXPECT_LT(risen, DummyBinView::MOVE_AMOUNT);
    EXPECT_NEAR(sign->GetColor().a, 1 - risen / DummyBinView::MOVE_AMOUNT, 1e-4f);
    // The burst plays over the bin, in the world, in the two colours.
    ASSERT_GT(particles->ParticleCount(), 0);
    const Vec2 world = particles->transform().Position();
    EXPECT_NEAR(world.x, m_red->GetModel().BinCenter().x, 1e-3f);
    EXPECT_NEAR(world.y, m_red->GetModel().BinCenter().y + 1.5f, 1e-3f);
    for (const auto& p : particles->Particles()) {
        EXPECT_GE(p.color.r, std::min(pale.r, red.r) - 1e-4f);
        EXPECT_LE(p.color.g, std::max(pale.g, red.g) + 1e-4f);
    }
    Step(50);  // past 1.5 s: the copy and the burst are gone
    EXPECT_EQ(m_red->gameObject()->FindDeep("DummyBin"), nullptr);
    EXPECT_EQ(m_dynamic->Find("ClearCrateEffect"), nullptr);
}

TEST(BinPaleColours, HueKeptSaturationQuarterValueOne) {
    using T = ModelManagerTypes::BinTypes;
    struct Case {
        T type;
        float r, g, b;
    };
    for (const Case& c : {Case{T::Red, 1, 0.7598f, 0.75f}, Case{T::Green, 0.8339f, 1, 0.75f},
                          Case{T::Orange, 1, 0.857f, 0.75f}, Case{T::Yellow, 1, 0.9869f, 0.75f},
                          Case{T::Purple, 0.8809f, 0.75f, 1}}) {
        const engine::Color p = BinView::PaleColor(ManagerView::GetBinSplashSprayColor(c.type));
        EXPECT_NEAR(p.r, c.r, 1e-4f);
        EXPECT_NEAR(p.g, c.g, 1e-4f);
        EXPECT_NEAR(p.b, c.b, 1e-4f);
        EXPECT_EQ(p.a, 1.0f);
    }
}

}  // namespace
