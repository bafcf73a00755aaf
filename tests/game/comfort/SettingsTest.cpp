// Settings: the panel on the menu changes sound, language and colour-blind symbols, each applied
// and saved at once to settings.json; the next run starts with them (the volume sliders are in
// tests/game/audio/MusicControllerTest). The file is read back only in the shape the game writes;
// anything else gives the defaults and one log line.
#include <filesystem>

#include "ComfortFixture.h"
#include "engine/app/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace game;

namespace {

class SettingsTest : public ComfortFixture {
  protected:
    // The menu, reached from a level as the player does (the splash covers it at start-up).
    void ToMenu() {
        PlayLevel(1);
        UIController::Instance()->BackToMenuClicked();
        Step();
    }
    void OpenSettings() {
        ToMenu();
        Step();
        Tap(Find(ScreenTemplates::SETTINGS_BUTTON));
        ASSERT_TRUE(Visible(Find(ScreenTemplates::SETTINGS_PANEL)));
    }
    std::string ButtonText(const char* name) {
        engine::GameObject* b = Find(name);
        return b ? b->Find("Label")->GetComponent<engine::Text>()->GetText() : "";
    }
    // The name of the picture a switch shows.
    std::string ButtonPicture(const char* name) {
        engine::GameObject* b = Find(name);
        auto* image = b ? b->GetComponent<engine::UIImage>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->name : "";
    }
};

TEST_F(SettingsTest, ChoicesMadeOnThePanelSurviveARestart) {
    Start();
    EXPECT_FALSE(std::filesystem::exists(Settings::SettingsPath()));  // a first run writes nothing
    EXPECT_TRUE(Settings::Current() == Settings{});
    OpenSettings();
    EXPECT_EQ(ButtonText(ScreenTemplates::SETTINGS_SOUND_BUTTON), "On");
    EXPECT_EQ(ButtonText(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON), "On");
    Tap(Find(ScreenTemplates::SETTINGS_SOUND_BUTTON));
    Tap(Find(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON));
    Tap(Find(std::string(ScreenTemplates::LANGUAGE_BUTTON) + "de"));
    EXPECT_EQ(engine::Localization::Language(), "de");
    EXPECT_EQ(engine::Audio::ListenerVolume(), 0.0f);
    EXPECT_EQ(ButtonText(ScreenTemplates::SETTINGS_SOUND_BUTTON), "Aus");
    // On and Off look apart: the switch that is off is the slate button, the other stays green.
    EXPECT_EQ(ButtonPicture(ScreenTemplates::SETTINGS_SOUND_BUTTON), "button_off");
    Tap(Find(ScreenTemplates::SETTINGS_SOUND_BUTTON));
    EXPECT_EQ(ButtonText(ScreenTemplates::SETTINGS_SOUND_BUTTON), "An");
    EXPECT_EQ(ButtonPicture(ScreenTemplates::SETTINGS_SOUND_BUTTON), "button");
    Tap(Find(ScreenTemplates::SETTINGS_SOUND_BUTTON));
    EXPECT_EQ(ButtonPicture(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON), "button_off");
    Step();  // captions follow the language on their next frame
    EXPECT_EQ(
        Find(ScreenTemplates::SETTINGS_PANEL)->FindDeep("Caption")->GetComponent<engine::Text>()->GetText(),
        "Einstellungen");
    std::filesystem::path shot = Shot("settings_panel_de");
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    Tap(Find(ScreenTemplates::SETTINGS_CLOSE_BUTTON));
    EXPECT_FALSE(Visible(Find(ScreenTemplates::SETTINGS_PANEL)));
    EXPECT_EQ(ReadFile(Settings::SettingsPath()),
              "{\n  \"sound\": false,\n  \"language\": \"de\",\n  \"colourBlindSymbols\": false,\n"
              "  \"fullscreen\": false,\n  \"boostHintShown\": false,\n  \"potionHintShown\": false,\n"
              "  \"musicVolume\": 100,\n  \"effectsVolume\": 100,\n  \"fullscreenChosen\": false,\n"
              "  \"relaxedPace\": false,\n  \"lessMotion\": false,\n  \"largerText\": false,\n  "
              "\"vibration\": true\n}\n");

    Restart();
    EXPECT_FALSE(Settings::Current().SoundOn());
    EXPECT_EQ(Settings::Current().Language(), "de");
    EXPECT_FALSE(Settings::Current().ColourBlindSymbols());
    EXPECT_EQ(engine::Localization::Language(), "de");
    EXPECT_EQ(engine::Audio::ListenerVolume(), 0.0f);
    PlayLevel(3);
    EXPECT_EQ(UIController::Instance()->GetScreens().levelText->GetText(), "Level 3");
    for (BinView* bin : m_scene->FindObjectsOfType<BinView>())
        EXPECT_FALSE(bin->Symbol() && bin->Symbol()->gameObject()->ActiveSelf());
}

TEST_F(SettingsTest, TheMenuSoundButtonSwitchesTheMixerAndItsPicture) {
    Start();
    ToMenu();
    engine::GameObject* button = Find(ScreenTemplates::MENU_SOUND_BUTTON);
    ASSERT_TRUE(Visible(button));
    auto* image = button->GetComponent<engine::UIImage>();
    const auto onPicture = image->GetSprite();
    Tap(button);
    EXPECT_EQ(engine::Audio::ListenerVolume(), 0.0f);
    EXPECT_NE(image->GetSprite(), onPicture);
    Tap(button);
    EXPECT_EQ(engine::Audio::ListenerVolume(), 1.0f);
    EXPECT_EQ(image->GetSprite(), onPicture);
    EXPECT_TRUE(Settings::Parse(ReadFile(Settings::SettingsPath()))->SoundOn());
}

// The reader takes exactly the written shape.
TEST(SettingsFileTest, OnlyTheWrittenShapeIsRead) {
    Settings custom;
    custom.SetSoundOn(false);
    custom.SetLanguage("fr");
    custom.SetColourBlindSymbols(false);
    custom.SetFullscreen(true);
    ASSERT_TRUE(Settings::Parse(custom.ToJson()));
    EXPECT_TRUE(*Settings::Parse(custom.ToJson()) == custom);
    EXPECT_TRUE(
        Settings::Parse(R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":false})"));
    // A file of the version before the potion's hint: the hint is still to come.
    const auto beforeHint =
        Settings::Parse(R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":true})");
    ASSERT_TRUE(beforeHint);
    EXPECT_FALSE(beforeHint->PotionHintShown());
    EXPECT_TRUE(beforeHint->Fullscreen());
    custom.SetPotionHintShown(true);
    EXPECT_TRUE(Settings::Parse(custom.ToJson())->PotionHintShown());
    // A file of the version before the fullscreen setting: windowed.
    const auto earlier = Settings::Parse(R"({"colourBlindSymbols":true,"language":"","sound":true})");
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(earlier->Fullscreen());
    // A windowed game, chosen, is kept apart from no choice at all. Files of the versions before
    // the choice was written: only a fullscreen was the player's doing.
    Settings windowed;
    windowed.SetFullscreen(false);
    EXPECT_TRUE(Settings::Parse(windowed.ToJson())->FullscreenChosen());
    EXPECT_FALSE(Settings::Parse(Settings{}.ToJson())->FullscreenChosen());
    const struct {
        const char* text;
        bool fullscreen, chosen;
    } beforeChoice[] = {
        {R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":false})", false, false},
        {R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":true})", true, true},
        {R"({"colourBlindSymbols":true,"language":"","sound":true})", false, false},
        {R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":false,"fullscreenChosen":true})",
         false, true},
    };
    for (const auto& e : beforeChoice) {
        const auto parsed = Settings::Parse(e.text);
        ASSERT_TRUE(parsed) << e.text;
        EXPECT_EQ(parsed->Fullscreen(), e.fullscreen) << e.text;
        EXPECT_EQ(parsed->FullscreenChosen(), e.chosen) << e.text;
    }
    // Files of the versions before the boost hint: it has not been shown.
    for (const char* before :
         {R"({"colourBlindSymbols":true,"language":"","sound":true})",
          R"({"colourBlindSymbols":true,"language":"de","sound":true,"fullscreen":true})"}) {
        const auto read = Settings::Parse(before);
        ASSERT_TRUE(read) << before;
        EXPECT_FALSE(read->BoostHintShown()) << before;
    }
    custom.SetBoostHintShown(true);
    ASSERT_TRUE(Settings::Parse(custom.ToJson()));
    EXPECT_TRUE(Settings::Parse(custom.ToJson())->BoostHintShown());
    // A file of the version with the boost hint but before the potion's: that one is still to come.
    const auto beforePotionHint = Settings::Parse(
        R"({"colourBlindSymbols":true,"language":"","sound":true,"fullscreen":false,"boostHintShown":true})");
    ASSERT_TRUE(beforePotionHint);
    EXPECT_TRUE(beforePotionHint->BoostHintShown());
    EXPECT_FALSE(beforePotionHint->PotionHintShown());
    // The comfort switches, each away from its default, come back as written.
    custom.SetRelaxedPace(true);
    custom.SetLessMotion(true);
    custom.SetLargerText(true);
    custom.SetVibration(false);
    ASSERT_TRUE(Settings::Parse(custom.ToJson()));
    EXPECT_TRUE(*Settings::Parse(custom.ToJson()) == custom);
    // Files of the versions before them: the defaults (vibration on, the rest off).
    for (
        const char* before :
        {R"({"colourBlindSymbols":true,"language":"","sound":true})",
         R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":true,"boostHintShown":true})"}) {
        const auto read = Settings::Parse(before);
        ASSERT_TRUE(read) << before;
        EXPECT_FALSE(read->RelaxedPace()) << before;
        EXPECT_FALSE(read->LessMotion()) << before;
        EXPECT_FALSE(read->LargerText()) << before;
        EXPECT_TRUE(read->Vibration()) << before;
    }

    const char* refused[] = {
        "",
        "[]",
        "{}",
        "not json",
        R"({"sound":true,"language":"de"})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"volume":3})",
        R"({"sound":1,"language":"de","colourBlindSymbols":true})",
        R"({"sound":true,"language":"it","colourBlindSymbols":true})",
        R"({"sound":true,"language":"../../etc/passwd","colourBlindSymbols":true})",
        R"({"sound":true,"language":null,"colourBlindSymbols":true})",
        R"({"sound":true,"language":"de","colourBlindSymbols":"yes"})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":1})",
        R"({"sound":true,"language":"de","fullscreen":true,"volume":3})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":true,"volume":3})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"boostHintShown":"yes"})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":true,"boostHintShown":null})",
        R"({"sound":true,"language":"de","fullscreen":true,"boostHintShown":true})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"boostHintShown":true,"hints":1})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"potionHintShown":"yes"})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":true,"potionHintShown":true,"x":1})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreen":true,"fullscreenChosen":1})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"fullscreenChosen":true,"volume":3})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"relaxedPace":0.75})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"lessMotion":"reduce"})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"largerText":1.5})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"vibration":null})",
        R"({"sound":true,"language":"de","colourBlindSymbols":true,"vibration":true,"textScale":2})",
        R"({"sound":true,"language":"de","relaxedPace":true,"lessMotion":true,"largerText":true})",
        // Relaxed results: both lists or neither, one whole number per level entry, stars 0..3.
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,0,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,0,0,0,0,0,0,0,0,0],)"
        R"("relaxedStars":[0,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,5,0,0,0,0,0,0,0,0,0],)"
        R"("relaxedStars":[0,4,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,-5,0,0,0,0,0,0,0,0,0],)"
        R"("relaxedStars":[0,1,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,5.5,0,0,0,0,0,0,0,0,0],)"
        R"("relaxedStars":[0,1,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":[0,3000000000,0,0,0,0,0,0,0,0,0],)"
        R"("relaxedStars":[0,1,0,0,0,0,0,0,0,0,0]})",
        R"({"sound":true,"language":"","colourBlindSymbols":true,"relaxedScores":{"1":5},"relaxedStars":[]})",
    };
    for (const char* text : refused) EXPECT_FALSE(Settings::Parse(text)) << text;
}

// The volumes: whole numbers within 0..100, each may be missing (files of earlier versions: full
// volume); nothing else is read.
TEST(SettingsFileTest, VolumesAreWholeNumbersWithinTheSlidersRange) {
    const std::string head = R"({"sound":true,"language":"","colourBlindSymbols":true,)";
    struct Case {
        const char* members;
        int music, effects;  // -1: refused
    } cases[] = {
        {R"("musicVolume":0,"effectsVolume":100})", 0, 100},
        {R"("musicVolume":35})", 35, 100},
        {R"("effectsVolume":7,"fullscreen":true})", 100, 7},
        {R"("musicVolume":101})", -1, -1},
        {R"("musicVolume":-1})", -1, -1},
        {R"("effectsVolume":50.5})", -1, -1},
        {R"("effectsVolume":"80"})", -1, -1},
        {R"("musicVolume":true})", -1, -1},
        {R"("musicVolume":null})", -1, -1},
        {R"("musicVolume":1e2})", -1, -1},
        {R"("musicVolume":99999999999999999999})", -1, -1},
    };
    for (const Case& c : cases) {
        const std::string text = head + c.members;
        const auto read = Settings::Parse(text);
        if (c.music < 0) {
            EXPECT_FALSE(read) << text;
            continue;
        }
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->MusicVolume(), c.music) << text;
        EXPECT_EQ(read->EffectsVolume(), c.effects) << text;
        EXPECT_TRUE(Settings::Parse(read->ToJson()) == read) << text;  // written back as read
    }
    const auto earlier = Settings::Parse(R"({"colourBlindSymbols":true,"language":"","sound":true})");
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->MusicVolume(), Settings::MAX_VOLUME);
    // Relaxed results, written only once there is one, are read back as written.
    Settings relaxed;
    relaxed.SetRelaxedBest(3, 12345, 2);
    const auto back = Settings::Parse(relaxed.ToJson());
    ASSERT_TRUE(back) << relaxed.ToJson();
    EXPECT_EQ(back->RelaxedScores()[3], 12345);
    EXPECT_EQ(back->RelaxedStars()[3], 2);
    EXPECT_EQ(Settings{}.ToJson().find("relaxedScores"), std::string::npos);
    EXPECT_EQ(earlier->EffectsVolume(), Settings::MAX_VOLUME);
}

// Less motion follows what the system asks (the desktop, or the page) for as long as the settings
// file does not say it: at a first start, and with a file of a version before the setting. A
// choice written in the file wins.
TEST_F(SettingsTest, LessMotionFollowsTheSystemUntilTheFileHoldsAChoice) {
    SavedGame::SetDataFolder(m_data.Path());
    struct Case {
        const char* name;
        std::optional<bool> system;
        const char* file;  // nullptr: no settings file
        bool lessMotion;
        const char* said;  // the line that says the system was followed, or nullptr
    };
    const char* older = R"({"sound":true,"language":"","colourBlindSymbols":true})";
    const char* chosenOff = R"({"sound":true,"language":"","colourBlindSymbols":true,"lessMotion":false})";
    const char* chosenOn = R"({"sound":true,"language":"","colourBlindSymbols":true,"lessMotion":true})";
    const Case cases[] = {
        {"first start, system says nothing", std::nullopt, nullptr, false, nullptr},
        {"first start, system asks for less", true, nullptr, true, "Less motion as the system asks: on"},
        {"first start, system asks for none", false, nullptr, false, "Less motion as the system asks: off"},
        {"older file, system asks for less", true, older, true, "Less motion as the system asks: on"},
        {"chosen off, system asks for less", true, chosenOff, false, nullptr},
        {"chosen on, system says nothing", std::nullopt, chosenOn, true, nullptr},
        {"unreadable file, system asks for less", true, "{garbage", true,
         "Less motion as the system asks: on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Settings::SettingsPath());
        if (c.file) WriteFile(Settings::SettingsPath(), c.file);
        Settings::SetSystemPrefersLessMotion(c.system);
        m_log.Clear();
        Settings::Load();
        EXPECT_EQ(Settings::Current().LessMotion(), c.lessMotion);
        if (c.said)
            EXPECT_TRUE(m_log.Contains(c.said));
        else
            EXPECT_FALSE(m_log.Contains("Less motion as the system asks"));
        // Nothing is written by reading: the file still holds what it held.
        EXPECT_EQ(std::filesystem::exists(Settings::SettingsPath()), c.file != nullptr);
    }
    Settings::SetSystemPrefersLessMotion(std::nullopt);
}

// GNOME's answer to "gsettings get org.gnome.desktop.interface enable-animations", read.
TEST(DesktopMotionTest, GsettingsAnswersAreReadAndAnythingElseSaysNothing) {
    const std::pair<const char*, std::optional<bool>> answers[] = {
        {"false\n", true},
        {"true\n", false},
        {"true", false},
        {"", std::nullopt},
        {"No such schema “org.gnome.desktop.interface”\n", std::nullopt},
        {"'false'\n", std::nullopt},
    };
    for (const auto& [answer, prefers] : answers)
        EXPECT_EQ(engine::Platform::LessMotionFromAnimations(answer), prefers) << answer;
}

TEST_F(SettingsTest, AFileNotOfTheGamesShapeGivesTheDefaultsWithOneLine) {
    SavedGame::SetDataFolder(m_data.Path());
    for (const char* text : {R"({"sound":false,"language":"xx","colourBlindSymbols":false})", "{garbage"}) {
        WriteFile(Settings::SettingsPath(), text);
        m_log.Clear();
        Settings::Current().SetSoundOn(false);
        Settings::Load();
        EXPECT_TRUE(Settings::Current() == Settings{}) << text;
        int lines = 0;
        for (const std::string& line : m_log.Lines()) lines += line.rfind("Settings not used", 0) == 0;
        EXPECT_EQ(lines, 1) << text;
    }
    // A folder in the file's place: the defaults, and the game plays on.
    std::filesystem::remove(Settings::SettingsPath());
    std::filesystem::create_directory(Settings::SettingsPath());
    Start();
    EXPECT_TRUE(Settings::Current() == Settings{});
    EXPECT_TRUE(m_log.Contains("Settings not used"));
    EXPECT_NE(ModelManager::Instance(), nullptr);
}

}  // namespace
