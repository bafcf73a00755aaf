// The volume sliders driven through SDL's own event queue, as a player's finger and mouse reach
// them: the real app (headless) polls each pushed event in App::RunFrame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GameSceneDriver.h"
#include "HeadlessAppTest.h"
#include "SdlEvents.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/MusicController.h"
#include "game/audio/SoundsController.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSlider.h"

using namespace game;

namespace {

using engine::Vec2;

class VolumeSliderInputTest : public testutil::HeadlessAppTest {
  public:
    // The app (540 x 960, headless), the game on its menu, the settings panel open.
    void Open() {
        OpenApp(m_data.Path(), 5);
        UIController::Instance()->HideStartScreens();
        Frames(5);
        m_scene->FindByName(ScreenTemplates::SETTINGS_PANEL)->GetComponent<SettingsPanel>()->Show();
        Frames(2);
    }
    void Frames(int n) { ASSERT_TRUE(HeadlessAppTest::Frames(n)); }
    // The point at `share` of a slider's bar, in pixels.
    Vec2 OnBar(const char* slider, float share) {
        auto* s = m_scene->FindByName(slider)->GetComponent<VolumeSlider>();
        Vec2 c[4];
        s->GetParts().bar->ScreenCorners(c);
        const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        const float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        return {left + share * (right - left), (c[0].y + c[2].y) / 2};
    }
    void Finger(Uint32 type, Vec2 px) {
        testutil::PushFinger(
            type, 7, px,
            {static_cast<float>(m_app->ScreenWidth()), static_cast<float>(m_app->ScreenHeight())});
    }
    static void Mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(at.x);
            e.motion.y = static_cast<int>(at.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
        }
        testutil::PushEvent(e);
    }

    testutil::TempDir m_data;
};

TEST_F(VolumeSliderInputTest, AFingerDragsTheMusicAndTheMouseTheEffectsAndBothAreSaved) {
    Open();
    // A finger down at a fifth of the music bar, moved to 60 %, lifted there.
    Finger(SDL_FINGERDOWN, OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.2f));
    Frames(2);
    EXPECT_EQ(Settings::Current().MusicVolume(), 20);
    Finger(SDL_FINGERMOTION, OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.6f));
    Frames(2);
    EXPECT_EQ(Settings::Current().MusicVolume(), 60);
    EXPECT_FLOAT_EQ(MusicController::Instance()->Volume(), SoundsController::SliderGain(60));
    Finger(SDL_FINGERUP, OnBar(ScreenTemplates::SETTINGS_MUSIC_SLIDER, 0.6f));
    Frames(2);
    // The mouse on the effects bar: pressed at 90 %, dragged left past the bar's start.
    Mouse(SDL_MOUSEBUTTONDOWN, OnBar(ScreenTemplates::SETTINGS_EFFECTS_SLIDER, 0.9f));
    Frames(2);
    EXPECT_EQ(Settings::Current().EffectsVolume(), 90);
    Mouse(SDL_MOUSEMOTION, OnBar(ScreenTemplates::SETTINGS_EFFECTS_SLIDER, -0.2f));
    Frames(2);
    Mouse(SDL_MOUSEBUTTONUP, OnBar(ScreenTemplates::SETTINGS_EFFECTS_SLIDER, -0.2f));
    Frames(2);
    EXPECT_EQ(Settings::Current().EffectsVolume(), 0);
    EXPECT_FLOAT_EQ(SoundsController::Instance()->EffectsVolume(), 0.0f);
    // Both in the file.
    Settings::Load();
    EXPECT_EQ(Settings::Current().MusicVolume(), 60);
    EXPECT_EQ(Settings::Current().EffectsVolume(), 0);
}

}  // namespace
