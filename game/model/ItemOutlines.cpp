/*
 * Keeps a text table of collider outlines, one line per picture, and feeds it to the engine's
 * outline cache. Text traces the sprites and prints the lines; Apply reads them back through
 * ReadResource and ParseLine and hands over an outline whose recorded geometry and file hash still
 * match. Writer and parser share one field order and number format, so a change to one needs the
 * same change in the other. Apply keeps the parsed table and the sprites it has met between calls,
 * under a mutex. A mismatch or an unreadable file raises no error: that picture just gets no
 * outline here.
 */
#include "game/model/ItemOutlines.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/physics/SpriteOutline.h"
#include "engine/render/Sprite.h"

namespace fs = std::filesystem;

namespace game {
namespace {

// No item picture comes near this; a larger file is not one of ours.
constexpr std::uintmax_t MAX_PICTURE_BYTES = 16 * 1024 * 1024;
constexpr std::uintmax_t MAX_RESOURCE_BYTES = 1024 * 1024;

// Each line starts with '#', which ReadResource skips; a line added without it would be parsed as
// a picture.
const char* const HEADER =
    "# The outlines of the item pictures, for their colliders: traced ahead of time so that a run\n"
    "# need not decode a picture for its outline. One line a picture: its path, the FNV-1a hash\n"
    "# (64 bits) of its file, its width and height, pixels per unit, pivot x and y, the alpha\n"
    "# threshold, the number of vertices, then the vertices (x y in the sprite's units, as\n"
    "# hexadecimal floats). A picture whose file has another hash is traced when first needed.\n"
    "# Written by ItemOutlinesTest (SORTLINE_WRITE_ITEM_OUTLINES=PATH), which also checks it.\n";

// What a line holds besides the path: the conditions the outline was traced under, which Apply
// compares, and the outline itself.
struct Kept {
    uint64_t hash = 0;
    int w = 0, h = 0;
    float ppu = 0, pivotX = 0, pivotY = 0;
    int threshold = 0;
    std::vector<engine::Vec2> outline;
};

// "%a" writes the exact binary value, so strtof returns the same float and Apply can compare with
// !=. For example, 100 can print as 0x1.9p+6, which is 1.5625 times 64.
std::string HexFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// One line of the resource; false when it is not a whole, well-formed line.
bool ParseLine(const std::string& line, std::string& path, Kept& k) {
    // Fields are split at white space, so a picture's path must not contain any.
    std::istringstream in(line);
    std::string hash, ppu, px, py;
    size_t n = 0;
    if (!(in >> path >> hash >> k.w >> k.h >> ppu >> px >> py >> k.threshold >> n)) return false;
    // The count is bounded before the loop trusts it, and the hash must have the 16 digits that
    // Text pads it to.
    if (n > engine::outline::MAX_VERTICES || hash.size() != 16 || k.threshold < 0 || k.threshold > 255)
        return false;
    char* end = nullptr;
    k.hash = std::strtoull(hash.c_str(), &end, 16);
    if (*end != '\0') return false;
    // Numbers are taken as words and given to strtof because stream extraction does not reliably
    // read hexadecimal floats. A word with trailing characters is refused.
    auto number = [](const std::string& s, float& out) {
        char* e = nullptr;
        out = std::strtof(s.c_str(), &e);
        return e != s.c_str() && *e == '\0';
    };
    if (!number(ppu, k.ppu) || !number(px, k.pivotX) || !number(py, k.pivotY)) return false;
    for (size_t i = 0; i < n; ++i) {
        std::string x, y;
        engine::Vec2 v;
        if (!(in >> x >> y) || !number(x, v.x) || !number(y, v.y)) return false;
        k.outline.push_back(v);
    }
    // A leftover word means the count and the vertices disagree: with n = 2, four numbers belong
    // here and a fifth refuses the line.
    std::string extra;
    return !(in >> extra);
}

// An unreadable resource gives an empty table. A malformed line is dropped alone, and of two lines
// for one path the later wins.
std::map<std::string, Kept> ReadResource() {
    std::map<std::string, Kept> kept;
    const engine::Files::ReadResult read =
        engine::Files::ReadRegularFile(engine::Assets::PathOf(ItemOutlines::RESOURCE), MAX_RESOURCE_BYTES);
    if (!read.Ok()) return kept;
    std::istringstream in(read.data);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::string path;
        Kept k;
        if (ParseLine(line, path, k)) kept[path] = std::move(k);
    }
    return kept;
}

// A line records the image's size but no region, so a sprite cut from part of an image could not
// be told from the full one.
bool WholePicture(const engine::Sprite& s) {
    return s.image && s.region.x == 0 && s.region.y == 0 &&
           s.region.w == static_cast<float>(s.image->Width()) &&
           s.region.h == static_cast<float>(s.image->Height());
}

}  // namespace

namespace ItemOutlines {

// The multiplication is meant to wrap at 64 bits. Altering the constants or the order of the two
// steps would make the kept hashes stop matching.
uint64_t FileHash(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Text(const std::vector<Picture>& pictures) {
    std::string text = HEADER;
    for (const auto& [path, sprite] : pictures) {
        if (!sprite || !WholePicture(*sprite)) continue;
        const engine::Files::ReadResult read =
            engine::Files::ReadRegularFile(engine::Assets::PathOf(path), MAX_PICTURE_BYTES);
        if (!read.Ok()) continue;
        const uint8_t threshold = engine::outline::DEFAULT_ALPHA_THRESHOLD;
        // The threshold used here goes into the line too, so that Apply can store the outline
        // under the same one.
        const std::vector<engine::Vec2> outline = engine::outline::SpriteOutline(*sprite, threshold);
        text += fmt::format("{} {:016x} {} {} {} {} {} {} {}", path, FileHash(read.data),
                            sprite->image->Width(), sprite->image->Height(), HexFloat(sprite->pixelsPerUnit),
                            HexFloat(sprite->pivot.x), HexFloat(sprite->pivot.y), threshold, outline.size());
        for (const engine::Vec2& v : outline) text += fmt::format(" {} {}", HexFloat(v.x), HexFloat(v.y));
        text += "\n";
    }
    return text;
}

int Apply(const std::vector<Picture>& pictures) {
    // Sprites are kept by the engine for the life of the program: each is looked at once.
    static std::mutex mutex;
    static std::set<const engine::Sprite*> seen;
    static std::map<std::string, Kept> kept;
    static fs::path readFrom;  // the resource read, under the resource root of the time
    std::lock_guard lock(mutex);
    int given = 0;
    for (const auto& [path, sprite] : pictures) {
        // A sprite is marked as seen before any test, so one that fails a test below is not tried
        // again by a later call.
        if (!sprite || !seen.insert(sprite.get()).second) continue;
        // readFrom starts empty, so the first new sprite loads the table; after that it is
        // reloaded only when the resource path resolves elsewhere.
        if (const fs::path resource = engine::Assets::PathOf(RESOURCE); resource != readFrom) {
            kept = ReadResource();
            readFrom = resource;
        }
        const auto it = kept.find(path);
        if (it == kept.end()) continue;
        const Kept& k = it->second;
        // The comparisons in memory come first, so a picture with other geometry costs no file
        // read or hashing.
        if (!WholePicture(*sprite) || sprite->image->Width() != k.w || sprite->image->Height() != k.h ||
            sprite->pixelsPerUnit != k.ppu || sprite->pivot.x != k.pivotX || sprite->pivot.y != k.pivotY)
            continue;
        const engine::Files::ReadResult file =
            engine::Files::ReadRegularFile(engine::Assets::PathOf(path), MAX_PICTURE_BYTES);
        if (!file.Ok() || FileHash(file.data) != k.hash) continue;
        engine::outline::RememberSpriteOutline(*sprite, static_cast<uint8_t>(k.threshold), k.outline);
        // Counts this call alone: a second call with the same sprites returns 0.
        ++given;
    }
    return given;
}

}  // namespace ItemOutlines
}  // namespace game
