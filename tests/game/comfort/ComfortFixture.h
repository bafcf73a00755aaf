#pragma once
// The real scene of the play tests (headless, seeded, 1080 x 1920, the save and settings in a
// fresh folder, Restart() as the next run), with the screens' objects the comfort features add.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/i18n/Localization.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/boosts/PlayFixture.h"
#include "game/model/Settings.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SettingsPanel.h"

class ComfortFixture : public PlayFixture {
  protected:
    // A level that runs as in play, its items coming on its own timer.
    void PlayLevel(int level) {
        Game().LoadLevel(level);
        Step();
    }
    static bool Visible(const engine::GameObject* go) { return go && go->ActiveInHierarchy(); }
    engine::GameObject* PausePanelObject() const { return Find(game::ScreenTemplates::PAUSE_PANEL); }
    game::PausePanel& Pause() const { return *game::PausePanel::Instance(); }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A copy of a picture in shades of grey (ImageMagick), kept beside it when the tool is there.
    static void GreyCopy(const std::filesystem::path& shot) {
        const std::filesystem::path grey = shot.parent_path() / (shot.stem().string() + "_grey.png");
        const std::string cmd =
            "convert '" + shot.string() + "' -colorspace Gray '" + grey.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        if (const char* keep = std::getenv("SORTLINE_SHOTS"); keep && *keep) {
            std::error_code ec;
            std::filesystem::copy_file(grey, std::filesystem::path(keep) / grey.filename(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
};
