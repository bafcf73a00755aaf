/*
 * Turns a User into the bytes of its saved record and back. Encode pushes fixed records through
 * Writer, while Decode pulls the same records through Reader in the same order and compares each
 * with the constant tables below, so both directions follow one description of the format. Reader
 * keeps the first error and lets later reads fail, which lets Decode run straight on and look at
 * the outcome at a few points. The user is handed out only after the last byte has been accepted;
 * otherwise the result carries the error text.
 */
#include "game/model/UserNrbf.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cstring>

namespace game {

namespace {

// Record types of the stream.
constexpr uint8_t SERIALIZATION_HEADER = 0;
constexpr uint8_t CLASS_WITH_MEMBERS_AND_TYPES = 5;
constexpr uint8_t MEMBER_REFERENCE = 9;
constexpr uint8_t MESSAGE_END = 11;
constexpr uint8_t BINARY_LIBRARY = 12;
constexpr uint8_t ARRAY_SINGLE_PRIMITIVE = 15;
// Binary types and primitive types used by the record.
constexpr uint8_t BINARY_TYPE_PRIMITIVE = 0;
constexpr uint8_t BINARY_TYPE_PRIMITIVE_ARRAY = 7;
constexpr uint8_t PRIMITIVE_INT32 = 8;
constexpr uint8_t PRIMITIVE_SINGLE = 11;

// The ids Encode gives its objects. The arrays take consecutive ids from FIRST_ARRAY_ID, so the
// four of them are 3 to 6. Decode does not insist on these numbers, only that the ids in a stream
// agree with each other.
constexpr int32_t ROOT_ID = 1;
constexpr int32_t LIBRARY_ID = 2;
constexpr int32_t FIRST_ARRAY_ID = 3;

// The six members in the order the game writes them.
enum Member { LEVEL_SCORES, LEVEL_STARS, POWERUPS, POWERUPS_INDEX, CURR_COINS, CURR_POTION, NUM_MEMBERS };
// Indexed by Member, as are the two type tables below. The four array members must stay first in
// the enum: a member number below NUM_ARRAYS also indexes ARRAY_LENGTH and the reference lists.
constexpr const char* MEMBER_NAMES[NUM_MEMBERS] = {"m_levelScores",   "m_levelStars", "m_powerups",
                                                   "m_powerupsIndex", "m_currCoins",  "m_currPotion"};
constexpr uint8_t MEMBER_BINARY_TYPE[NUM_MEMBERS] = {BINARY_TYPE_PRIMITIVE_ARRAY, BINARY_TYPE_PRIMITIVE_ARRAY,
                                                     BINARY_TYPE_PRIMITIVE_ARRAY, BINARY_TYPE_PRIMITIVE_ARRAY,
                                                     BINARY_TYPE_PRIMITIVE,       BINARY_TYPE_PRIMITIVE};
// For an array member this is the type of its elements, for the other two the type of the value
// itself.
constexpr uint8_t MEMBER_PRIMITIVE[NUM_MEMBERS] = {PRIMITIVE_INT32, PRIMITIVE_INT32, PRIMITIVE_INT32,
                                                   PRIMITIVE_INT32, PRIMITIVE_INT32, PRIMITIVE_SINGLE};
constexpr int NUM_ARRAYS = 4;
constexpr uint32_t ARRAY_LENGTH[NUM_ARRAYS] = {User::NUM_LEVEL_ENTRIES, User::NUM_LEVEL_ENTRIES,
                                               User::NUM_POWER_UP_SLOTS, User::NUM_POWER_UP_SLOTS};

// Gives the first element of an array member inside `u`, so writes through it change `u`. Call it
// only with a member below NUM_ARRAYS: any other number falls into the default and yields the
// powerups index.
int* ArrayData(User& u, int member) {
    switch (member) {
        case LEVEL_SCORES:
            return u.LevelScores().data();
        case LEVEL_STARS:
            return u.LevelStars().data();
        case POWERUPS:
            return u.Powerups().data();
        default:
            return u.PowerupsIndex().data();
    }
}

// Appends values to a growing byte buffer, numbers with the lowest byte first.
class Writer {
  public:
    void Byte(uint8_t b) { m_out.push_back(b); }
    void Int32(int32_t v) {
        // Shifting the unsigned form keeps negative numbers exact: -1 becomes four bytes of 0xFF,
        // and 258 becomes 02 01 00 00.
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Single(float f) { Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(f))); }
    void String(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        // Seven bits of the length per byte, lowest first, with the top bit set while more follow:
        // a length of 200 is written as C8 01. The loop runs at least once, so an empty string
        // still gets its zero length byte.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            m_out.push_back(b);
        } while (n);
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    // Moves the buffer out, so it is the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(m_out); }

  private:
    std::vector<uint8_t> m_out;
};

// Reads from a byte span; every read checks the bytes left first. The first failure is kept and every
// later read fails too, so the parser can check once per record.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> b) : m_b(b) {}
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Offset() const { return m_pos; }
    size_t Left() const { return m_b.size() - m_pos; }
    void Fail(const std::string& why) {
        // Later failures are mostly consequences of the first, so only the first text and its
        // position are kept.
        if (m_error.empty()) m_error = fmt::format("{} (at byte {})", why, m_pos);
    }

    uint8_t Byte() {
        // A failed read returns 0 and leaves the position alone. The 0 is no data: callers look at
        // Ok() before they trust it.
        if (!Ok() || Left() < 1) return Fail("stream ends early"), 0;
        return m_b[m_pos++];
    }
    int32_t Int32() {
        if (!Ok() || Left() < 4) return Fail("stream ends early"), 0;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(m_b[m_pos + i]) << (8 * i);
        m_pos += 4;
        return static_cast<int32_t>(u);
    }
    float Single() { return std::bit_cast<float>(static_cast<uint32_t>(Int32())); }
    // A length-prefixed string: a 7-bit-encoded length of at most five bytes, then that many bytes.
    std::string String(uint32_t maxLength) {
        uint32_t n = 0;
        for (int i = 0; i < 5; ++i) {
            const uint8_t b = Byte();
            if (!Ok()) return {};
            // The fifth byte may add only bits 28 to 30, which keeps the length within 31 bits and
            // refuses a continuation into a sixth byte.
            if (i == 4 && (b & 0xF8)) return Fail("string length out of range"), std::string{};
            n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) return Fail("string length out of range"), std::string{};
        }
        if (n > maxLength)
            return Fail(fmt::format("string of {} bytes is longer than {}", n, maxLength)), std::string{};
        // Checked before the string is built, because the constructor reads n bytes straight from
        // the span.
        if (n > Left()) return Fail("string runs past the end of the stream"), std::string{};
        std::string s(reinterpret_cast<const char*>(m_b.data() + m_pos), n);
        m_pos += n;
        return s;
    }
    void Expect(uint8_t want, const char* what) {
        const uint8_t got = Byte();
        // The Ok() test keeps the 0 of a failed read from being reported as a wrong value.
        if (Ok() && got != want) Fail(fmt::format("expected {} ({}), found {}", what, want, got));
    }
    // Takes a value that is already read, so the call consumes its four bytes even when the number
    // is wrong, and the reported position lies behind them.
    void ExpectInt(int32_t got, int32_t want, const char* what) {
        if (Ok() && got != want) Fail(fmt::format("{} is {}, expected {}", what, got, want));
    }

  private:
    std::span<const uint8_t> m_b;
    size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

std::vector<uint8_t> UserNrbf::Encode(const User& user, const std::string& libraryName) {
    Writer w;
    w.Byte(SERIALIZATION_HEADER);
    w.Int32(ROOT_ID);
    w.Int32(-1);
    w.Int32(1);
    w.Int32(0);

    w.Byte(BINARY_LIBRARY);
    w.Int32(LIBRARY_ID);
    w.String(libraryName);

    w.Byte(CLASS_WITH_MEMBERS_AND_TYPES);
    w.Int32(ROOT_ID);
    w.String(CLASS_NAME);
    w.Int32(NUM_MEMBERS);
    for (const char* name : MEMBER_NAMES) w.String(name);
    for (uint8_t t : MEMBER_BINARY_TYPE) w.Byte(t);
    for (uint8_t p : MEMBER_PRIMITIVE) w.Byte(p);
    w.Int32(LIBRARY_ID);

    // The class record holds only references here; the arrays themselves follow it, each under the
    // id named at this point.
    for (int a = 0; a < NUM_ARRAYS; ++a) {
        w.Byte(MEMBER_REFERENCE);
        w.Int32(FIRST_ARRAY_ID + a);
    }
    // The two inline values come last because CURR_COINS and CURR_POTION are the last members
    // declared above; the values must follow the order of the names.
    w.Int32(user.CurrCoins());
    w.Single(user.CurrPotion());

    // ArrayData needs a User it may change, and `user` is const.
    User copy = user;
    for (int a = 0; a < NUM_ARRAYS; ++a) {
        w.Byte(ARRAY_SINGLE_PRIMITIVE);
        w.Int32(FIRST_ARRAY_ID + a);
        w.Int32(static_cast<int32_t>(ARRAY_LENGTH[a]));
        w.Byte(PRIMITIVE_INT32);
        const int* data = ArrayData(copy, a);
        for (uint32_t i = 0; i < ARRAY_LENGTH[a]; ++i) w.Int32(data[i]);
    }
    w.Byte(MESSAGE_END);
    return w.Take();
}

UserNrbf::DecodeResult UserNrbf::Decode(std::span<const uint8_t> bytes) {
    DecodeResult result;
    Reader r(bytes);

    // 1. Header: root id, header id -1, version 1.0.
    r.Expect(SERIALIZATION_HEADER, "the stream header");
    // Any root id is accepted, but the class record has to carry the same one.
    const int32_t rootId = r.Int32();
    r.ExpectInt(r.Int32(), -1, "the header id");
    r.ExpectInt(r.Int32(), 1, "the major version");
    r.ExpectInt(r.Int32(), 0, "the minor version");

    // 2. The one library, any name.
    r.Expect(BINARY_LIBRARY, "a library record");
    const int32_t libraryId = r.Int32();
    result.libraryName = r.String(MAX_NAME_LENGTH);

    // 3. The class: "User", six members matched by name, each of its expected type.
    r.Expect(CLASS_WITH_MEMBERS_AND_TYPES, "a class record");
    r.ExpectInt(r.Int32(), rootId, "the class's object id");
    const std::string className = r.String(MAX_NAME_LENGTH);
    if (r.Ok() && className != CLASS_NAME) r.Fail("the root is a \"" + className + "\", not a \"User\"");
    r.ExpectInt(r.Int32(), NUM_MEMBERS, "the member count");
    std::array<int, NUM_MEMBERS> order{};  // order[k] = which member comes k-th in the stream
    std::array<bool, NUM_MEMBERS> seen{};
    for (int k = 0; k < NUM_MEMBERS && r.Ok(); ++k) {
        const std::string name = r.String(MAX_NAME_LENGTH);
        // Ends at NUM_MEMBERS when no name matches. With six names expected, none unknown and none
        // repeated, passing this loop means that every member is present.
        int m = 0;
        while (m < NUM_MEMBERS && name != MEMBER_NAMES[m]) ++m;
        if (!r.Ok()) break;
        if (m == NUM_MEMBERS)
            r.Fail("unknown member \"" + name + "\"");
        else if (seen[m])
            r.Fail("member \"" + name + "\" appears twice");
        else
            seen[m] = true, order[k] = m;
    }
    // The type bytes follow the stream's order of members, so order[k] leads to the right table
    // entry. If the coins came first, order[0] would be 4 and the first byte would have to be the
    // plain primitive type.
    for (int k = 0; k < NUM_MEMBERS && r.Ok(); ++k) {
        const uint8_t t = r.Byte();
        if (r.Ok() && t != MEMBER_BINARY_TYPE[order[k]])
            r.Fail(fmt::format("member {} has binary type {}", MEMBER_NAMES[order[k]], t));
    }
    for (int k = 0; k < NUM_MEMBERS && r.Ok(); ++k) {
        const uint8_t p = r.Byte();
        if (r.Ok() && p != MEMBER_PRIMITIVE[order[k]])
            r.Fail(fmt::format("member {} has primitive type {}", MEMBER_NAMES[order[k]], p));
    }
    r.ExpectInt(r.Int32(), libraryId, "the class's library id");

    // 4. Member values: a reference for each array, the two numbers inline.
    User user;
    // Indexed by member, not by place in the stream, so that an array's id leads back to its
    // member below.
    std::array<int32_t, NUM_ARRAYS> refs{};
    for (int k = 0; k < NUM_MEMBERS && r.Ok(); ++k) {
        const int m = order[k];
        if (m == CURR_COINS) {
            user.SetCurrCoins(r.Int32());
        } else if (m == CURR_POTION) {
            user.SetCurrPotion(r.Single());
        } else {
            r.Expect(MEMBER_REFERENCE, "a member reference");
            const int32_t id = r.Int32();
            if (!r.Ok()) break;
            if (id == rootId) r.Fail("an array refers to the root object");
            refs[m] = id;
        }
    }
    // Each array is its own object.
    for (int a = 0; a < NUM_ARRAYS && r.Ok(); ++a)
        for (int b = a + 1; b < NUM_ARRAYS && r.Ok(); ++b)
            if (refs[a] == refs[b]) r.Fail("two members refer to one object");

    // 5.-8. The four Int32 arrays, in any order, each one of the referenced ids and of its member's length.
    std::array<bool, NUM_ARRAYS> filled{};
    // Four rounds fill four different arrays, since a repeated id is refused; a shorter set fails
    // on the record type.
    for (int n = 0; n < NUM_ARRAYS && r.Ok(); ++n) {
        r.Expect(ARRAY_SINGLE_PRIMITIVE, "an Int32 array record");
        const int32_t id = r.Int32();
        const int32_t length = r.Int32();
        r.Expect(PRIMITIVE_INT32, "the Int32 primitive type");
        if (!r.Ok()) break;
        // Finds the member that referred to this id; the references are known to differ, so at
        // most one fits.
        int m = 0;
        while (m < NUM_ARRAYS && refs[m] != id) ++m;
        if (m == NUM_ARRAYS) {
            r.Fail(fmt::format("array id {} is not referenced by a member", id));
            break;
        }
        if (filled[m]) {
            r.Fail(fmt::format("array id {} appears twice", id));
            break;
        }
        // The length must equal the table's before anything is stored, as it bounds the loop that
        // writes into the user's array.
        if (length < 0 || static_cast<uint32_t>(length) != ARRAY_LENGTH[m]) {
            r.Fail(fmt::format("{} has {} entries, expected {}", MEMBER_NAMES[m], length, ARRAY_LENGTH[m]));
            break;
        }
        // Four bytes per entry: the 11 level scores need 44 bytes left.
        if (r.Left() < static_cast<size_t>(length) * 4) {
            r.Fail("array runs past the end of the stream");
            break;
        }
        int* data = ArrayData(user, m);
        for (int32_t i = 0; i < length; ++i) data[i] = r.Int32();
        filled[m] = true;
    }

    // 9. Message end, and nothing after it.
    r.Expect(MESSAGE_END, "the message end");
    if (r.Ok() && r.Left() != 0) r.Fail(fmt::format("{} bytes follow the message end", r.Left()));

    // A partly filled user is dropped here. The library name stays in the result if it was read
    // before the failure.
    if (!r.Ok()) {
        result.error = r.Error();
        return result;
    }
    result.user = user;
    return result;
}

}  // namespace game
