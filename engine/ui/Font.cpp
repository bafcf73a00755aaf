#include "engine/ui/Font.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// A page has no fontconfig: the web build puts the two faces at fixed paths in its data.
std::string LookUp(bool bold) {
    return bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
}
#else

struct Match {
    std::string file, family;
};

bool g_fontconfigStarted = false;

std::optional<Match> FontconfigMatch(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    g_fontconfigStarted = true;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return std::nullopt;
    std::optional<Match> out;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        out = Match{reinterpret_cast<const char*>(file), ""};
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            out->family = reinterpret_cast<const char*>(family);
    }
    FcPatternDestroy(match);
    return out;
}

std::string LookUp(bool bold) {
    std::string style = bold ? ":bold" : "";
    std::string wanted = std::string(Fonts::FAMILY) + style;
    auto m = FontconfigMatch(wanted);
    std::error_code ec;
    if (m && m->family == Fonts::FAMILY && std::filesystem::exists(m->file, ec)) return m->file;
    auto fb = FontconfigMatch("sans-serif" + style);
    if (fb && std::filesystem::exists(fb->file, ec)) {
        Logf("Font {} not found, using {} ({})", wanted, fb->family, fb->file);
        return fb->file;
    }
    throw FontError("No font for '" + wanted +
                    "' and no sans-serif fallback found through fontconfig (install fonts-dejavu-core)");
}
#endif

// The whole file through the safe reader (a folder, a pipe or a device named as the font is
// refused at once), or nothing with the reason in `error`.
std::vector<uint8_t> ReadFile(const std::string& path, std::string& error) {
    const Files::ReadResult read = Files::ReadRegularFile(path, Assets::MAX_FONT_SIZE);
    if (!read.Ok()) {
        error = read.status == Files::ReadResult::Status::Unreadable ? read.error : "it " + read.error;
        return {};
    }
    if (read.data.empty()) error = "it is empty";
    return {read.data.begin(), read.data.end()};
}

struct State {
    std::optional<std::string> paths[2];
    // Each face's file read once: every size opens from these bytes, and glyphs load from memory
    // rather than through a seek and a read of the file each.
    std::vector<uint8_t> bytes[2];
    struct OpenFont {
        TTF_Font* font;
        unsigned long long lastUse;
    };
    std::map<std::tuple<bool, int, int>, OpenFont> open;
    unsigned long long uses = 0;
    size_t made = 0;  // fonts opened or set to a new size
    std::map<std::tuple<bool, int, std::string>, float, std::less<>> widths;
    std::map<std::pair<bool, int>, Fonts::Metrics> metrics;
    // At exit the open fonts are closed and SDL_ttf shut down, so nothing of theirs is left behind.
    ~State() {
        for (auto& [k, f] : open) TTF_CloseFont(f.font);
        if (!open.empty() && TTF_WasInit()) TTF_Quit();
#ifndef __EMSCRIPTEN__
        if (g_fontconfigStarted) FcFini();
#endif
    }
};

State& S() {
    static State s;
    return s;
}

}  // namespace

const std::string& Fonts::FilePath(bool bold) {
    auto& p = S().paths[bold ? 1 : 0];
    if (!p) p = LookUp(bold);
    return *p;
}

namespace {

// A font opened afresh from the face's bytes.
TTF_Font* Open(bool bold, int px, int outlinePx) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw FontError(std::string("SDL_ttf failed to start: ") + TTF_GetError());
    const std::string& path = Fonts::FilePath(bold);
    std::vector<uint8_t>& bytes = S().bytes[bold ? 1 : 0];
    std::string unreadable;
    if (bytes.empty()) bytes = ReadFile(path, unreadable);
    if (bytes.empty()) throw FontError("Cannot open font " + path + ": " + unreadable);
    TTF_Font* f = nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw) f = TTF_OpenFontRW(rw, 1, px);
    if (!f) throw FontError("Cannot open font " + path + ": " + TTF_GetError());
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

}  // namespace

TTF_Font* Fonts::Get(bool bold, int px, int outlinePx) {
    px = std::max(1, px);
    outlinePx = std::max(0, outlinePx);
    auto key = std::make_tuple(bold, px, outlinePx);
    State& st = S();
    auto& open = st.open;
    if (auto it = open.find(key); it != open.end()) {
        it->second.lastUse = ++st.uses;
        return it->second.font;
    }
    // Text that grows or shrinks (popups) and text fitted to its box ask for a new pixel size
    // nearly every time: the cache keeps the fonts used last. When it is full, the font of the
    // same face used longest ago is set to the new size rather than closed and another opened:
    // the face stays loaded with what FreeType and the shaper worked out for it (the hinter's
    // analysis of the whole face, the shaping plan), which costs far more than the glyphs of one
    // size. A text asks for at most a few fonts while it is laid out, far fewer than the cache
    // holds, so a font handed out for the text being laid out is never the one taken.
    TTF_Font* f = nullptr;
    if (open.size() >= MAX_OPEN) {
        auto oldest = open.end(), oldestOfFace = open.end();
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (oldest == open.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
            if (std::get<0>(it->first) == bold &&
                (oldestOfFace == open.end() || it->second.lastUse < oldestOfFace->second.lastUse))
                oldestOfFace = it;
        }
        if (oldestOfFace != open.end()) {
            f = oldestOfFace->second.font;
            open.erase(oldestOfFace);
            // The same steps as a font opened afresh: the size (which sets the metrics and
            // forgets the glyphs), then the outline (which sets them again with it).
            if (TTF_SetFontSize(f, px) == 0) {
                TTF_SetFontOutline(f, outlinePx);
            } else {
                TTF_CloseFont(f);
                f = nullptr;
            }
        } else {
            TTF_CloseFont(oldest->second.font);
            open.erase(oldest);
        }
    }
    if (!f) f = Open(bold, px, outlinePx);
    ++st.made;
    open.emplace(key, State::OpenFont{f, ++st.uses});
    return f;
}

float Fonts::Width(bool bold, int px, const std::string& s) {
    if (s.empty()) return 0;
    px = std::max(1, px);
    auto& widths = S().widths;
    if (auto it = widths.find(std::make_tuple(bold, px, std::cref(s))); it != widths.end()) return it->second;
    int w = 0, h = 0;
    const float width = TTF_SizeUTF8(Get(bold, px), s.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
    if (widths.size() >= MAX_WIDTHS) widths.clear();
    widths.emplace(std::make_tuple(bold, px, s), width);
    return width;
}

Fonts::Metrics Fonts::VerticalMetrics(bool bold, int px) {
    px = std::max(1, px);
    auto& metrics = S().metrics;
    if (auto it = metrics.find({bold, px}); it != metrics.end()) return it->second;
    TTF_Font* f = Get(bold, px);
    const Metrics m{TTF_FontAscent(f), TTF_FontLineSkip(f)};
    if (metrics.size() >= MAX_WIDTHS) metrics.clear();
    metrics.emplace(std::make_pair(bold, px), m);
    return m;
}

size_t Fonts::MadeCount() {
    return S().made;
}

size_t Fonts::OpenCount() {
    return S().open.size();
}

void Fonts::Clear() {
    auto& s = S();
    for (auto& [k, f] : s.open) TTF_CloseFont(f.font);
    s.open.clear();
    s.widths.clear();
    s.metrics.clear();
    s.paths[0].reset();
    s.paths[1].reset();
    s.bytes[0] = {};
    s.bytes[1] = {};
}

}  // namespace engine
