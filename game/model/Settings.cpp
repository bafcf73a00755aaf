/*
 * Keeps the player's preferences in one object for the whole process and stores it as a JSON file
 * in the data folder that SavedGame governs. Load resets that object to defaults, then replaces it
 * with the file's content if Parse accepts the file as a whole. The Change methods edit the object
 * in memory, tell listeners where the change needs it, and then write the file, so a change holds
 * for this run even when it cannot be written. The system's wish for less motion has to be set
 * before Load, because it only serves as the default for a file without that flag.
 */
#include "game/model/Settings.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/Text.h"
#include "game/model/SavedGame.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* KEY_SOUND = "sound";
constexpr const char* KEY_LANGUAGE = "language";
constexpr const char* KEY_SYMBOLS = "colourBlindSymbols";
constexpr const char* KEY_FULLSCREEN = "fullscreen";
constexpr const char* KEY_BOOST_HINT = "boostHintShown";
constexpr const char* KEY_POTION_HINT = "potionHintShown";
constexpr const char* KEY_MUSIC_VOLUME = "musicVolume";
constexpr const char* KEY_EFFECTS_VOLUME = "effectsVolume";
constexpr const char* KEY_FULLSCREEN_CHOSEN = "fullscreenChosen";
constexpr const char* KEY_RELAXED = "relaxedPace";
constexpr const char* KEY_LESS_MOTION = "lessMotion";
constexpr const char* KEY_LARGER_TEXT = "largerText";
constexpr const char* KEY_VIBRATION = "vibration";
constexpr const char* KEY_RELAXED_SCORES = "relaxedScores";
constexpr const char* KEY_RELAXED_STARS = "relaxedStars";

// Empty while no wish of the system is known: less motion then defaults to off, and Load logs
// nothing about it.
std::optional<bool>& SystemLessMotion() {
    static std::optional<bool> prefers;
    return prefers;
}

// The settings are read more than once in a start (before the window, and by the scene): the
// same fault of the same file (`bytes`, when it was read) is said once.
std::string& SaidFault() {
    static std::string said;
    return said;
}
void Unusable(const std::string& why, const std::string& bytes = {}) {
    std::string& said = SaidFault();
    // The hash tells two broken contents of one file apart without keeping the text, so a file
    // edited into another broken state is reported again. A fault found before any content was
    // read hashes an empty string and differs by its reason alone.
    const std::string fault = why + '\n' + std::to_string(std::hash<std::string>{}(bytes));
    if (fault == said) return;
    said = fault;
    engine::Log("Settings not used (" + why + "), defaults instead");
}

}  // namespace

Settings& Settings::Current() {
    static Settings current;
    return current;
}

// Reading and writing go through the folder's descriptor and the bare file name; in this code the
// path only serves the log lines.
fs::path Settings::SettingsPath() {
    return SavedGame::DataFolder() / FILE_NAME;
}

bool Settings::KnownLanguage(const std::string& code) {
    return std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
}

// A key added here must be added to Parse too: Parse refuses a file with a key it does not count,
// so the game would reject its own settings at the next start.
std::string Settings::ToJson() const {
    nlohmann::ordered_json j;
    j[KEY_SOUND] = m_soundOn;
    j[KEY_LANGUAGE] = m_language;
    j[KEY_SYMBOLS] = m_colourBlindSymbols;
    j[KEY_FULLSCREEN] = m_fullscreen;
    j[KEY_BOOST_HINT] = m_boostHintShown;
    j[KEY_POTION_HINT] = m_potionHintShown;
    j[KEY_MUSIC_VOLUME] = m_musicVolume;
    j[KEY_EFFECTS_VOLUME] = m_effectsVolume;
    j[KEY_FULLSCREEN_CHOSEN] = m_fullscreenChosen;
    j[KEY_RELAXED] = m_relaxedPace;
    j[KEY_LESS_MOTION] = m_lessMotion;
    j[KEY_LARGER_TEXT] = m_largerText;
    j[KEY_VIBRATION] = m_vibration;
    // Only a player who has finished a level at the relaxed pace has these.
    if (m_relaxedScores != User::LevelArray{} || m_relaxedStars != User::LevelArray{}) {
        j[KEY_RELAXED_SCORES] = m_relaxedScores;
        j[KEY_RELAXED_STARS] = m_relaxedStars;
    }
    return j.dump(2) + "\n";
}

// All or nothing: values gather in a local Settings, and the first fault drops them all.
std::optional<Settings> Settings::Parse(const std::string& text, bool* holdsLessMotion) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // Every member the game writes, each a true or false but the language; the later ones may be
    // missing (files of earlier versions), the first three never; nothing else may be there.
    const auto sound = j.find(KEY_SOUND);
    const auto language = j.find(KEY_LANGUAGE);
    const auto symbols = j.find(KEY_SYMBOLS);
    if (sound == j.end() || language == j.end() || symbols == j.end()) return std::nullopt;
    if (!sound->is_boolean() || !language->is_string() || !symbols->is_boolean()) return std::nullopt;
    // Counts the recognised keys present in the file, starting with the three required ones;
    // compared with the size of the object further down.
    size_t known = 3;
    // A missing key succeeds and leaves `out` alone, so whatever the caller put there beforehand
    // is the default.
    auto optionalFlag = [&](const char* key, bool& out) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        ++known;
        if (!it->is_boolean()) return false;
        out = it->get<bool>();
        return true;
    };
    // A volume: a whole number within 0..100 (not 50.5, not true, not "80").
    auto optionalVolume = [&](const char* key, int& out) {
        const auto it = j.find(key);
        if (it == j.end()) return true;
        ++known;
        if (!it->is_number_integer()) return false;
        // Read wide and checked before the cast: 4294967346 is refused here, where cutting it to
        // 32 bits first would give a valid 50.
        const auto v = it->get<long long>();
        if (v < 0 || v > MAX_VOLUME) return false;
        out = static_cast<int>(v);
        return true;
    };
    // A list of one whole number per level entry, each within lo..hi.
    auto levelList = [&](const nlohmann::json& list, User::LevelArray& out, long long lo, long long hi) {
        // A list of another length is refused, not padded or cut. On failure `out` may be partly
        // filled, which is harmless only because Parse then drops the whole object.
        if (!list.is_array() || list.size() != out.size()) return false;
        for (size_t i = 0; i < out.size(); ++i) {
            if (!list[i].is_number_integer()) return false;
            const auto v = list[i].get<long long>();
            if (v < lo || v > hi) return false;
            out[i] = static_cast<int>(v);
        }
        return true;
    };
    Settings s;
    const auto relaxedScores = j.find(KEY_RELAXED_SCORES);
    const auto relaxedStars = j.find(KEY_RELAXED_STARS);
    // ToJson writes both lists or neither, so one without the other is no file of this game.
    if ((relaxedScores == j.end()) != (relaxedStars == j.end())) return std::nullopt;
    if (relaxedScores != j.end()) {
        known += 2;
        if (!levelList(*relaxedScores, s.m_relaxedScores, 0, std::numeric_limits<int>::max()) ||
            !levelList(*relaxedStars, s.m_relaxedStars, 0, User::MAX_STARS))
            return std::nullopt;
    }
    // Has to come before the flags are read: the file's own value, when present, then overwrites
    // the system's wish.
    s.m_lessMotion = SystemLessMotion().value_or(false);
    for (auto [key, flag] :
         {std::pair{KEY_FULLSCREEN, &s.m_fullscreen}, std::pair{KEY_BOOST_HINT, &s.m_boostHintShown},
          std::pair{KEY_POTION_HINT, &s.m_potionHintShown}, std::pair{KEY_RELAXED, &s.m_relaxedPace},
          std::pair{KEY_LESS_MOTION, &s.m_lessMotion}, std::pair{KEY_LARGER_TEXT, &s.m_largerText},
          std::pair{KEY_VIBRATION, &s.m_vibration}})
        if (!optionalFlag(key, *flag)) return std::nullopt;
    if (!optionalVolume(KEY_MUSIC_VOLUME, s.m_musicVolume) ||
        !optionalVolume(KEY_EFFECTS_VOLUME, s.m_effectsVolume))
        return std::nullopt;
    // Versions before the choice was written saved a fullscreen only when the player went
    // fullscreen; their windowed "false" was the default as often as a choice.
    s.m_fullscreenChosen = s.m_fullscreen;
    // Needs m_fullscreen already read. A file with "fullscreen" true and no "fullscreenChosen"
    // counts as chosen; one that has the key uses its value.
    if (!optionalFlag(KEY_FULLSCREEN_CHOSEN, s.m_fullscreenChosen)) return std::nullopt;
    // Finds keys nobody asked for: the three required ones plus "vibration" and a stray "foo" give
    // known 4 against a size of 5, and the file is refused.
    if (j.size() != known) return std::nullopt;
    const std::string code = language->get<std::string>();
    if (!code.empty() && !KnownLanguage(code)) return std::nullopt;
    // Set after the last possible refusal, so a refused file leaves the caller's value untouched.
    // Presence counts, not the value: a written false is a choice as well.
    if (holdsLessMotion) *holdsLessMotion = j.contains(KEY_LESS_MOTION);
    s.m_soundOn = sound->get<bool>();
    s.m_language = code;
    s.m_colourBlindSymbols = symbols->get<bool>();
    return s;
}

// Only stores the wish; the current settings take it up at the next Load.
void Settings::SetSystemPrefersLessMotion(std::optional<bool> prefers) {
    SystemLessMotion() = prefers;
}

namespace {

// Reads the file into Current() (see Load); true when it held a choice of less motion.
bool ReadSettingsFile() {
    // Defaults go in first, so that each early return below leaves them in place and nothing from
    // an earlier read survives.
    Settings::Current() = Settings{};
    Settings::Current().SetLessMotion(SystemLessMotion().value_or(false));
    if (SavedGame::DataFolder().empty()) return false;  // no data folder: the defaults
    const fs::path path = Settings::SettingsPath();
    // Reading is possible where writing is not: while another game holds the folder, this still
    // gives its descriptor.
    const SavedGame::ReadFolder in;
    if (in.Fd() < 0) {
        SaidFault().clear();
        return false;  // no folder yet: the defaults
    }
    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read =
        engine::Files::ReadRegularFileAt(in.Fd(), Settings::FILE_NAME, Settings::MAX_FILE_SIZE);
    if (read.status == Status::Missing) {
        SaidFault().clear();
        return false;  // first run: the defaults, nothing to say
    }
    std::string why;
    if (read.status == Status::NotAFile)
        why = path.string() + " is not a file";
    else if (read.status == Status::TooLarge)
        why = path.string() + " is too large";
    else if (!read.Ok())
        why = "cannot read " + path.string() + ": " + read.error;
    if (!why.empty()) {
        Unusable(why);
        return false;
    }
    bool chosen = false;
    const std::optional<Settings> parsed = Settings::Parse(read.data, &chosen);
    if (!parsed) {
        Unusable(path.string() + " is not a settings file", read.data);
        return false;
    }
    Settings::Current() = *parsed;
    SaidFault().clear();
    return chosen;
}

}  // namespace

// Only fills Current(); language, text size and listeners follow when Apply is called.
void Settings::Load() {
    const bool chosen = ReadSettingsFile();
    if (!chosen && SystemLessMotion())
        engine::Log(std::string("Less motion as the system asks: ") + (*SystemLessMotion() ? "on" : "off"));
}

bool Settings::Save() {
    // A game that may not write in the data folder (another game holds it) keeps its settings
    // for this run only.
    if (!SavedGame::CanWriteDataFolder()) return false;
    const SavedGame::WriteFolder out;
    // Can still fail after the check above, when a folder never claimed cannot be opened.
    if (!out) return false;
    std::string error;
    // Synced to the disk except in a scratch folder. No retry is noted on failure: the file is
    // written again when something next calls Save.
    if (!engine::Files::ReplaceFileAt(out.Fd(), FILE_NAME, Current().ToJson(), error, SavedGame::DataFolder(),
                                      nullptr, !SavedGame::IsScratchDataFolder())) {
        engine::Log("Settings not saved: " + error);
        return false;
    }
    return true;
}

void Settings::Apply() {
    const Settings& s = Current();
    // An unchanged language is not initialised again, but an empty code goes to Init on each
    // Apply. This and the text scale come before the listeners, which can then rely on both.
    if (s.m_language != engine::Localization::Language() || s.m_language.empty())
        engine::Localization::Init(s.m_language);
    engine::Text::SetSizeScale(s.TextScale());
    OnApply().Invoke(s);
}

engine::UIEvent<const Settings&>& Settings::OnApply() {
    static engine::UIEvent<const Settings&> listeners;
    return listeners;
}

void Settings::ChangeSound(bool on) {
    Current().m_soundOn = on;
    Apply();
    Save();
}

void Settings::ChangeLanguage(const std::string& language) {
    // An unknown code must not get in: once saved, it would make Parse refuse the whole file.
    if (!language.empty() && !KnownLanguage(language)) return;
    Current().m_language = language;
    Apply();
    Save();
}

void Settings::ChangeColourBlindSymbols(bool on) {
    Current().m_colourBlindSymbols = on;
    Apply();
    Save();
}

void Settings::ChangePotionHintShown(bool shown) {
    // Spares a disk write when nothing changes. Listeners are not told of this flag.
    if (Current().m_potionHintShown == shown) return;
    Current().m_potionHintShown = shown;
    Save();
}

void Settings::ChangeFullscreen(bool on) {
    // A first choice is saved even when it equals the current value: picking windowed while
    // already windowed passes this check as long as nothing was chosen.
    if (Current().m_fullscreenChosen && Current().m_fullscreen == on) return;
    Current().SetFullscreen(on);
    Save();
}

void Settings::ChangeBoostHintShown(bool shown) {
    if (Current().m_boostHintShown == shown) return;
    Current().m_boostHintShown = shown;
    Save();
}

// Separate from OnApply, so that a volume change does not run the language and text size steps of
// Apply.
engine::UIEvent<const Settings&>& Settings::OnVolumeChange() {
    static engine::UIEvent<const Settings&> listeners;
    return listeners;
}

// With `save` false the change is heard but not written, which suits a run of quick changes; the
// caller then has to see to a final save. Clamping (130 becomes 100) keeps the value within what
// Parse accepts.
void Settings::ChangeMusicVolume(int volume, bool save) {
    Current().m_musicVolume = std::clamp(volume, 0, MAX_VOLUME);
    OnVolumeChange().Invoke(Current());
    if (save) Save();
}

void Settings::ChangeEffectsVolume(int volume, bool save) {
    Current().m_effectsVolume = std::clamp(volume, 0, MAX_VOLUME);
    OnVolumeChange().Invoke(Current());
    if (save) Save();
}

void Settings::ChangeRelaxedPace(bool on) {
    Current().m_relaxedPace = on;
    Apply();
    Save();
}

void Settings::ChangeLessMotion(bool on) {
    Current().m_lessMotion = on;
    Apply();
    Save();
}

void Settings::ChangeLargerText(bool on) {
    Current().m_largerText = on;
    Apply();
    Save();
}

// Overwrites without comparing and does not save; KeepRelaxedResult does both. The limits match
// those Parse sets for the lists.
void Settings::SetRelaxedBest(int level, int score, int stars) {
    if (level < 0 || level >= User::NUM_LEVEL_ENTRIES) return;
    m_relaxedScores[static_cast<size_t>(level)] = std::max(0, score);
    m_relaxedStars[static_cast<size_t>(level)] = std::clamp(stars, 0, User::MAX_STARS);
}

bool Settings::KeepRelaxedResult(int level, int score, int stars) {
    if (level < 0 || level >= User::NUM_LEVEL_ENTRIES) return false;
    // The score alone decides, and the stars go with it: after 500 with 3 stars, a result of 600
    // with 2 leaves 600 and 2. An equal score changes nothing, even with more stars.
    if (score <= Current().m_relaxedScores[static_cast<size_t>(level)]) return false;
    Current().SetRelaxedBest(level, score, stars);
    Save();
    return true;
}

void Settings::ChangeVibration(bool on) {
    Current().m_vibration = on;
    Apply();
    Save();
}

}  // namespace game
