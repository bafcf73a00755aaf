// The comfort switches of the settings panel clicked as a player clicks them: each mouse event is
// pushed with SDL_PushEvent and reaches the game through App::RunFrame. Each switch changes its
// setting, shows its new word, takes effect and is saved; a restart reads them all back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GameSceneDriver.h"
#include "HeadlessAppTest.h"
#include "SdlEvents.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

using engine::Vec2;

class ComfortSwitchesTest : public testutil::HeadlessAppTest {
  protected:
    void TearDown() override {
        HeadlessAppTest::TearDown();
        engine::Text::SetSizeScale(1.0f);
    }
    // The app headless at 540 x 960 points, the game built in it, the menu in front.
    void Open() {
        CloseApp();
        OpenApp(m_data.Path(), 5);
        UIController::Instance()->HideStartScreens();
        UIController::Instance()->BackToMenuClicked();
        Frames(2);
    }
    void Frames(int n = 1) { ASSERT_TRUE(HeadlessAppTest::Frames(n)); }
    engine::GameObject* Find(const std::string& name) const { return m_scene->FindByName(name); }
    // A left click at the centre of a UI object, pushed as SDL mouse events.
    void Click(const std::string& name) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        testutil::PushClick(testutil::ScreenCentre(go));
        Frames(2);
    }
    // A key pressed and let go, pushed as SDL key events.
    void PressKey(SDL_Keycode key) {
        testutil::PushKeyTap(key);
        Frames(2);
    }
    bool Shown(const char* name) const { return Find(name)->ActiveInHierarchy(); }
    std::string Word(const char* button) {
        return Find(button)->Find("Label")->GetComponent<engine::Text>()->GetText();
    }
    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testutil::TempDir m_data;
};

TEST_F(ComfortSwitchesTest, EachSwitchClickedChangesItsSettingShowsItAndIsKept) {
    SavedGame::SetDataFolder(m_data.Path());
    Settings german;
    german.SetLanguage("de");
    std::ofstream(Settings::SettingsPath(), std::ios::binary) << german.ToJson();
    Open();
    Click(ScreenTemplates::SETTINGS_BUTTON);
    ASSERT_TRUE(Find(ScreenTemplates::SETTINGS_PANEL)->ActiveInHierarchy());

    struct Case {
        const char* button;
        const char* caption;  // the German caption beside it
        bool (Settings::*read)() const;
        bool before;
        const char* key;
    };
    // Vibration is on the first page, the other three behind the Comfort button.
    const Case cases[] = {
        {ScreenTemplates::SETTINGS_VIBRATION_BUTTON, "Vibration", &Settings::Vibration, true, "vibration"},
        {ScreenTemplates::SETTINGS_RELAXED_BUTTON, "Entspanntes Tempo", &Settings::RelaxedPace, false,
         "relaxedPace"},
        {ScreenTemplates::SETTINGS_LESS_MOTION_BUTTON, "Weniger Bewegung", &Settings::LessMotion, false,
         "lessMotion"},
        {ScreenTemplates::SETTINGS_LARGER_TEXT_BUTTON, "Größere Schrift", &Settings::LargerText, false,
         "largerText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (!Find(c.button)->ActiveInHierarchy()) Click(ScreenTemplates::SETTINGS_COMFORT_BUTTON);
        ASSERT_TRUE(Find(c.button)->ActiveInHierarchy());
        EXPECT_EQ(Find(std::string(c.button) + "Caption")->GetComponent<engine::Text>()->GetText(),
                  c.caption);
        EXPECT_EQ((Settings::Current().*c.read)(), c.before);
        EXPECT_EQ(Word(c.button), c.before ? "An" : "Aus");
        Click(c.button);
        EXPECT_EQ((Settings::Current().*c.read)(), !c.before);
        EXPECT_EQ(Word(c.button), c.before ? "Aus" : "An");
        EXPECT_NE(ReadFile(Settings::SettingsPath())
                      .find(std::string("\"") + c.key + "\": " + (c.before ? "false" : "true")),
                  std::string::npos);
    }
    // Larger text takes effect at once.
    EXPECT_EQ(engine::Text::SizeScale(), Settings::LARGER_TEXT_SCALE);
    Click(ScreenTemplates::SETTINGS_CLOSE_BUTTON);
    EXPECT_FALSE(Find(ScreenTemplates::SETTINGS_PANEL)->ActiveInHierarchy());

    // The next start: all four as they were left.
    engine::Text::SetSizeScale(1.0f);
    Open();
    for (const Case& c : cases) EXPECT_EQ((Settings::Current().*c.read)(), !c.before) << c.button;
    EXPECT_EQ(engine::Text::SizeScale(), Settings::LARGER_TEXT_SCALE);
}

// The panel's two pages: Comfort turns to the second, Back and Escape turn back, Escape on the
// first closes the panel, Close works on both, and the panel opens on its first page again. The
// page not in front takes no clicks.
TEST_F(ComfortSwitchesTest, ThePageButtonsAndEscapeTurnBetweenThePages) {
    Open();
    const char* panel = ScreenTemplates::SETTINGS_PANEL;
    const char* first = ScreenTemplates::SETTINGS_FIRST_PAGE;
    const char* second = ScreenTemplates::SETTINGS_SECOND_PAGE;
    auto onPage = [&](const char* page) {
        EXPECT_TRUE(Shown(panel));
        EXPECT_EQ(Shown(first), page == first);
        EXPECT_EQ(Shown(second), page == second);
        EXPECT_TRUE(Shown(ScreenTemplates::SETTINGS_CLOSE_BUTTON));
    };
    Click(ScreenTemplates::SETTINGS_BUTTON);
    onPage(first);
    EXPECT_TRUE(Shown(ScreenTemplates::SETTINGS_MUSIC_SLIDER));
    EXPECT_TRUE(Shown(ScreenTemplates::SETTINGS_VIBRATION_BUTTON));
    EXPECT_EQ(Word(ScreenTemplates::SETTINGS_COMFORT_BUTTON), "Comfort");

    // The relaxed pace switch lies under the sound switch: on the first page a click there is the
    // sound's.
    Click(ScreenTemplates::SETTINGS_RELAXED_BUTTON);
    EXPECT_FALSE(Settings::Current().RelaxedPace());
    EXPECT_FALSE(Settings::Current().SoundOn());
    Click(ScreenTemplates::SETTINGS_SOUND_BUTTON);
    EXPECT_TRUE(Settings::Current().SoundOn());

    Click(ScreenTemplates::SETTINGS_COMFORT_BUTTON);
    onPage(second);
    EXPECT_EQ(Word(ScreenTemplates::SETTINGS_BACK_BUTTON), "Back");
    Click(ScreenTemplates::SETTINGS_BACK_BUTTON);
    onPage(first);
    Click(ScreenTemplates::SETTINGS_COMFORT_BUTTON);
    PressKey(SDLK_ESCAPE);
    onPage(first);
    PressKey(SDLK_ESCAPE);
    EXPECT_FALSE(Shown(panel));
    EXPECT_TRUE(Shown(ScreenTemplates::MENU));

    // Closed from the second page, it opens on the first.
    Click(ScreenTemplates::SETTINGS_BUTTON);
    Click(ScreenTemplates::SETTINGS_COMFORT_BUTTON);
    onPage(second);
    Click(ScreenTemplates::SETTINGS_CLOSE_BUTTON);
    EXPECT_FALSE(Shown(panel));
    Click(ScreenTemplates::SETTINGS_BUTTON);
    onPage(first);
}

}  // namespace
