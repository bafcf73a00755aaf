#include "game/model/Settings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"
#include "game/model/SavedGame.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* KEY_SOUND = "sound";
constexpr const char* KEY_LANGUAGE = "language";
constexpr const char* KEY_SYMBOLS = "colourBlindSymbols";
constexpr const char* KEY_FULLSCREEN = "fullscreen";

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
    return j.dump(2) + "\n";
}

std::optional<Settings> Settings::Parse(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // Files of the version before the fullscreen setting have the first three members only.
    if (j.is_discarded() || !j.is_object() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
    const auto sound = j.find(KEY_SOUND);
    const auto language = j.find(KEY_LANGUAGE);
    const auto symbols = j.find(KEY_SYMBOLS);
    const auto fullscreen = j.find(KEY_FULLSCREEN);
    if (sound == j.end() || language == j.end() || symbols == j.end()) return std::nullopt;
    if (!sound->is_boolean() || !language->is_string() || !symbols->is_boolean()) return std::nullopt;
    if (j.size() == 4 && (fullscreen == j.end() || !fullscreen->is_boolean())) return std::nullopt;
    const std::string code = language->get<std::string>();
    if (!code.empty() && !KnownLanguage(code)) return std::nullopt;
    Settings s;
    s.m_soundOn = sound->get<bool>();
    s.m_language = code;
    s.m_colourBlindSymbols = symbols->get<bool>();
    s.m_fullscreen = j.size() == 4 && fullscreen->get<bool>();
    return s;
}

void Settings::Load() {
    Current() = Settings{};
    const fs::path path = SettingsPath();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return;  // first run: the defaults, nothing to say
    if (!fs::is_regular_file(status)) return Unusable(path.string() + " is not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > MAX_FILE_SIZE) return Unusable(path.string() + " is too large");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return Unusable("cannot read " + path.string());
    const std::optional<Settings> read = Parse(text.str());
    if (!read) return Unusable(path.string() + " is not a settings file");
    Current() = *read;
}

bool Settings::Save() {
    const fs::path path = SettingsPath();
    fs::path temp = path;
    temp += ".tmp";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Current().ToJson();
        out.flush();
        if (!out) {
            engine::Log("Settings not saved: cannot write " + temp.string());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        engine::Log("Settings not saved: cannot replace " + path.string() + ": " + ec.message());
        fs::remove(temp, ec);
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

void Settings::ChangeFullscreen(bool on) {
    if (Current().m_fullscreen == on) return;
    Current().m_fullscreen = on;
    Save();
}
