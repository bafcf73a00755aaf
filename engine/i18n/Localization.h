#pragma once
// Translated texts of term keys, read from resources/Localization/<lang>.json (one JSON object of
// key -> text). The language comes from the system's preferred locales unless one is given; a
// language without a translation file, and a key its file lacks, fall back to English. A key that
// no file has shows as the key itself and is logged once.
//
// Numbers are formatted with the language's group and decimal separators.
#include <string>

namespace engine {

class Localization {
  public:
    static constexpr const char* FALLBACK = "en";

    // Loads `lang` (a language code such as "de" or "de-DE"; empty: the first of the system's
    // preferred locales that has a translation file).
    static void Init(std::string lang = "");
    // The translated text of `key`.
    static std::string Get(const std::string& key);
    // The language in use (a file of that name exists, or it is "en").
    static const std::string& Language();
    // Switches to `lang` (as Init with a language).
    static void SetLanguage(const std::string& lang);

    // 1234567 -> "1,234,567" (en), "1.234.567" (de, es), "1 234 567" with a narrow no-break
    // space (fr).
    static std::string FormatNumber(long long value);
    // Fixed `decimals` (0..9) after the decimal separator, thousands grouped.
    static std::string FormatDecimal(double value, int decimals);
    static std::string GroupSeparator();
    static std::string DecimalSeparator();

    // The language code in a locale name ("de_DE.UTF-8", "pt-BR" -> "de", "pt"), lower case;
    // empty when it is not 2 or 3 letters (such names never reach a file path).
    static std::string LanguageCode(const std::string& locale);
};

}  // namespace engine
