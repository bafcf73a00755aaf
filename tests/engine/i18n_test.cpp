// Translations: language choice from a code or the system's locales, English fallback, missing
// keys, the shipped translation files and number separators.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/i18n/Localization.h"

using namespace engine;

namespace {

// The chosen language and the SDL hint both outlive a single test, so TearDown puts both back. It
// runs even when an ASSERT ends a test early, so the next test doesn't start in a leftover
// language.
class LocalizationTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, "");
        Localization::Init("en");
    }
};

TEST_F(LocalizationTest, LanguageFromCodeOrSystemLocalesWithEnglishFallback) {
    struct Case {
        const char* given;   // passed to Init ("" = from the system)
        const char* system;  // the system's preferred locales
        const char* language;
        const char* level;
    };
    // German and English share the text "Level", so only the language column tells a real "de"
    // from a fall back to English. "ES_es.UTF-8" must come out as "es": letter case, region and
    // encoding don't count.
    const Case cases[] = {
        {"de", "", "de", "Level"},
        {"fr-FR", "", "fr", "Niveau"},
        {"ES_es.UTF-8", "", "es", "Nivel"},
        {"pt", "", "en", "Level"},                // no file: English
        {"../../etc/passwd", "", "en", "Level"},  // never a path
        {"", "fr_CA,de", "fr", "Niveau"},
        {"", "pt_BR,es", "es", "Nivel"},  // the first preferred language that has a file
        {"", "en_GB,de", "en", "Level"},
        {"", "ja", "en", "Level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " / " + c.system);
        // The hint has to be in place before Init, which consults the system's locales when the
        // given code is empty.
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, c.system);
        Localization::Init(c.given);
        EXPECT_EQ(Localization::Language(), c.language);
        EXPECT_EQ(Localization::Get("level"), c.level);
    }
    // The last case left English active, so the Spanish text below can only come from this switch,
    // made without another Init.
    Localization::SetLanguage("es");
    EXPECT_EQ(Localization::Get("howToPlay"), "Cómo se juega");
}

TEST_F(LocalizationTest, EveryLanguageHasEveryEnglishKey) {
    const auto en = nlohmann::json::parse(Assets::LoadText("Localization/en.json"));
    // The loop further down compares the other languages with en.json only, so a key lost from all
    // the files at once would go unnoticed without this list.
    for (const char* key :
         {"swipeToRecycle", "speedIncreased", "level", "howToPlay", "getTheItemToTheBin", "great",
          "swipeTheItemToTheBin", "super", "lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin",
          "dontDragSwipe", "awesome", "letsStartPlaying", "dontTouchTheItem"})
        EXPECT_TRUE(en.contains(key)) << key;
    for (const char* lang : {"de", "es", "fr"}) {
        const auto j = nlohmann::json::parse(Assets::LoadText(std::string("Localization/") + lang + ".json"));
        for (auto it = en.begin(); it != en.end(); ++it) {
            // This must stop the test: operator[] on a const json object is undefined for a key it
            // lacks.
            ASSERT_TRUE(j.contains(it.key())) << lang << " lacks " << it.key();
            EXPECT_TRUE(j[it.key()].is_string() && !j[it.key()].get<std::string>().empty())
                << lang << " " << it.key();
        }
    }
}

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndIsLoggedOnce) {
    Localization::Init("de");
    // Created after Init, so that the total at the end counts only what the lookups log.
    LogCapture log;
    EXPECT_EQ(Localization::Get("noSuchTerm"), "noSuchTerm");
    EXPECT_EQ(Localization::Get("noSuchTerm"), "noSuchTerm");
    EXPECT_EQ(Localization::Get("otherMissing"), "otherMissing");
    EXPECT_EQ(log.Count("Localization: no text for term \"noSuchTerm\""), 1);
    EXPECT_EQ(log.Count("Localization: no text for term \"otherMissing\""), 1);
    EXPECT_EQ(Localization::Get("speedIncreased"), "Tempo erhöht!");
    // Four lookups, two lines: the repeated "noSuchTerm" and the found "speedIncreased" add none.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(LocalizationTest, NumbersUseTheLanguagesSeparators) {
    struct Case {
        const char* lang;
        long long n;
        const char* number;
        double d;
        int decimals;
        const char* decimal;
    };
    const std::string nnbsp = "\u202F";
    const Case cases[] = {
        {"en", 1234567, "1,234,567", 1234.5, 2, "1,234.50"},
        {"en", 999, "999", -0.004, 2, "0.00"},
        {"en", -1000, "-1,000", -1234.567, 1, "-1,234.6"},
        {"en", 0, "0", 12.0, 0, "12"},
        {"de", 1234567, "1.234.567", 1234.5, 2, "1.234,50"},
        {"es", 100000, "100.000", 0.25, 1, "0,2"},  // halves of binary values round as stored
        {"fr", 1234567, "1\u202F234\u202F567", 9876.5, 1, "9\u202F876,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.number);
        Localization::Init(c.lang);
        EXPECT_EQ(Localization::FormatNumber(c.n), c.number);
        EXPECT_EQ(Localization::FormatDecimal(c.d, c.decimals), c.decimal);
    }
    Localization::Init("en");
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so simply negating the number before
    // grouping its digits would overflow.
    EXPECT_EQ(Localization::FormatNumber(LLONG_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Localization::GroupSeparator(), ",");
    EXPECT_EQ(Localization::DecimalSeparator(), ".");
}

}  // namespace
