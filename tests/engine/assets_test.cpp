// Resource loading: folders in file-name order, texts with or without their extension, and
// missing resources reported with their path.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TestUtil.h"
#include "engine/assets/Assets.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// Gives each test its own temporary folder as the resource root. The sprite cache is emptied on
// both sides of a test, so a picture loaded under the same relative path elsewhere is not handed
// out in its place.
class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_old = Assets::Root();
        Assets::SetRoot(m_dir.Path());
        SpriteAssets::ClearCache();
    }
    // Runs before the fixture's members are destroyed, so the root has left m_dir by the time that
    // folder object goes.
    void TearDown() override {
        Assets::SetRoot(m_old);
        SpriteAssets::ClearCache();
    }
    // Writes a blank picture at a path relative to the root, extension included. The width serves
    // as a mark to recognise it by after loading.
    void Picture(const std::string& rel, int w) {
        std::filesystem::create_directories((m_dir.Path() / rel).parent_path());
        Image img(w, 4);
        ASSERT_TRUE(img.SavePng((m_dir.Path() / rel).string()));
    }
    testutil::TempDir m_dir;
    std::filesystem::path m_old;
};

TEST_F(AssetsTest, FolderPicturesComeInFileNameOrder) {
    // Written out of order, with a name that sorts differently as a number than as text, and
    // files that are not pictures.
    Picture("Red/10_Cable.png", 10);
    Picture("Red/02_Phone.png", 2);
    Picture("Red/1_Battery.png", 1);
    Picture("Red/00_Plug.png", 3);
    std::ofstream(m_dir.Path() / "Red" / "notes.txt") << "not a picture";
    // A folder with a picture's extension: the name alone must not get it into the list.
    std::filesystem::create_directories(m_dir.Path() / "Red" / "sub.png");

    // Compared as text, "10_Cable" precedes "1_Battery" because '0' sorts before '_'; by number, 1
    // would come second.
    const std::vector<std::string> expected{"00_Plug", "02_Phone", "10_Cable", "1_Battery"};
    auto sprites = SpriteAssets::LoadFolder("Red");
    ASSERT_EQ(sprites.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sprites[i]->name, expected[i]);
    // Width 10 was given to 10_Cable, so the pixels belong to the name.
    EXPECT_EQ(sprites[2]->image->Width(), 10);

    // Loading one again by path hands out the cached sprite.
    EXPECT_EQ(SpriteAssets::Load("Red/02_Phone"), SpriteAssets::Load("Red/02_Phone.png"));
}

TEST_F(AssetsTest, TextsAndMissingResourcesNameThePath) {
    std::filesystem::create_directories(m_dir.Path() / "Data");
    std::ofstream(m_dir.Path() / "Data" / "levels.json") << "[1, 2]";
    EXPECT_EQ(Assets::LoadText("Data/levels"), "[1, 2]");
    EXPECT_EQ(Assets::LoadText("Data/levels.json"), "[1, 2]");
    EXPECT_FALSE(Assets::TryLoadText("Data/missing").has_value());

    struct Case {
        const char* what;
        std::function<void()> load;
        const char* path;
    };
    const Case cases[] = {
        {"text", [] { Assets::LoadText("Data/missing"); }, "Data/missing"},
        {"picture", [] { SpriteAssets::Load("Sprites/nothing"); }, "Sprites/nothing"},
        {"folder", [] { SpriteAssets::LoadFolder("NoSuchFolder"); }, "NoSuchFolder"},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << c.what << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
