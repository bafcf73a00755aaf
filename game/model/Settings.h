#pragma once
// The player's settings: sound on or off, the language of the texts (empty: the system's
// preferred one), the colour-blind symbols on the bins and coins (on unless switched off),
// whether the player chose a fullscreen or a windowed game and which, whether the player has seen
// the hint that says what a boost does and the one that says what a full potion grows, the music
// and effects volumes (0..100; the Sound switch stays the master mute) and the comfort choices: a
// relaxed pace (slower belts and item creation), less motion (no punches, flights or bursts),
// larger text and vibration (the browser's, on a mistake), and the best results of the levels
// played at the relaxed pace, which the save's record does not take (it keeps the runs at each
// level's own pace, so its stars mean what they always meant). They live in "settings.json" in the
// data folder, beside the save file, which keeps its own format. The file is read back only in the
// shape it is written in, where the members later versions added ("fullscreen", "boostHintShown",
// "potionHintShown", "musicVolume", "effectsVolume", "fullscreenChosen", "relaxedPace",
// "lessMotion", "largerText", "vibration", and "relaxedScores" with "relaxedStars", written only
// once a relaxed run has a result) may be missing, as in the files of earlier versions
// (without "fullscreenChosen", only a fullscreen was ever the player's doing); anything else gives
// the defaults and one log line. Less motion, while the file does not say it, follows the system's
// preference (the desktop's or the browser's, given by the platform before the settings are read).
// A change is applied to the game at once and saved.
//
// Applying sets the language and the size of the texts and then tells whoever listens to OnApply
// (the game scene: the sound mixer, the symbols on the bins and items, the screens' captions), so
// the settings know nothing of the parts that follow them.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ui/UIEvent.h"
#include "game/core/User.h"

namespace game {

class Settings {
  public:
    static constexpr const char* FILE_NAME = "settings.json";
    // A settings file is a few dozen bytes; a larger one is not read.
    static constexpr std::uintmax_t MAX_FILE_SIZE = 4096;
    // The languages the game has texts for, in the order the settings panel shows them.
    static constexpr std::array<const char*, 4> LANGUAGES{"en", "de", "es", "fr"};
    // The pace of a relaxed run, as a factor of the belts' speed (the creation interval is
    // divided by it): the same items in the same order, three quarters as fast.
    static constexpr float RELAXED_PACE = 0.75f;
    static constexpr float LARGER_TEXT_SCALE = 1.5f;

    bool SoundOn() const { return m_soundOn; }
    void SetSoundOn(bool on) { m_soundOn = on; }
    // A code of LANGUAGES, or empty for the system's preferred language.
    const std::string& Language() const { return m_language; }
    void SetLanguage(std::string language) { m_language = std::move(language); }
    bool ColourBlindSymbols() const { return m_colourBlindSymbols; }
    void SetColourBlindSymbols(bool on) { m_colourBlindSymbols = on; }
    // The player's choice of a fullscreen (true) or windowed game; false while there is none.
    bool Fullscreen() const { return m_fullscreen; }
    // Whether the player has chosen at all (else the game starts as the display suggests).
    bool FullscreenChosen() const { return m_fullscreenChosen; }
    // Records a choice.
    void SetFullscreen(bool on) {
        m_fullscreen = on;
        m_fullscreenChosen = true;
    }
    // The hint that says what a boost does has been shown (it is shown once per player).
    bool BoostHintShown() const { return m_boostHintShown; }
    void SetBoostHintShown(bool shown) { m_boostHintShown = shown; }
    // The hint of what a full potion grows has been shown once (it is not shown again).
    bool PotionHintShown() const { return m_potionHintShown; }
    void SetPotionHintShown(bool shown) { m_potionHintShown = shown; }
    // Belts and item creation at RELAXED_PACE of the level's own pace (off unless chosen).
    bool RelaxedPace() const { return m_relaxedPace; }
    void SetRelaxedPace(bool on) { m_relaxedPace = on; }
    // No punches, bouncing stars, comet flights or particle bursts (what they tell stays).
    bool LessMotion() const { return m_lessMotion; }
    void SetLessMotion(bool on) { m_lessMotion = on; }
    // Every text up to LARGER_TEXT_SCALE times its size, as far as its box allows.
    bool LargerText() const { return m_largerText; }
    void SetLargerText(bool on) { m_largerText = on; }
    // A short vibration on a wrong bin or a lost item, where the device can (on unless switched off).
    bool Vibration() const { return m_vibration; }
    void SetVibration(bool on) { m_vibration = on; }
    // The text size factor of the larger text setting (1 without it).
    float TextScale() const { return m_largerText ? LARGER_TEXT_SCALE : 1.0f; }

    // The best score and stars of each level played at the relaxed pace (indexed as the save's
    // record is; 0 where there is none). A level finished only at that pace still opens the next.
    const User::LevelArray& RelaxedScores() const { return m_relaxedScores; }
    const User::LevelArray& RelaxedStars() const { return m_relaxedStars; }
    void SetRelaxedBest(int level, int score, int stars);

    // The music's and the effects' volume sliders, 0..100.
    static constexpr int MAX_VOLUME = 100;
    int MusicVolume() const { return m_musicVolume; }
    int EffectsVolume() const { return m_effectsVolume; }
    void SetEffectsVolume(int volume) { m_effectsVolume = volume; }

    bool operator==(const Settings&) const = default;

    // The settings in use by the game.
    static Settings& Current();
    static std::filesystem::path SettingsPath();

    // Reads the file into Current(): the defaults when there is none, or (with one log line) when
    // it is not a settings file of the game's shape. When less motion comes from what the system
    // asks, one line says so ("Less motion as the system asks: on" or "... off").
    static void Load();
    // Writes Current() (a temporary file renamed over the old one); false after a log line.
    static bool Save();
    // Gives the current settings to the game: the language and the size to the texts, then OnApply.
    static void Apply();
    // Raised by Apply with the settings in use.
    static engine::UIEvent<const Settings&>& OnApply();
    // Raised when a volume changes, with the settings in use.
    static engine::UIEvent<const Settings&>& OnVolumeChange();

    // Each change applies and saves at once.
    static void ChangeSound(bool on);
    static void ChangeLanguage(const std::string& language);
    static void ChangeColourBlindSymbols(bool on);
    // The window went fullscreen or back (the player's key, or the desktop): the choice is
    // saved, also when it is the state the game started in by itself.
    static void ChangeFullscreen(bool on);
    // The boost hint was shown (or not yet): only saved.
    static void ChangeBoostHintShown(bool shown);
    // The potion's hint was shown: only saved.
    static void ChangePotionHintShown(bool shown);
    // A volume slider moved (held within 0..100): OnVolumeChange at once (not a whole Apply: a
    // drag moves it many times a second); saved when `save` (a slider saves when the finger
    // lets go, not at every step of a drag).
    static void ChangeMusicVolume(int volume, bool save = true);
    static void ChangeEffectsVolume(int volume, bool save = true);
    static void ChangeRelaxedPace(bool on);
    static void ChangeLessMotion(bool on);
    static void ChangeLargerText(bool on);
    static void ChangeVibration(bool on);
    // A relaxed run of `level` ended with `score`: kept and saved when it beats the relaxed best of
    // that level; true when it did.
    static bool KeepRelaxedResult(int level, int score, int stars);

    // What the system asks for motion (true: reduce it), read by the platform before Load; nullopt
    // when it says nothing. It is what less motion is while the settings file does not hold it.
    static void SetSystemPrefersLessMotion(std::optional<bool> prefers);

    // The file's text, and its reader: nullopt unless `text` is an object of the written members,
    // each with its type, the first three always there, no other member, a known language and
    // volumes that are whole numbers within 0..100, and relaxed results (both lists or neither) of
    // one entry per level, scores of at least 0 and stars within 0..3. A missing "lessMotion" reads
    // as the system's preference.
    std::string ToJson() const;
    // `holdsLessMotion`, when given, says whether the text held "lessMotion".
    static std::optional<Settings> Parse(const std::string& text, bool* holdsLessMotion = nullptr);
    static bool KnownLanguage(const std::string& code);

  private:
    bool m_soundOn = true;
    std::string m_language;
    bool m_colourBlindSymbols = true;
    bool m_fullscreen = false;
    bool m_fullscreenChosen = false;
    bool m_boostHintShown = false;
    bool m_potionHintShown = false;
    int m_musicVolume = MAX_VOLUME;
    int m_effectsVolume = MAX_VOLUME;
    bool m_relaxedPace = false;
    bool m_lessMotion = false;
    bool m_largerText = false;
    bool m_vibration = true;
    User::LevelArray m_relaxedScores{};
    User::LevelArray m_relaxedStars{};
};

}  // namespace game
