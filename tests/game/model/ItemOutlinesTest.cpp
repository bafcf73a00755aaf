// The item outlines kept in the resources: they are the outlines traced from the pictures as they
// are now, and the colliders take one only for the very file it was traced from.
#include "game/model/ItemOutlines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/physics/SpriteOutline.h"
#include "engine/render/Sprite.h"
#include "game/core/ModelManagerTypes.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ItemOutlines::Picture> ItemPictures() {
    std::vector<ItemOutlines::Picture> pictures;
    for (int t = 0; t < ModelManagerTypes::NUM_BIN_TYPES; ++t) {
        const std::string folder =
            ModelManagerTypes::BinTypeName(static_cast<ModelManagerTypes::BinTypes>(t));
        for (const auto& sprite : engine::SpriteAssets::LoadFolder(folder))
            pictures.emplace_back(folder + "/" + sprite->name + ".png", sprite);
    }
    return pictures;
}

std::string HexPoints(const std::vector<engine::Vec2>& points) {
    std::string s = std::to_string(points.size());
    char buf[64];
    for (const engine::Vec2& v : points) {
        std::snprintf(buf, sizeof buf, " %a %a", static_cast<double>(v.x), static_cast<double>(v.y));
        s += buf;
    }
    return s;
}

}  // namespace

// Every item picture has its line, and each line is the outline traced now: a picture changed
// without the resource written again fails here. SORTLINE_WRITE_ITEM_OUTLINES=PATH writes the
// resource as it should be.
TEST(ItemOutlinesTest, TheResourceHoldsEveryItemPictureAsTracedNow) {
    const std::vector<ItemOutlines::Picture> pictures = ItemPictures();
    ASSERT_GT(pictures.size(), 40u);
    const std::string text = ItemOutlines::Text(pictures);
    if (const char* out = std::getenv("SORTLINE_WRITE_ITEM_OUTLINES"); out && *out) {
        std::string error;
        ASSERT_TRUE(engine::Files::WriteFile(out, text, error)) << error;
    }
    EXPECT_EQ(ReadAll(engine::Assets::PathOf(ItemOutlines::RESOURCE)), text)
        << "write it again: SORTLINE_WRITE_ITEM_OUTLINES=resources/" << ItemOutlines::RESOURCE
        << " build/release/tests/game_tests --gtest_filter=ItemOutlinesTest.*";
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, pictures.size() + 6) << "a line for each picture under the header";
}

// A kept outline is taken without decoding the picture, and only for the file it names: another
// file at that path (another hash), another size, or a damaged line leaves the picture to be
// traced.
TEST(ItemOutlinesTest, AKeptOutlineServesOnlyTheFileItWasTracedFrom) {
    const fs::path real = engine::Assets::Root();
    testutil::TempDir root;
    fs::create_directories(root.Path() / "Data");
    fs::create_directories(root.Path() / "Blue");
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    for (const std::string& n : names)
        fs::copy_file(real / "Green" / "00_Apple.png", root.Path() / "Blue" / (n + ".png"));
    engine::Assets::SetRoot(root.Path());
    std::vector<ItemOutlines::Picture> pictures;
    for (const std::string& n : names)
        pictures.emplace_back("Blue/" + n + ".png", engine::SpriteAssets::Load("Blue/" + n));
    const engine::Sprite& first = *pictures[0].second;
    const int w = first.image->Width(), h = first.image->Height();

    // A stand-in outline no tracing would give, to tell a kept outline from a traced one.
    const std::vector<engine::Vec2> kept = {{-1, -1}, {1, -1}, {0, 1}};
    const std::string hash = [&] {
        char buf[17];
        std::snprintf(
            buf, sizeof buf, "%016llx",
            static_cast<unsigned long long>(ItemOutlines::FileHash(ReadAll(root.Path() / "Blue/a.png"))));
        return std::string(buf);
    }();
    const std::string same = " 0x1.9p+6 0x1p-1 0x1p-1 32 ";
    const std::string text =
        "# a comment\n"
        "Blue/a.png " +
        hash + " " + std::to_string(w) + " " + std::to_string(h) + same + HexPoints(kept) + "\n" +
        "Blue/b.png 0123456789abcdef " + std::to_string(w) + " " + std::to_string(h) + same +
        HexPoints(kept) + "\n" + "Blue/c.png " + hash + " " + std::to_string(w + 1) + " " +
        std::to_string(h) + same + HexPoints(kept) + "\n" + "Blue/d.png " + hash + " " + std::to_string(w) +
        " " + std::to_string(h) + same + "3 0x1p+0 0x1p+0\n";
    std::string error;
    ASSERT_TRUE(engine::Files::WriteFile(root.Path() / ItemOutlines::RESOURCE, text, error)) << error;

    EXPECT_EQ(ItemOutlines::Apply(pictures), 1);
    EXPECT_EQ(engine::outline::CachedSpriteOutline(first), kept);
    EXPECT_FALSE(first.image->Resident()) << "the kept outline needs no decoded pixels";
    for (size_t i = 1; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].first);
        EXPECT_EQ(engine::outline::CachedSpriteOutline(*pictures[i].second),
                  engine::outline::SpriteOutline(*pictures[i].second));
    }
    engine::Assets::SetRoot(real);
}
