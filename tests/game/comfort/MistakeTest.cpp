// A mistake that costs (an item in a wrong bin, an item lost off the field) is announced once, for
// what buzzes the device (the browser's vibration); a correct hit is not, nor anything in the
// tutorial, where a miss costs nothing.
#include <algorithm>
#include <vector>

#include "ComfortFixture.h"

using namespace game;

namespace {

class MistakeTest : public ComfortFixture {
  protected:
    int m_mistakes = 0;
    void Listen() {
        Game().OnMistake.AddListener([this] { ++m_mistakes; });
    }
};

TEST_F(MistakeTest, AWrongBinAndALostItemAreMistakesACorrectHitIsNot) {
    Start();
    Listen();
    StartLevel(3);
    DropInto(Spawn("GRN_2", {0, 3}), BinOf(BinTypes::Green));
    Seconds(1);
    EXPECT_EQ(m_mistakes, 0);
    DropInto(Spawn("GRN_2", {0, 3}), BinOf(BinTypes::Red));
    Seconds(1);
    EXPECT_EQ(m_mistakes, 1);
    // An item left on its belt rides off the field.
    GarbageItemView* lost = Spawn("RED_1", {0, 3});
    const engine::Ref<GarbageItemView> ref(lost);
    CurrentLevel().Belts().at(0).SetBeltSpeed(2);
    lost->Init(lost->GarbageItemModel(), CurrentLevel().Belts().at(0), 10);
    for (int f = 0; f < 60 * 30 && ref.Get() && ref->GetItemStatus() != Status::OutOfBounds; ++f) Step();
    Step(2);
    EXPECT_EQ(m_mistakes, 2);
}

TEST_F(MistakeTest, TheTutorialsMissesAreNotMistakes) {
    Start();
    Listen();
    Game().LoadLevel(0);
    // Nobody plays: the tutorial's item rides off the field and comes again.
    int lost = 0;
    std::vector<engine::Ref<GarbageItemView>> seen;
    for (int f = 0; f < 60 * 40; ++f) {
        Step();
        for (GarbageItemView* item : Items())
            if (item && std::none_of(seen.begin(), seen.end(), [item](auto& r) { return r.Get() == item; })) {
                seen.emplace_back(item);
                item->OnOutOfBounds.AddListener([&lost](GarbageItemView*) { ++lost; });
            }
    }
    ASSERT_GT(lost, 0);
    EXPECT_EQ(m_mistakes, 0);
    EXPECT_EQ(Game().CurrLevelIndex(), 0);
}

}  // namespace
