// The save's decoder on the edges of its 7-bit string lengths: one byte up to 127, two from 128
// (library names of 128-255 bytes, which a decoder reading the first byte alone would misread),
// and at most five, the fifth holding only the top four bits of 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/User.h"
#include "game/model/UserNrbf.h"

using namespace game;

namespace {

User Sample() {
    User u;
    u.LevelScores()[0] = 12000;
    u.LevelStars()[0] = 2;
    u.SetCurrCoins(40);
    u.SetCurrPotion(1.5f);
    return u;
}

TEST(UserNrbfTest, StringLengthsOfEveryWidthReadAsWritten) {
    const User u = Sample();
    for (size_t n : {1u, 127u, 128u, 129u, 200u, 255u, 256u, 1024u}) {
        const std::string name(n, 'L');
        const UserNrbf::DecodeResult r = UserNrbf::Decode(UserNrbf::Encode(u, name));
        ASSERT_TRUE(r.user) << n << ": " << r.error;
        EXPECT_EQ(r.libraryName, name) << n;
        EXPECT_EQ(*r.user, u) << n;
    }
    const UserNrbf::DecodeResult tooLong = UserNrbf::Decode(UserNrbf::Encode(u, std::string(1025, 'L')));
    EXPECT_FALSE(tooLong.user);
    EXPECT_NE(tooLong.error.find("longer than"), std::string::npos) << tooLong.error;
}

TEST(UserNrbfTest, TheFifthLengthByteHoldsFourBitsAndIsTheLast) {
    const std::vector<uint8_t> plain = UserNrbf::Encode(Sample(), "Lib");
    // The library name's length: after the header record (17 bytes), the library record's type
    // and its id.
    constexpr size_t AT = 22;
    ASSERT_EQ(plain[AT], 3);
    ASSERT_EQ(std::string(plain.begin() + AT + 1, plain.begin() + AT + 4), "Lib");
    struct Case {
        std::vector<uint8_t> length;
        const char* error;  // empty: read as 3
    };
    const Case cases[] = {
        {{0x83, 0x80, 0x80, 0x80, 0x00}, ""},              // 3 in five bytes: the fifth is read
        {{0x83, 0x80, 0x00}, ""},                          // 3 in three
        {{0x83, 0x80, 0x80, 0x80, 0x08}, "out of range"},  // a fifth byte beyond 32 bits
        {{0x83, 0x80, 0x80, 0x80, 0x80}, "out of range"},  // a sixth byte wanted
        {{0x83, 0x80, 0x80, 0x80, 0x01}, "longer than"},   // 3 + 2^28
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.begin() + AT);
        bytes.insert(bytes.end(), c.length.begin(), c.length.end());
        bytes.insert(bytes.end(), plain.begin() + AT + 1, plain.end());
        const UserNrbf::DecodeResult r = UserNrbf::Decode(bytes);
        if (*c.error == '\0') {
            ASSERT_TRUE(r.user) << c.length.size() << " bytes: " << r.error;
            EXPECT_EQ(r.libraryName, "Lib");
            EXPECT_EQ(*r.user, Sample());
        } else {
            EXPECT_FALSE(r.user) << c.error;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.error << ": " << r.error;
        }
    }
}

}  // namespace
