#include "game/model/Settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "game/model/SavedGame.h"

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

void Unusable(const std::string& why) {
    engine::Log("Settings not used (" + why + "), defaults instead");
}

}  // namespace

Settings& Settings::Current() {
    static Settings current;
    return current;
}

fs::path Settings::SettingsPath() {
    return SavedGame::DataFolder() / FILE_NAME;
}

bool Settings::KnownLanguage(const std::string& code) {
    return std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
}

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
    return j.dump(2) + "\n";
}

std::optional<Settings> Settings::Parse(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // Every member the game writes, each a true or false but the language; the later ones may be
    // missing (files of earlier versions), the first three never; nothing else may be there.
    const auto sound = j.find(KEY_SOUND);
    const auto language = j.find(KEY_LANGUAGE);
    const auto symbols = j.find(KEY_SYMBOLS);
    if (sound == j.end() || language == j.end() || symbols == j.end()) return std::nullopt;
    if (!sound->is_boolean() || !language->is_string() || !symbols->is_boolean()) return std::nullopt;
    size_t known = 3;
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
        const auto v = it->get<long long>();
        if (v < 0 || v > MAX_VOLUME) return false;
        out = static_cast<int>(v);
        return true;
    };
    Settings s;
    if (!optionalFlag(KEY_FULLSCREEN, s.m_fullscreen) || !optionalFlag(KEY_BOOST_HINT, s.m_boostHintShown) ||
        !optionalFlag(KEY_POTION_HINT, s.m_potionHintShown))
        return std::nullopt;
    if (!optionalVolume(KEY_MUSIC_VOLUME, s.m_musicVolume) ||
        !optionalVolume(KEY_EFFECTS_VOLUME, s.m_effectsVolume))
        return std::nullopt;
    if (j.size() != known) return std::nullopt;
    const std::string code = language->get<std::string>();
    if (!code.empty() && !KnownLanguage(code)) return std::nullopt;
    s.m_soundOn = sound->get<bool>();
    s.m_language = code;
    s.m_colourBlindSymbols = symbols->get<bool>();
    return s;
}

void Settings::Load() {
    Current() = Settings{};
    if (SavedGame::DataFolder().empty()) return;  // no data folder: the defaults
    const fs::path path = SettingsPath();
    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read = engine::Files::ReadRegularFile(path, MAX_FILE_SIZE);
    if (read.status == Status::Missing) return;  // first run: the defaults, nothing to say
    if (read.status == Status::NotAFile) return Unusable(path.string() + " is not a file");
    if (read.status == Status::TooLarge) return Unusable(path.string() + " is too large");
    if (!read.Ok()) return Unusable("cannot read " + path.string());
    const std::optional<Settings> parsed = Parse(read.data);
    if (!parsed) return Unusable(path.string() + " is not a settings file");
    Current() = *parsed;
}

bool Settings::Save() {
    // A game that may not write in the data folder (another game holds it) keeps its settings
    // for this run only.
    if (!SavedGame::CanWriteDataFolder()) return false;
    const fs::path path = SettingsPath();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!engine::Files::ReplaceFile(path, Current().ToJson(), error)) {
        engine::Log("Settings not saved: " + error);
        return false;
    }
    return true;
}

void Settings::Apply() {
    const Settings& s = Current();
    if (s.m_language != engine::Localization::Language() || s.m_language.empty())
        engine::Localization::Init(s.m_language);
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
    if (Current().m_potionHintShown == shown) return;
    Current().m_potionHintShown = shown;
    Save();
}

void Settings::ChangeFullscreen(bool on) {
    if (Current().m_fullscreen == on) return;
    Current().m_fullscreen = on;
    Save();
}

void Settings::ChangeBoostHintShown(bool shown) {
    if (Current().m_boostHintShown == shown) return;
    Current().m_boostHintShown = shown;
    Save();
}

engine::UIEvent<const Settings&>& Settings::OnVolumeChange() {
    static engine::UIEvent<const Settings&> listeners;
    return listeners;
}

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
