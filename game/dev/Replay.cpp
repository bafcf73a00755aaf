/*
 * Turns a recorded session into text and back, and feeds its events to the engine's input. Parse
 * takes the text line by line through header, events and end, handing each line to a reader picked
 * from the HEADER or EVENTS table; the readers fill one Replay, which reaches the caller only if
 * the whole text passes. ToText writes the same shape through HeaderText and EventLine, so a
 * change to a line's format must be made on both sides. ReadFile and WriteFile put files around
 * these two, and CurrentBuild makes the stamp that tells whether a recording's levels and pictures
 * are still the same.
 */
#include "game/dev/Replay.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "game/core/ModelManagerTypes.h"
#include "game/dev/StateHash.h"
#include "game/model/SavedGame.h"

namespace game {

namespace {

using Kind = engine::Input::Event::Kind;

// The catalogue's pictures are read whole for the build stamp; none comes near this.
constexpr std::uintmax_t MAX_PICTURE_SIZE = 16u * 1024 * 1024;

// Mixes the upper half into the lower, so all 64 bits count in the 8 digits printed:
// 0x0000000100000002 becomes 3.
uint32_t Fold(uint64_t h) {
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// These words must match the names in EVENTS, since EventLine writes them and ReadEvent looks them
// up there.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Down:
            return "down";
        case Kind::Move:
            return "move";
        case Kind::Up:
            return "up";
        case Kind::KeyUp:
            return "key";
        case Kind::Cancel:
            return "cancel";
    }
    return "?";
}

// Splits one line into fields at single spaces; an empty field (two spaces, a leading or
// trailing space) makes the line malformed, so there is exactly one way to write each line.
bool SplitFields(std::string_view line, std::vector<std::string_view>& out) {
    // The fields are views into the line, not copies, so they hold only as long as the parsed text
    // does. An empty line gives one empty field and is refused, so after a success `out` has at
    // least one field.
    out.clear();
    size_t start = 0;
    while (true) {
        size_t sp = line.find(' ', start);
        std::string_view field =
            line.substr(start, sp == std::string_view::npos ? line.size() - start : sp - start);
        if (field.empty()) return false;
        out.push_back(field);
        if (sp == std::string_view::npos) return true;
        start = sp + 1;
    }
}

// The whole field must be the number: "12x" stops at the x and fails, and a value too large for T
// fails as well. Twenty characters hold the longest 64-bit values, 18446744073709551615 and
// -9223372036854775808.
template <typename T>
bool ParseInt(std::string_view s, T& out) {
    if (s.empty() || s.size() > 20 || s[0] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// from_chars also reads "inf" and "nan"; the isfinite test keeps them out of pointer positions.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty() || s.size() > 32 || s[0] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Takes exactly eight digits with no prefix: "3f800000" is read, while "0x3f8000" stops at the x
// and fails.
bool ParseHex32(std::string_view s, uint32_t& out) {
    if (s.size() != 8) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// The readers of the lines, one for each kind of record: each takes its line (split into fields,
// when its record has fields) into the replay and returns "", or returns why the line is not one.
using Fields = std::vector<std::string_view>;
using LineReader = std::string (*)(std::string_view line, const Fields& f, Replay& r);

std::string ReadMagic(std::string_view line, const Fields&, Replay&) {
    if (line != Replay::MAGIC)
        return fmt::format("not a replay: the first line must be \"{}\"", Replay::MAGIC);
    return {};
}

// Reads the line unsplit, because the build text has spaces of its own. The limit of 200 includes
// the leading "build ", which leaves 194 characters for the text; a size of 6 means there is no
// text at all.
std::string ReadBuild(std::string_view line, const Fields&, Replay& r) {
    // The build is free text of printable characters (it is compared, never interpreted).
    if (line.substr(0, 6) != "build " || line.size() == 6 || line.size() > 200)
        return "expected \"build TEXT\"";
    for (char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return "the build holds a character that is not printable";
    r.build = std::string(line.substr(6));
    return {};
}

std::string ReadSeed(std::string_view, const Fields& f, Replay& r) {
    if (f.size() != 2 || f[0] != "seed" || !ParseInt(f[1], r.seed)) return "expected \"seed N\"";
    return {};
}

std::string ReadSize(std::string_view, const Fields& f, Replay& r) {
    if (f.size() != 2 || f[0] != "size") return "expected \"size WxH\"";
    // Splits at the first x, so "1080x1920" gives 1080 and 1920, while "1080x19x20" fails when the
    // height stops at the second x.
    const size_t x = f[1].find('x');
    if (x == std::string_view::npos || !ParseInt(f[1].substr(0, x), r.width) ||
        !ParseInt(f[1].substr(x + 1), r.height) || r.width < 16 || r.height < 16 || r.width > 8192 ||
        r.height > 8192)
        return "expected \"size WxH\" with sides of 16 to 8192 pixels";
    return {};
}

std::string ReadLevel(std::string_view, const Fields& f, Replay& r) {
    if (f.size() != 2 || f[0] != "level" || !ParseInt(f[1], r.startLevel) || r.startLevel < -1 ||
        r.startLevel > Replay::MAX_LEVEL)
        return fmt::format("expected \"level K\" with K from -1 to {}", Replay::MAX_LEVEL);
    return {};
}

std::string ReadUser(std::string_view, const Fields& f, Replay& r) {
    // The word itself, scores and stars for each level entry, two values for each power-up slot,
    // then coins and potion. The check on N below is what keeps the f[i++] reads inside the line.
    constexpr size_t N = 1 + 2 * User::NUM_LEVEL_ENTRIES + 2 * User::NUM_POWER_UP_SLOTS + 2;
    if (f.size() != N || f[0] != "user") return fmt::format("expected \"user\" and {} values", N - 1);
    size_t i = 1;
    // Once a value fails, `ok` stops the later reads and `i` no longer moves. The values have no
    // names, so their order here must be the one HeaderText writes.
    bool ok = true;
    for (int& v : r.user.LevelScores()) ok = ok && ParseInt(f[i++], v);
    for (int& v : r.user.LevelStars()) ok = ok && ParseInt(f[i++], v);
    for (int& v : r.user.Powerups()) ok = ok && ParseInt(f[i++], v);
    for (int& v : r.user.PowerupsIndex()) ok = ok && ParseInt(f[i++], v);
    int coins = 0;
    uint32_t potion = 0;
    ok = ok && ParseInt(f[i++], coins) && ParseHex32(f[i++], potion);
    if (!ok) return "a user value is not a whole number (the potion: 8 hex digits)";
    r.user.SetCurrCoins(coins);
    // The potion travels as the bits of its float, so it comes back exactly with no rounding
    // through decimal text; 3f800000 is 1.0.
    r.user.SetCurrPotion(std::bit_cast<float>(potion));
    // The same values a save may hold: the replay plays from this record.
    if (const std::string why = SavedGame::ValuesOutOfRange(r.user); !why.empty())
        return "the player's record holds " + why;
    return {};
}

// The header: its lines in their order, each with whether it is split into fields and its reader.
struct HeaderLine {
    // False for lines whose text may hold spaces: these go to their reader whole, and `f` means
    // nothing to it.
    bool fields;
    LineReader read;
};
// A line's place in this table is its place in the file, as Parse steps through it by index. The
// lines after the magic must stay in the order HeaderText writes them.
constexpr HeaderLine HEADER[] = {{false, ReadMagic}, {false, ReadBuild}, {true, ReadSeed},
                                 {true, ReadSize},   {true, ReadLevel},  {true, ReadUser}};

// Parse has already matched the word "frames". Frames count from 0, so "frames 460" allows a last
// event at frame 459, and "frames 0" allows no events.
std::string ReadFrames(std::string_view, const Fields& f, Replay& r) {
    if (f.size() != 2 || !ParseInt(f[1], r.frames) || r.frames < 0 || r.frames > Replay::MAX_FRAMES)
        return fmt::format("expected \"frames N\" with N from 0 to {}", Replay::MAX_FRAMES);
    if (!r.events.empty() && r.events.back().frame >= r.frames) return "an event comes after the last frame";
    return {};
}

std::string ReadKey(const Fields& f, ReplayEvent& e) {
    if (f.size() != 3 || !ParseInt(f[1], e.frame) || !ParseInt(f[2], e.key))
        return "expected \"key FRAME KEYCODE\"";
    return {};
}

// The kind must be set in `e` beforehand, as the error names it. Cancel lines come through here
// too and must carry a position, although Inject does not use it.
std::string ReadPointer(const Fields& f, ReplayEvent& e) {
    if (f.size() != 4 || !ParseInt(f[1], e.frame) || !ParseFloat(f[2], e.x) || !ParseFloat(f[3], e.y))
        return fmt::format("expected \"{} FRAME X Y\"", KindName(e.kind));
    if (std::abs(e.x) > Replay::MAX_COORDINATE || std::abs(e.y) > Replay::MAX_COORDINATE)
        return "a pointer position is far off the screen";
    return {};
}

// The event records: their first word, their kind and their reader.
struct EventRecord {
    std::string_view name;
    Kind kind;
    std::string (*read)(const Fields& f, ReplayEvent& e);
};
// A new kind of event needs a row here, a word in KindName and a case in Inject; without the row,
// Parse refuses the lines EventLine writes for it.
constexpr EventRecord EVENTS[] = {{"down", Kind::Down, ReadPointer},
                                  {"move", Kind::Move, ReadPointer},
                                  {"up", Kind::Up, ReadPointer},
                                  {"cancel", Kind::Cancel, ReadPointer},
                                  {"key", Kind::KeyUp, ReadKey}};

// One event line: read by its record's reader, then kept in frame order.
std::string ReadEvent(std::string_view, const Fields& f, Replay& r) {
    const EventRecord* record = nullptr;
    for (const EventRecord& e : EVENTS)
        if (f[0] == e.name) record = &e;
    // The word is cut to 20 characters so that a long line of some other file does not fill the
    // message.
    if (!record) return fmt::format("unknown record \"{}\"", f[0].substr(0, 20));
    ReplayEvent e;
    e.kind = record->kind;
    if (std::string why = record->read(f, e); !why.empty()) return why;
    // MAX_FRAMES itself is refused here but allowed in ReadFrames: that is a count, and an event's
    // frame must lie below it.
    if (e.frame < 0 || e.frame >= Replay::MAX_FRAMES) return "an event's frame is out of range";
    // Equal frames are allowed: several events of one frame stay in the order of their lines.
    if (!r.events.empty() && e.frame < r.events.back().frame) return "events are not in frame order";
    if (r.events.size() >= Replay::MAX_EVENTS) return "too many events";
    r.events.push_back(e);
    return {};
}

}  // namespace

std::string Replay::CurrentBuild() {
    // What decides play beyond a recording's own lines: the rules (PLAY_VERSION), the levels, and
    // the catalogue's pictures (their names choose the items, their outlines make the colliders).
    // The game's version is left out on purpose: a release that changes no play keeps recordings.
    const std::optional<std::string> levels = engine::Assets::TryLoadText("Data/levels");
    // A levels file that cannot be loaded is hashed as empty text, so making the stamp does not
    // fail on it.
    const uint64_t levelsHash = StateHash::Fnv1a(levels ? std::string_view(*levels) : std::string_view());
    uint64_t catalogue = StateHash::Fnv1a("catalogue");
    for (int t = 0; t < ModelManagerTypes::NUM_BIN_TYPES; ++t) {
        const std::string folder =
            ModelManagerTypes::BinTypeName(static_cast<ModelManagerTypes::BinTypes>(t));
        std::vector<std::string> names;
        try {
            names = engine::Assets::ListFolder(folder, {".png"});
        } catch (const engine::AssetError&) {
            // A missing folder is part of the stamp as an empty one; the game itself reports it.
        }
        // Each hash starts from the one before, so folder, name, bytes and their order all count:
        // a picture moved to another folder changes the stamp even if its bytes do not. The "/"
        // and "\n" mark where a name ends, so that its letters do not run into what follows.
        catalogue = StateHash::Fnv1a(folder + "/", catalogue);
        for (const std::string& name : names) {
            const engine::Files::ReadResult picture =
                engine::Files::ReadRegularFile(engine::Assets::PathOf(folder + "/" + name), MAX_PICTURE_SIZE);
            catalogue = StateHash::Fnv1a(name + "\n", catalogue);
            catalogue = StateHash::Fnv1a(picture.data, catalogue);
        }
    }
    return fmt::format("play {} levels:{:08x} catalogue:{:08x}", PLAY_VERSION, Fold(levelsHash),
                       Fold(catalogue));
}

// Leaves out the magic line, which ToText puts in front. The stored `build` is written, not the
// current one, so a recording that was read and is written again keeps its own stamp.
std::string Replay::HeaderText() const {
    std::string out =
        fmt::format("build {}\nseed {}\nsize {}x{}\nlevel {}\nuser", build, seed, width, height, startLevel);
    for (int v : user.LevelScores()) out += fmt::format(" {}", v);
    for (int v : user.LevelStars()) out += fmt::format(" {}", v);
    for (int v : user.Powerups()) out += fmt::format(" {}", v);
    for (int v : user.PowerupsIndex()) out += fmt::format(" {}", v);
    out += fmt::format(" {} {:08x}\n", user.CurrCoins(), std::bit_cast<uint32_t>(user.CurrPotion()));
    return out;
}

// A float printed with {} is the shortest text that reads back as the same float, so positions
// survive the trip through the file unchanged.
std::string Replay::EventLine(const ReplayEvent& e) {
    if (e.kind == Kind::KeyUp) return fmt::format("key {} {}\n", e.frame, e.key);
    return fmt::format("{} {} {} {}\n", KindName(e.kind), e.frame, e.x, e.y);
}

// Does not look at e.frame: the caller must inject each event at its own frame, and the events of
// one frame in their order.
void Replay::Inject(const ReplayEvent& e) {
    switch (e.kind) {
        case Kind::Down:
            engine::Input::InjectPointerDown({e.x, e.y});
            break;
        case Kind::Move:
            engine::Input::InjectPointerMove({e.x, e.y});
            break;
        case Kind::Up:
            engine::Input::InjectPointerUp({e.x, e.y});
            break;
        case Kind::KeyUp:
            engine::Input::InjectKeyUp(static_cast<engine::Key>(e.key));
            break;
        case Kind::Cancel:
            engine::Input::CancelPointer();
            break;
    }
}

std::string Replay::ToText() const {
    std::string out;
    // A guess at the size, 256 bytes for the header and 24 for each event, which saves regrowing
    // the string; longer text still fits.
    out.reserve(256 + events.size() * 24);
    out += MAGIC;
    out += '\n';
    out += HeaderText();
    for (const ReplayEvent& e : events) out += EventLine(e);
    // Nothing is checked here: `frames` must be greater than the last event's frame, or Parse will
    // refuse the text.
    out += fmt::format("frames {}\nend\n", frames);
    return out;
}

// Stops at the first bad line. The caller gets either a replay or an error naming the line, never
// a half-filled replay, since `r` is moved into the result at the very end.
Replay::ParseResult Replay::Parse(std::string_view text) {
    ParseResult result;
    if (text.size() > MAX_FILE_SIZE) {
        result.error = "not a replay: far too large";
        return result;
    }
    Replay r;
    Fields f;
    size_t pos = 0;
    int lineNo = 0;
    // The header's lines, in order; then events; then "frames N" and "end".
    size_t headerLine = 0;
    // Moves forward only: Header until the table is used up, Body until "frames", End for the one
    // line after it, and Nothing once "end" was read and no more text may follow.
    enum class Part { Header, Body, End, Nothing } part = Part::Header;
    // Uses lineNo as it stands, so the count must be raised before a line is judged; the first
    // line is 1.
    auto fail = [&](const std::string& why) {
        result.error = fmt::format("line {}: {}", lineNo, why);
        return result;
    };
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // Catches a file cut off inside a line, where "frames 460" could have become "frames 46"
        // and still read as a valid number.
        if (nl == std::string_view::npos) {
            ++lineNo;
            return fail("the last line has no line end");
        }
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // A recording copied through a tool that changed its line ends: say that, not what the
        // line's carriage return makes of it.
        if (!line.empty() && line.back() == '\r')
            return fail("the line ends in CR LF; a recording's lines end in LF alone (was it converted?)");
        if (part == Part::Nothing) return fail("text after \"end\"");
        // HEADER is indexed only while in the header: after its last line headerLine equals the
        // table's size, and the test on `part` keeps that index from being used.
        const bool fields = part != Part::Header || HEADER[headerLine].fields;
        if (fields && !SplitFields(line, f)) return fail("malformed line (empty field)");
        std::string why;
        switch (part) {
            case Part::Header:
                why = HEADER[headerLine].read(line, f, r);
                // The index moves on only after a line was accepted; the sixth one opens the body.
                if (why.empty() && ++headerLine == std::size(HEADER)) part = Part::Body;
                break;
            case Part::Body:
                if (f[0] == "frames") {
                    why = ReadFrames(line, f, r);
                    if (why.empty()) part = Part::End;
                } else {
                    why = ReadEvent(line, f, r);
                }
                break;
            case Part::End:
                if (line != "end") why = "expected \"end\"";
                // Set even when the line was wrong, which does no harm, as the check after the
                // switch then returns the error.
                part = Part::Nothing;
                break;
            case Part::Nothing:
                break;
        }
        if (!why.empty()) return fail(why);
    }
    if (part != Part::Nothing) {
        ++lineNo;
        return fail("the replay ends early (no \"end\" line)");
    }
    result.replay = std::move(r);
    return result;
}

Replay::ParseResult Replay::ReadFile(const std::filesystem::path& path) {
    ParseResult result;
    // The size limit goes into the read itself, so a huge file is turned down there and does not
    // get as far as Parse.
    const engine::Files::ReadResult read = engine::Files::ReadRegularFile(path, MAX_FILE_SIZE);
    if (read.status == engine::Files::ReadResult::Status::TooLarge) {
        result.error = fmt::format("{}: not a replay: far too large", path.string());
        return result;
    }
    if (read.status == engine::Files::ReadResult::Status::NotAFile) {
        result.error = fmt::format("{}: not a replay: it {}", path.string(), read.error);
        return result;
    }
    if (!read.Ok()) {
        result.error = fmt::format("{}: cannot read the replay ({})", path.string(), read.error);
        return result;
    }
    result = Parse(read.data);
    // Parse knows only line numbers, so the path is put in front here, as in the errors above.
    if (!result.replay) result.error = path.string() + ": " + result.error;
    return result;
}

// Returns "" when `path` may be written: nothing is there, or the file starts with the magic line.
// The rest of the file is not parsed, so a damaged recording can still be replaced.
std::string Replay::CheckRecordFile(const std::filesystem::path& path) {
    using Status = engine::Files::ReadResult::Status;
    const engine::Files::ReadResult read = engine::Files::ReadRegularFile(path, MAX_FILE_SIZE);
    if (read.status == Status::Missing) return {};
    // The line end is part of the match, so a first line that merely begins with the magic does
    // not pass.
    if (read.Ok() && read.data.starts_with(std::string(MAGIC) + "\n")) return {};
    // Still a refusal, but with its own message, because the file's kind could not be found out. A
    // folder or a file over the size limit gets the message below.
    if (read.status == Status::Unreadable)
        return fmt::format("{}: cannot read it to see whether it is a recording ({})", path.string(),
                           read.error);
    return fmt::format("{}: there is a file there that is not a recording; it is not overwritten",
                       path.string());
}

// On success `error` is left empty, cleared by the check; on failure it names the path and the
// reason.
bool Replay::WriteFile(const std::filesystem::path& path, std::string& error) const {
    // Checked again: the file may have appeared while the session ran.
    error = CheckRecordFile(path);
    if (!error.empty()) return false;
    std::string why;
    if (!engine::Files::ReplaceFile(path, ToText(), why)) {
        error = fmt::format("{}: cannot write the replay: {}", path.string(), why);
        return false;
    }
    return true;
}

}  // namespace game
