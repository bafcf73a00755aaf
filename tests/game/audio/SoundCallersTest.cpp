// The game's sounds from the player's side: hits into bins ring the bin-hit channel at a pitch
// that rises with the run, a wrong bin plays the mistake clip, picking an item clicks, a throw
// wooshes, and an item put back clicks again. Played with the pointer through the real scene.
#include "game/audio/SoundsController.h"
#include "game/items/ItemsFixture.h"

using namespace game;

namespace {

class SoundCallersTest : public ItemsFixture {
  protected:
    SoundsController& Sounds() { return *SoundsController::Instance(); }
    // Whether a shared channel is sounding `clip` right now.
    bool PoolPlays(const SoundsController::Clip& clip) {
        for (int i = 0; i < SoundsController::NUM_SFX_SOURCES; ++i)
            if (Sounds().SfxSource(i).IsPlaying() && Sounds().SfxSource(i).Clip() == clip) return true;
        return false;
    }
    void Drop(const std::string& entry, BinTypes into) {
        GarbageItemView* item = Spawn(entry, {1.5f, -3.5f});
        Stroke(Pos(item), BinOf(into)->GetModel().BinCenter(), 30);
    }
};

TEST_F(SoundCallersTest, HitsRiseInPitchWithTheRunAndAWrongBinPlaysTheMistake) {
    ASSERT_NE(SoundsController::Instance(), nullptr);
    auto& hit = Sounds().CollectItemsSource();
    // Three right bins in a row: run 1, 2, 3.
    const struct {
        const char* entry;
        BinTypes bin;
        float pitch;
    } run[] = {
        {"GRN_1", BinTypes::Green, 1.25f}, {"RED_0", BinTypes::Red, 1.5f}, {"GRN_0", BinTypes::Green, 1.75f}};
    for (const auto& h : run) {
        Drop(h.entry, h.bin);
        EXPECT_TRUE(hit.IsPlaying()) << h.entry;
        EXPECT_EQ(hit.Clip(), Sounds().GetClips().itemHitBin);
        EXPECT_FLOAT_EQ(hit.Pitch(), h.pitch) << h.entry;
        Step(40);
    }
    // A wrong bin breaks the run: the mistake on a shared channel, the hit channel not restarted.
    Step(120);
    ASSERT_FALSE(hit.IsPlaying());
    Drop("RED_0", BinTypes::Green);
    EXPECT_TRUE(PoolPlays(Sounds().GetClips().mistake));
    EXPECT_FALSE(hit.IsPlaying());
    // The next right bin starts the run again at its first step.
    Step(60);
    Drop("GRN_1", BinTypes::Green);
    EXPECT_FLOAT_EQ(hit.Pitch(), 1.25f);
}

TEST_F(SoundCallersTest, PickingThrowingAndPuttingBackAnItemEachSound) {
    // Picking an item up clicks.
    GarbageItemView* item = Spawn("RED_0", {0, 5}, -1.8f);
    Press(Pos(item));
    EXPECT_TRUE(PoolPlays(Sounds().GetClips().start_drag));
    // A quick long flick throws it with a woosh.
    const float ppu = m_parts.camera->PixelsPerUnit();
    Move(Pos(item) + Vec2{0, 75.0f / ppu});
    Release(Pos(item) + Vec2{0, 150.0f / ppu});
    EXPECT_TRUE(PoolPlays(Sounds().GetClips().woosh));

    // Held too long, it goes back to its lane with the put-down click.
    Step(90);
    GarbageItemView* other = Spawn("GRN_0", {0, 5}, -1.8f);
    Press(Pos(other));
    Step(30);
    Release(Pos(other));
    EXPECT_TRUE(PoolPlays(Sounds().GetClips().end_drag));
}

}  // namespace
