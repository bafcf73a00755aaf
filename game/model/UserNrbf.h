#pragma once
// The saved User record as an MS-NRBF stream, the format an object serializer of the .NET kind writes:
// header, one library, the class "User" with its six members, the four Int32 arrays, message end.
// The reader is a strict parser of exactly that record shape. It accepts any library name, matches
// the members by name, checks every length against the bytes left and the expected array sizes
// (11, 11, 5, 5), and refuses anything else.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/core/User.h"

namespace game {

class UserNrbf {
  public:
    // The full name of the game's code library, written into record 2.
    static constexpr const char* LIBRARY_NAME =
        "Sortline, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* CLASS_NAME = "User";
    // Longest library, class or member name the reader takes; real ones are far shorter.
    static constexpr uint32_t MAX_NAME_LENGTH = 1024;

    struct DecodeResult {
        std::optional<User> user;  // set when the bytes are a saved User record
        std::string libraryName;   // the library name found in the stream
        std::string error;         // why the bytes were refused, when they were
    };

    static std::vector<uint8_t> Encode(const User& user, const std::string& libraryName = LIBRARY_NAME);
    static DecodeResult Decode(std::span<const uint8_t> bytes);
};

}  // namespace game
