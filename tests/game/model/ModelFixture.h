#pragma once
// A model on the small test catalogue (tests/fixtures/catalogue) with the save in a fresh folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestUtil.h"
#include "engine/assets/Assets.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"

// The fixtures folder: SORTLINE_FIXTURES, else beside the resources the tests run on.
inline std::filesystem::path ModelFixtures() {
    if (const char* f = std::getenv("SORTLINE_FIXTURES"); f && *f) return f;
    return engine::Assets::Root().parent_path() / "tests" / "fixtures";
}

class ModelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_oldRoot = engine::Assets::Root();
        m_fixtures = ModelFixtures();
        engine::Assets::SetRoot(m_fixtures / "catalogue");
        game::SavedGame::SetDataFolder(m_data.Path());
    }
    void TearDown() override { engine::Assets::SetRoot(m_oldRoot); }

    // A model with its special scores and catalogue built, as Init leaves them before the levels.
    void BuildCatalogue() {
        m_model.BuildSpeicalItemsDictionary();
        m_model.BuildDataModel();
    }

    testutil::TempDir m_data;
    game::ModelManager m_model;
    std::filesystem::path m_oldRoot;
    std::filesystem::path m_fixtures;
};
