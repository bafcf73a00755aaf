// The effects controller on the headless audio twin: channel choice without stealing, the
// rising bin-hit channel, switching channels and the mixer off.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/audio/Audio.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsController.h"
#include "game/scene/AudioTemplates.h"

using namespace engine;
using namespace game;

namespace {

class SoundsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::Init(true);
        Audio::SetListenerVolume(1);
        Time::Reset();
        MakeSoundsObject(scene);
        sc = SoundsController::Instance();
        ASSERT_NE(sc, nullptr);
    }
    void TearDown() override { Audio::SetListenerVolume(1); }
    // Game time moves on as the frames do.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.01) Time::Advance(0.01f);
    }
    Scene scene;
    SoundsController* sc = nullptr;
};

TEST_F(SoundsControllerTest, FiveBusyChannelsDropASixthSoundAndTheFirstIsTakenAgainOnceFree) {
    const auto& clips = sc->GetClips();
    // Fill the five channels in their order of preference.
    ASSERT_EQ(sc->PlayClip(clips.star_collected, 1, 1), &sc->SfxSource(0));
    for (int i = 1; i < SoundsController::NUM_SFX_SOURCES; ++i)
        EXPECT_EQ(sc->PlayClip(clips.showResults, 1, 1), &sc->SfxSource(i));
    EXPECT_EQ(sc->GetFreeAudioSource(), nullptr);
    EXPECT_EQ(sc->PlayClip(clips.mistake, 1, 1), nullptr);
    for (int i = 0; i < SoundsController::NUM_SFX_SOURCES; ++i)
        EXPECT_NE(sc->SfxSource(i).Clip(), clips.mistake);

    // Once channel 1 ends (the others still busy or not), the next sound takes channel 1 again.
    Wait(clips.star_collected->Length() + 0.05);
    EXPECT_EQ(sc->PlayClip(clips.woosh, 0.65f, 1.2f), &sc->SfxSource(0));
    EXPECT_FLOAT_EQ(sc->SfxSource(0).Pitch(), 1.2f);
    EXPECT_FLOAT_EQ(sc->SfxSource(0).Volume(), 0.65f);
}

TEST_F(SoundsControllerTest, EachHitRestartsTheDedicatedChannelAtItsOwnPitch) {
    struct Case {
        int index;
        float pitch;
    };
    // The pitch rises a quarter a step up to its ceiling at a run of 8, and stays there.
    for (Case c : {Case{0, 1.0f}, Case{1, 1.25f}, Case{2, 1.5f}, Case{3, 1.75f}, Case{7, 2.75f},
                   Case{8, 3.0f}, Case{9, 3.0f}, Case{36, 3.0f}}) {
        sc->PlayScoreBin(c.index);
        EXPECT_TRUE(sc->CollectItemsSource().IsPlaying());
        EXPECT_FLOAT_EQ(sc->CollectItemsSource().Pitch(), c.pitch) << c.index;
        Wait(0.02);  // the next hit comes before this one has ended
    }
    // The hits never spilled into the shared pool.
    EXPECT_NE(sc->GetFreeAudioSource(), nullptr);
    for (int i = 0; i < SoundsController::NUM_SFX_SOURCES; ++i) EXPECT_FALSE(sc->SfxSource(i).IsPlaying());
}

TEST_F(SoundsControllerTest, ChannelsOffSilenceThePoolButNotTheHitChannelAndTheMixerSilencesAll) {
    sc->PlayWoosh(1);
    ASSERT_TRUE(sc->SfxSource(0).IsPlaying());
    sc->ChannelOnOff(false, false);
    EXPECT_FALSE(sc->SfxSource(0).IsPlaying());
    EXPECT_EQ(sc->SfxSource(0).Clip(), nullptr);
    // A switched-off channel is still handed out, but nothing sounds on it.
    SoundsController::Channel* ch = sc->PlayClip(sc->GetClips().mistake, 1, 1);
    EXPECT_EQ(ch, &sc->SfxSource(0));
    EXPECT_FALSE(ch->IsPlaying());
    sc->PlayScoreBin(2);
    EXPECT_TRUE(sc->CollectItemsSource().IsPlaying());

    sc->ChannelOnOff(false, true);
    sc->PlayDrag(true);
    EXPECT_EQ(sc->SfxSource(0).Clip(), sc->GetClips().start_drag);
    EXPECT_TRUE(sc->SfxSource(0).IsPlaying());

    sc->DisableEnableMixer(true);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.0f);
    sc->DisableEnableMixer(false);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 1.0f);
}

TEST_F(SoundsControllerTest, RandomPickAndInstanceLookup) {
    EXPECT_EQ(SoundsController::PickRandomFromArray({}), nullptr);
    const auto& c = sc->GetClips();
    std::vector<SoundsController::Clip> two{c.woosh, c.mistake};
    bool seen[2] = {false, false};
    for (int i = 0; i < 50; ++i) {
        auto picked = SoundsController::PickRandomFromArray(two);
        ASSERT_TRUE(picked == c.woosh || picked == c.mistake);
        seen[picked == c.mistake] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);

    // A destroyed controller is not handed out; the next one in the scene is found instead.
    scene.Destroy(sc->gameObject());
    scene.Step(1.0f / 60.0f, false);
    EXPECT_EQ(SoundsController::Instance(), nullptr);
    engine::GameObject* next = MakeSoundsObject(scene);
    EXPECT_EQ(SoundsController::Instance(), next->GetComponent<SoundsController>());
}

}  // namespace
