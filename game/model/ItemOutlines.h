#pragma once
// The outlines of the item pictures (their colliders' shapes), traced ahead of time and kept in a
// resource, so that a run which never draws an item never decodes its picture: tracing an outline
// reads every pixel, and the decoding was most of a headless run's start-up. Each kept outline
// names the hash of the picture file it was traced from; a picture whose file is another (or one
// the resource does not name) is traced when first needed, as before.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
struct Sprite;
}

namespace game::ItemOutlines {

// Under the resource root.
constexpr const char* RESOURCE = "Data/ItemOutlines.txt";

// A picture: its path under the resource root ("Blue/00_Name.png") and its sprite.
using Picture = std::pair<std::string, std::shared_ptr<engine::Sprite>>;

// The resource's text for these pictures, their outlines traced now.
std::string Text(const std::vector<Picture>& pictures);

// Hands the kept outline of each picture to the engine's outline cache when the resource holds
// one for that very file (same bytes, size, pixels per unit and pivot). Returns how many it gave.
int Apply(const std::vector<Picture>& pictures);

// FNV-1a (64 bits) of a file's bytes, as the resource names them.
uint64_t FileHash(std::string_view bytes);

}  // namespace game::ItemOutlines
