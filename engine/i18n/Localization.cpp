/*
 * Looks up translated texts and formats numbers from one process-wide state holding two tables,
 * the chosen language's and English. Init fills both; Get searches the chosen table, then English,
 * then gives back the key itself. Get and Language run Init on first use, and the number
 * formatting reaches it through Language, so no explicit start-up call is needed. Nothing here
 * takes a lock.
 */
#include "engine/i18n/Localization.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Table = std::map<std::string, std::string>;

struct State {
    bool loaded = false;
    std::string language = Localization::FALLBACK;
    Table current, fallback;
    std::set<std::string> reportedMissing;
    std::set<std::string> reportedFiles;  // the files already said to be unusable (once each)
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
State& S() {
    static State s;
    return s;
}

// Reads Localization/<code>.json; false when there is no such file or it is not an object of
// strings (then a line says why).
bool LoadTable(const std::string& code, Table& out) {
    // Emptied before anything can fail, so a false return leaves no texts of an earlier language
    // behind.
    out.clear();
    std::string why;
    auto text = Assets::TryLoadText("Localization/" + code + ".json", &why);
    if (!text) {
        // No such language is quiet (the caller falls back); one that is there but cannot be
        // read says so.
        if (!why.empty() && S().reportedFiles.insert(code).second)
            Logf("Localization file {}.json cannot be read ({}): it is not used", code, why);
        return false;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (S().reportedFiles.insert(code).second)
            Logf("Localization file {}.json is not a JSON object", code);
        return false;
    }
    // Values that are not strings are skipped, so such a key counts as missing and Get goes on to
    // the English table.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_string()) out[it.key()] = it->get<std::string>();
    return true;
}

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The array ends with an entry whose language is null. Names that give no valid code are
        // added as empty strings, which Init skips.
        for (SDL_Locale* l = locales; l->language; ++l)
            out.push_back(Localization::LanguageCode(l->language));
        SDL_free(locales);
    }
    return out;
}

// Strings rather than single characters, because the French group separator takes several bytes in
// UTF-8.
struct Separators {
    const char* group;
    const char* decimal;
};

Separators SeparatorsOf(const std::string& lang) {
    if (lang == "de" || lang == "es" || lang == "it" || lang == "pt" || lang == "nl") return {".", ","};
    if (lang == "fr") return {"\u202F", ","};
    return {",", "."};
}

std::string Group(const std::string& digits, const char* sep) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts from the right: with 7 digits a separator goes before index 1 and index 4, giving
        // 1,234,567. The i > 0 test keeps 123456 from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string Localization::LanguageCode(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "";
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return code.size() == 2 || code.size() == 3 ? code : "";
}

void Localization::Init(std::string lang) {
    State& s = S();
    s.loaded = true;
    s.reportedMissing.clear();
    LoadTable(FALLBACK, s.fallback);
    std::vector<std::string> wanted;
    if (!lang.empty())
        wanted.push_back(LanguageCode(lang));
    else
        wanted = PreferredLanguages();
    for (const std::string& code : wanted) {
        if (code.empty()) continue;
        // English ends the search: with preferences en, de the German file is not tried.
        if (code == FALLBACK) break;
        if (LoadTable(code, s.current)) {
            s.language = code;
            return;
        }
    }
    s.language = FALLBACK;
    // Also replaces the previous language's table, which is still there when the loop stopped at
    // English.
    s.current = s.fallback;
}

void Localization::SetLanguage(const std::string& lang) {
    // Init would take an empty name as a request for the system's preferred locales.
    Init(lang.empty() ? std::string(FALLBACK) : lang);
}

const std::string& Localization::Language() {
    if (!S().loaded) Init();
    return S().language;
}

std::string Localization::Get(const std::string& key) {
    State& s = S();
    if (!s.loaded) Init();
    if (auto it = s.current.find(key); it != s.current.end()) return it->second;
    if (auto it = s.fallback.find(key); it != s.fallback.end()) return it->second;
    if (s.reportedMissing.insert(key).second) Logf("Localization: no text for term \"{}\"", key);
    return key;
}

std::string Localization::GroupSeparator() {
    return SeparatorsOf(Language()).group;
}

std::string Localization::DecimalSeparator() {
    return SeparatorsOf(Language()).decimal;
}

std::string Localization::FormatNumber(long long value) {
    const bool negative = value < 0;
    // Through unsigned so the smallest long long has a magnitude too.
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string body = Group(std::to_string(magnitude), SeparatorsOf(Language()).group);
    return negative ? "-" + body : body;
}

std::string Localization::FormatDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    decimals = std::clamp(decimals, 0, 9);
    // Formatted without its sign, so that Group sees digits only: -1234.5 with 2 decimals becomes
    // 1234.50, and in German -1.234,50.
    std::string s = fmt::format("{:.{}f}", std::fabs(value), decimals);
    const size_t dot = s.find('.');
    const std::string whole = s.substr(0, dot);
    const std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    const Separators sep = SeparatorsOf(Language());
    std::string out = Group(whole, sep.group);
    if (!frac.empty()) out += sep.decimal + frac;
    // No "-0.00": a value that rounds to zero has no sign.
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !zero ? "-" + out : out;
}

}  // namespace engine
