// The music in the real scene (headless, so the streams run in game time): which theme plays on
// which screen, ducking under the summary's count-up and a completed crate, the fades of a pause
// and of the background, the play theme's layer, and the volume sliders applied and saved.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/MusicController.h"
#include "game/audio/SoundsController.h"
#include "game/comfort/ComfortFixture.h"
#include "game/core/LevelScore.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/VolumeSlider.h"

using namespace game;

namespace {

class MusicTest : public ComfortFixture {
  protected:
    MusicController& Music() { return *MusicController::Instance(); }
    // Long enough for any fade to end.
    void Settle() { Seconds(2.5f); }
    void ToMenu() {
        PlayLevel(1);
        UIController::Instance()->BackToMenuClicked();
        Settle();
    }
    // The point of a slider's bar at `share` of its length, in screen pixels.
    engine::Vec2 OnBar(const char* slider, float share) {
        auto* s = Find(slider)->GetComponent<VolumeSlider>();
        engine::Vec2 c[4];
        s->GetParts().bar->ScreenCorners(c);
        const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        const float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        return {left + share * (right - left), (c[0].y + c[2].y) / 2};
    }
};

TEST_F(MusicTest, TheMenuThemeOnTheMenuThePlayThemeInALevelAndItsSummary) {
    Start();
    Settle();
    ASSERT_NE(Music().MenuTheme(), nullptr);
    EXPECT_EQ(Music().CurrentTheme(), MusicController::Theme::Menu);  // the splash
    EXPECT_TRUE(Music().MenuTheme()->IsPlaying());
    EXPECT_FLOAT_EQ(Music().Gain(), 1.0f);

    PlayLevel(2);
    // The menu theme fades out first, then the play theme starts from its beginning and fades in.
    Seconds(MusicController::THEME_FADE_TIME / 2);
    EXPECT_EQ(Music().CurrentTheme(), MusicController::Theme::Menu);
    EXPECT_NEAR(Music().Gain(), 0.5f, 0.05f);
    Settle();
    EXPECT_EQ(Music().CurrentTheme(), MusicController::Theme::Play);
    EXPECT_FALSE(Music().MenuTheme()->IsPlaying());
    EXPECT_TRUE(Music().PlayTheme()->IsPlaying());
    EXPECT_NEAR(Music().PlayTheme()->Position(), 2.5 - MusicController::THEME_FADE_TIME / 2, 0.1);
    EXPECT_FLOAT_EQ(Music().Gain(), 1.0f);

    UIController::Instance()->BackToMenuClicked();
    Settle();
    EXPECT_EQ(Music().CurrentTheme(), MusicController::Theme::Menu);
    EXPECT_TRUE(Music().MenuTheme()->IsPlaying());
    EXPECT_FALSE(Music().PlayTheme()->IsPlaying());
}

TEST_F(MusicTest, DucksUnderTheCountUpAndACompletedCrate) {
    Start();
    StartLevel(1);
    Settle();
    ASSERT_FLOAT_EQ(Music().DuckLevel(), 1.0f);

    // A crate completes: down to the duck level within its attack, back once its time is over.
    BinOf(BinTypes::Red)->FlyBin();
    Seconds(MusicController::DUCK_ATTACK_TIME + 0.05f);
    EXPECT_FLOAT_EQ(Music().DuckLevel(), MusicController::DUCK_GAIN);
    EXPECT_FLOAT_EQ(Music().Gain(), MusicController::DUCK_GAIN);
    Seconds(MusicController::CRATE_DUCK_TIME);
    EXPECT_GT(Music().DuckLevel(), MusicController::DUCK_GAIN);  // on its way back
    Seconds(MusicController::DUCK_RELEASE_TIME);
    EXPECT_FLOAT_EQ(Music().DuckLevel(), 1.0f);

    // The summary: ducked while it counts (three seconds), the play theme going on underneath.
    LevelScore score;
    score.SetRecycleScore(20000);
    score.SetTotalAndBaseScores(20000, 30000);
    UIController::Instance()->FadeGameHUD(false);
    LevelSummaryView& summary = *UIController::Instance()->GetScreens().levelSummary;
    summary.Init(score, {});
    Seconds(1.0f);
    ASSERT_TRUE(summary.Counting());
    EXPECT_FLOAT_EQ(Music().DuckLevel(), MusicController::DUCK_GAIN);
    EXPECT_EQ(Music().CurrentTheme(), MusicController::Theme::Play);
    EXPECT_TRUE(Music().PlayTheme()->IsPlaying());
    Seconds(2.5f);
    ASSERT_FALSE(summary.Counting());
    Seconds(MusicController::DUCK_RELEASE_TIME);
    EXPECT_FLOAT_EQ(Music().DuckLevel(), 1.0f);
}

TEST_F(MusicTest, FadesOutOnPauseAndInTheBackgroundAndComesBackWhereItWas) {
    Start();
    PlayLevel(1);
    Settle();
    engine::AudioStream& play = *Music().PlayTheme();
    // Paused: the fade runs on the frame's own time although the game's clock stands still.
    ASSERT_TRUE(Pause().Pause());
    Seconds(MusicController::PAUSE_FADE_TIME / 2);
    EXPECT_NEAR(Music().PauseFadeLevel(), 0.5f, 0.05f);
    EXPECT_TRUE(play.IsPlaying());
    Seconds(MusicController::PAUSE_FADE_TIME / 2 + 0.05f);
    EXPECT_FLOAT_EQ(Music().Gain(), 0.0f);
    EXPECT_TRUE(play.IsPaused());  // silent: nothing decoded
    const double at = play.Position();
    Seconds(5);
    EXPECT_DOUBLE_EQ(play.Position(), at);
    Pause().Resume();
    Settle();
    EXPECT_FLOAT_EQ(Music().Gain(), 1.0f);
    EXPECT_TRUE(play.IsPlaying());
    EXPECT_GT(play.Position(), at);  // went on, not from the start
    EXPECT_LT(play.Position(), at + 3);

    // The background, on the menu (where nothing pauses the game): a quicker fade, then back.
    UIController::Instance()->BackToMenuClicked();
    Settle();
    m_scene->SendAppEvent(engine::AppEvent::WillEnterBackground);
    Seconds(MusicController::BACKGROUND_FADE_TIME + 0.05f);
    EXPECT_FLOAT_EQ(Music().Gain(), 0.0f);
    EXPECT_TRUE(Music().MenuTheme()->IsPaused());
    m_scene->SendAppEvent(engine::AppEvent::DidEnterForeground);
    Seconds(MusicController::BACKGROUND_FADE_TIME / 2);
    EXPECT_GT(Music().Gain(), 0.0f);
    EXPECT_LT(Music().Gain(), 1.0f);
    Settle();
    EXPECT_FLOAT_EQ(Music().Gain(), 1.0f);
    EXPECT_TRUE(Music().MenuTheme()->IsPlaying());
}

TEST_F(MusicTest, TheLayerComesInWhenTheLevelSpeedsUpAndGoesAtTheNextLevel) {
    Start();
    PlayLevel(4);
    Settle();
    ASSERT_EQ(Music().PlayTheme()->Layers(), 2u);
    EXPECT_FLOAT_EQ(Music().PlayTheme()->LayerVolume(1), 0.0f);
    Game().IncreaseSpeed(0.1f, 0.1f);
    Seconds(MusicController::LAYER_FADE_TIME / 2);
    EXPECT_NEAR(Music().PlayTheme()->LayerVolume(1), 0.5f, 0.05f);
    Seconds(MusicController::LAYER_FADE_TIME / 2 + 0.1f);
    EXPECT_FLOAT_EQ(Music().PlayTheme()->LayerVolume(1), 1.0f);
    PlayLevel(5);
    EXPECT_FLOAT_EQ(Music().PlayTheme()->LayerVolume(1), 0.0f);
}

TEST_F(MusicTest, SlidersSetTheVolumesWhileDraggingAndSaveThemOnRelease) {
    Start();
    ToMenu();
    Tap(Find(ScreenTemplates::SETTINGS_BUTTON));
    ASSERT_TRUE(Visible(Find(ScreenTemplates::SETTINGS_PANEL)));

    // The music slider: pressed at 80 %, dragged to half way: applied at once, saved on release.
    engine::Input::InjectPointerDown(OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.8f));
    Step();
    EXPECT_EQ(Settings::Current().MusicVolume(), 80);
    EXPECT_FALSE(std::filesystem::exists(Settings::SettingsPath()));  // not yet saved
    engine::Input::InjectPointerMove(OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.5f));
    Step();
    EXPECT_EQ(Settings::Current().MusicVolume(), 50);
    Step();
    EXPECT_FLOAT_EQ(Music().Volume(), 0.25f);  // half way is a quarter of the gain: about -12 dB
    EXPECT_FLOAT_EQ(Music().Gain(), 0.25f);
    // Dragged past the end: held at the end.
    engine::Input::InjectPointerMove(OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 1.3f));
    Step();
    EXPECT_EQ(Settings::Current().MusicVolume(), 100);
    engine::Input::InjectPointerMove(OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.3f));
    Step();
    engine::Input::InjectPointerUp(OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.3f));
    Step(2);
    EXPECT_EQ(Settings::Parse(ReadFile(Settings::SettingsPath()))->MusicVolume(), 30);
    EXPECT_EQ(Find(std::string(ScreenTemplates::SETTINGS_MUSIC_SLIDER) + "Value")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "30");

    // The effects slider at 0: every effect and the bin-hit channel silent, the music as it was.
    Tap(Find(ScreenTemplates::SETTINGS_EFFECTS_SLIDER)->FindDeep("Bar"));  // a tap in the middle: 50
    EXPECT_EQ(Settings::Current().EffectsVolume(), 50);
    const engine::Vec2 left = OnBar(ScreenTemplates::SETTINGS_EFFECTS_SLIDER, 0.0f);
    engine::Input::InjectPointerDown(left);
    Step();
    engine::Input::InjectPointerUp(left);
    Step(2);
    EXPECT_EQ(Settings::Current().EffectsVolume(), 0);
    SoundsController& sounds = *SoundsController::Instance();
    EXPECT_FLOAT_EQ(sounds.CollectItemsSource().Volume(), 0.0f);
    SoundsController::Channel* ch = sounds.PlayClip(sounds.GetClips().woosh, 0.65f, 1);
    ASSERT_NE(ch, nullptr);
    EXPECT_FLOAT_EQ(ch->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(Music().Volume(), SoundsController::SliderGain(30));

    // The next run starts with both, on the sliders and in the mix.
    Restart();
    Step();
    EXPECT_EQ(Settings::Current().MusicVolume(), 30);
    EXPECT_EQ(Settings::Current().EffectsVolume(), 0);
    EXPECT_FLOAT_EQ(Music().Volume(), SoundsController::SliderGain(30));
    EXPECT_FLOAT_EQ(SoundsController::Instance()->CollectItemsSource().Volume(), 0.0f);
    ToMenu();
    Tap(Find(ScreenTemplates::SETTINGS_BUTTON));
    EXPECT_EQ(Find(ScreenTemplates::SETTINGS_MUSIC_SLIDER)->GetComponent<VolumeSlider>()->Value(), 30);
    EXPECT_EQ(Find(ScreenTemplates::SETTINGS_EFFECTS_SLIDER)->GetComponent<VolumeSlider>()->Value(), 0);
}

TEST_F(MusicTest, MusicAtZeroHoldsItsStreamAndTheSoundSwitchStaysTheMasterMute) {
    Start();
    Settle();
    Settings::ChangeMusicVolume(0);
    Step(2);
    EXPECT_FLOAT_EQ(Music().Gain(), 0.0f);
    EXPECT_TRUE(Music().MenuTheme()->IsPaused());
    Settings::ChangeMusicVolume(100);
    Step(2);
    EXPECT_TRUE(Music().MenuTheme()->IsPlaying());
    Settings::ChangeSound(false);
    EXPECT_EQ(engine::Audio::ListenerVolume(), 0.0f);  // music and effects both silent
    EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);           // their own volumes kept for later
    Settings::ChangeSound(true);
    EXPECT_EQ(engine::Audio::ListenerVolume(), 1.0f);
}

}  // namespace
