#pragma once
// Rich-text markup for text fields:
//   <size=N>...</size>              size in canvas units (N a positive number)
//   <color=#RRGGBB>...</color>      also #RRGGBBAA; hex digits in either case
//   <b>...</b>                      bold
//   a newline character             line break ("\r\n" counts as one)
// Tags nest. An opening tag that is never closed applies to the end of the text (a popup
// "<size=60>+1000" is all at size 60). Anything that is not one of these tags exactly -- an
// unknown tag, a bad number or colour, a '<' without '>', or a closing tag with nothing open to
// close -- is shown as the characters it is made of.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8, no newlines
    TextStyle style;
};

struct TextLine {
    std::vector<TextRun> runs;  // neighbouring runs always differ in style
    float emptySize = 32;       // size in effect on this line (its height when it has no runs)
};

// Splits `text` into lines of styled runs. With `rich` false every character is literal.
std::vector<TextLine> ParseRichText(std::string_view text, const TextStyle& base, bool rich = true);

// Parses "#RRGGBB" or "#RRGGBBAA"; false when malformed.
bool ParseHexColor(std::string_view s, Color& out);

// The plain characters of the lines, newline-joined (what a reader sees).
std::string PlainText(const std::vector<TextLine>& lines);

}  // namespace engine
