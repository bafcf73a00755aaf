/*
 * Splits marked-up text into lines of styled runs in one pass. ParseRichText keeps a stack of
 * sizes, a stack of colours and a bold depth, derives the current style from them and hands each
 * stretch of characters to Builder, which groups them into runs and lines. Since each kind of tag
 * is tracked apart, different kinds may close in any order.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole string must be a number from above 0 up to 2000: "60px" fails because parsing stops at
// the p. On failure out is left alone.
bool ParseSize(std::string_view s, float& out) {
    if (s.empty()) return false;
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (!std::isfinite(v) || v <= 0 || v > 2000) return false;
    out = v;
    return true;
}

// The length test keeps a lone quote from counting as both its opening and closing mark.
std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// A line is open from construction on, so Append and Break can use the last one unchecked, and
// empty text still yields one line. Finish moves the lines out and must be the last call.
class Builder {
  public:
    explicit Builder(const TextStyle& base) {
        m_lines.emplace_back();
        m_lines.back().emptySize = base.size;
    }
    void Append(std::string_view chars, const TextStyle& style) {
        auto& runs = m_lines.back().runs;
        if (runs.empty() || !(runs.back().style == style)) runs.push_back({std::string(), style});
        runs.back().text.append(chars);
    }
    void Break(const TextStyle& current) {
        m_lines.back().emptySize = LineSize(m_lines.back(), current);
        m_lines.emplace_back();
        m_lines.back().emptySize = current.size;
    }
    std::vector<TextLine> Finish(const TextStyle& current) {
        m_lines.back().emptySize = LineSize(m_lines.back(), current);
        return std::move(m_lines);
    }

  private:
    // A line without runs takes the size in effect at its end, so a line holding only an opening
    // size tag of 60 is 60 high. A line with runs keeps the size it began with.
    static float LineSize(const TextLine& l, const TextStyle& current) {
        return l.runs.empty() ? current.size : l.emptySize;
    }
    std::vector<TextLine> m_lines;
};

}  // namespace

bool ParseHexColor(std::string_view s, Color& out) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    int bytes[4] = {0, 0, 0, 255};
    // Each step reads the two digits after i: "#FF8000" gives 255, 128, 0, and alpha stays at its
    // preset 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = hi * 16 + lo;
    }
    out = Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

std::vector<TextLine> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    Builder b(base);
    std::vector<float> sizes;
    std::vector<Color> colors;
    int boldDepth = 0;
    auto current = [&] {
        TextStyle s = base;
        if (!sizes.empty()) s.size = sizes.back();
        if (!colors.empty()) s.color = colors.back();
        if (boldDepth > 0) s.bold = true;
        return s;
    };

    // Tries the tag whose '<' is at i; true (and i past the '>') when it is one we know.
    auto tryTag = [&](size_t& i) {
        size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) return false;
        std::string_view tag = text.substr(i + 1, close - i - 1);
        // An inner '<' makes the outer one literal and leaves the later one its own try: in "1 <
        // <b>2" the bold tag still works.
        if (tag.find('<') != std::string_view::npos) return false;
        bool ok = false;
        if (tag == "b") {
            ++boldDepth;
            ok = true;
        } else if (tag == "/b") {
            // With nothing open, ok stays false and the caller shows the tag as text.
            if (boldDepth > 0) --boldDepth, ok = true;
        } else if (tag == "/size") {
            if (!sizes.empty()) sizes.pop_back(), ok = true;
        } else if (tag == "/color") {
            if (!colors.empty()) colors.pop_back(), ok = true;
        } else if (tag.starts_with("size=")) {
            float v;
            if (ParseSize(Unquote(tag.substr(5)), v)) sizes.push_back(v), ok = true;
        } else if (tag.starts_with("color=")) {
            Color c;
            if (ParseHexColor(Unquote(tag.substr(6)), c)) colors.push_back(c), ok = true;
        }
        if (ok) i = close + 1;
        return ok;
    };

    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        // Only a '\r' directly before '\n' is dropped; a lone one is kept as a character.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (ch == '\n') {
            b.Break(current());
            ++i;
            continue;
        }
        if (rich && ch == '<' && tryTag(i)) continue;
        // A stretch of ordinary characters up to the next break or possible tag.
        size_t end = i + 1;
        // The scan begins one past i, so a refused '<' is taken as text and the loop moves on.
        while (end < text.size() && text[end] != '\n' && text[end] != '\r' && !(rich && text[end] == '<'))
            ++end;
        b.Append(text.substr(i, end - i), current());
        i = end;
    }
    return b.Finish(current());
}

std::string PlainText(const std::vector<TextLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        for (const auto& r : lines[i].runs) out += r.text;
    }
    return out;
}

}  // namespace engine
