// Pictures of the tray, rendered headless: a comet on its way from the lot bag to its slot, and
// the tray holding three boosts. SORTLINE_SHOTS=DIR keeps copies to look at.
#include "PlayFixture.h"

#include "engine/render/Sprite.h"
#include "game/ui/BoostHintView.h"

using namespace game;

namespace {

class BoostPicturesTest : public PlayFixture {
  protected:
    // Mean colour of a square of `half` pixels around a screen point.
    static std::array<float, 3> MeanAround(const engine::Image& img, Vec2 at, int half) {
        std::array<float, 3> sum{};
        int n = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                const uint8_t* p = img.Pixel(x, y);
                for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += p[c];
                ++n;
            }
        for (float& v : sum) v /= static_cast<float>(n);
        return sum;
    }
    static float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
        float d = 0;
        for (size_t c = 0; c < 3; ++c) d += std::abs(a[c] - b[c]);
        return d;
    }
    Vec2 SlotOnScreen(int i) const {
        Vec2 c[4];
        engine::RectOf(Slot(i))->ScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
};

TEST_F(BoostPicturesTest, ACometFliesFromTheLotBagToItsSlotAndThreeBoostsFillTheTray) {
    Start();
    StartLevel(3);
    Seconds(0.5f);  // the in-game screen, tray included, has faded in
    const auto emptyTray = engine::Image::Load(Shot("tray_empty").string());

    DropInto(Spawn("RedCoin_2", {0, 3}), BinOf(BinTypes::LotBag));
    Seconds(0.8f);
    // Mid-flight: the coin is drawn at the comet's place, which is neither the bag nor the slot.
    const auto comets = m_scene->FindObjectsOfType<Comet>();
    ASSERT_EQ(comets.size(), 1u);
    const auto flying = engine::Image::Load(Shot("boost_comet").string());
    ASSERT_NE(flying, nullptr);

    Spawn("GRN_1", {0, 5});
    // The comet lands; the hint the first boost earned shows beside it has gone again.
    Seconds(2.0f + BoostHintView::HINT_TIME);
    ASSERT_NE(Tray().AddBoost(Boost(BoostTypes::Green, 1)), nullptr);
    ASSERT_NE(Tray().AddBoost(Boost(BoostTypes::WildCard, 1)), nullptr);
    Step(2);
    const auto three = engine::Image::Load(Shot("tray_three_boosts").string());
    for (int i = 0; i < BoostsView::NUM_BOOSTS; ++i) {
        SCOPED_TRACE(i);
        const float d =
            Distance(MeanAround(*three, SlotOnScreen(i), 40), MeanAround(*emptyTray, SlotOnScreen(i), 40));
        if (i < 3)
            EXPECT_GT(d, 30.0f) << "a boost's icon covers the slot";
        else
            EXPECT_LT(d, 3.0f) << "an empty slot looks as before";
    }
}

}  // namespace
