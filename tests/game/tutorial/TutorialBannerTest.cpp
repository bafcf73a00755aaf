// The tutorial's banner over the tutorial's field, in each language and on a phone, a large
// phone, a tall phone and a tablet, measured as drawn: its text runs the width of the banner (a
// lesson takes no more lines than it does at the comfortable size, so no line is broken only for
// being set large: "Don't drag / it, swipe it!"), and the banner keeps off the entry of the
// tutorial's belt, where the lesson's item comes out. (The layout check holds each text inside
// its box.) SORTLINE_SHOTS=DIR keeps a picture of every lesson.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../ui/LayoutCheck.h"
#include "../ui/ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Renderer.h"
#include "game/items/TutorialController.h"
#include "game/model/Settings.h"
#include "game/scene/FieldTemplates.h"
#include "game/ui/InstructionsBoxView.h"

using namespace game;

namespace {

struct BannerCase {
    const char* language;
    engine::Vec2 screen;
};

std::string SizeName(engine::Vec2 s) {
    return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.language << " " << SizeName(c.screen);
}

class TutorialBannerTest : public ScreensFixture, public ::testing::WithParamInterface<BannerCase> {
  protected:
    void SetUp() override {
        const BannerCase& c = GetParam();
        SavedGame::SetDataFolder(m_data.Path());
        Settings chosen;
        chosen.SetLanguage(c.language);
        std::ofstream(Settings::SettingsPath(), std::ios::binary) << chosen.ToJson();
        Start(std::nullopt, c.screen);
        ASSERT_EQ(engine::Localization::Language(), c.language);
    }
    engine::Canvas& TheCanvas() { return *m_parts.canvas->GetComponent<engine::Canvas>(); }

    // The lines `message` takes at the comfortable size in the banner's column: each paragraph
    // alone, wrapped at the text's width.
    int LinesAtComfortableSize(const std::string& message) {
        const engine::Text& banner = *game::InstructionsBoxView::Instance()->GetParts().text;
        engine::GameObject* probe = m_scene.Create("Probe", m_parts.canvas.Get());
        probe->AddComponent<engine::RectTransform>(engine::Vec2{InstructionsBoxView::TEXT_WIDTH, 2000});
        auto* text = probe->AddComponent<engine::Text>();
        text->SetBold(banner.Bold());
        text->SetOutline(banner.OutlineColor(), banner.OutlineWidth());
        text->SetFontSize(InstructionsBoxView::COMFORTABLE_TEXT_SIZE);
        text->SetWrap(true);
        int lines = 0;
        size_t from = 0;
        while (from <= message.size()) {
            const size_t to = std::min(message.find('\n', from), message.size());
            text->SetText(message.substr(from, to - from));
            lines += static_cast<int>(text->LayoutFor(TheCanvas().ScaleFactor()).lines.size());
            from = to + 1;
        }
        m_scene.Destroy(probe);
        return lines;
    }
};

TEST_P(TutorialBannerTest, LessonsRunTheBannersWidthAndKeepOffTheBeltsEntry) {
    const std::string tag = std::string(GetParam().language) + " " + SizeName(GetParam().screen);
    UI().MenuButtonClicked(0);
    Seconds(1);
    ASSERT_TRUE(TutorialController::Instance()->IsInTutorial());
    const std::pair<const char*, std::string> lessons[] = {
        {"drag", TutorialController::Text("getTheItemToTheBin")},
        {"drag let go too soon", TutorialController::Text("holdAndDragToItsBin")},
        {"swipe", TutorialController::Text("swipeTheItemToTheBin")},
        {"swipe again", TutorialController::Lines({"swipeTheItemToTheBin", "dontDragSwipe"})},
        {"swipe anywhere",
         TutorialController::Lines({"lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin"})},
        {"do not touch", TutorialController::Lines({"swipeAnywhereOnTheScreen", "dontTouchTheItem"})},
        {"awesome", TutorialController::Lines({"awesome", "letsStartPlaying"})},
    };
    engine::GameObject* holder = Find(ScreenTemplates::INSTRUCTIONS);
    engine::Text& text = *game::InstructionsBoxView::Instance()->GetParts().text;
    for (const auto& [name, message] : lessons) {
        SCOPED_TRACE(std::string(name) + " | " + tag);
        game::InstructionsBoxView::Instance()->Show(message, 0, {}, false);
        Seconds(0.5f);
        if (std::getenv("SORTLINE_SHOTS")) {
            std::string file = std::string("banner_") + name + "_" + tag;
            for (char& ch : file)
                if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
            Shot(file);
        }
        Frames(1);
        TheCanvas().Draw(*m_renderer);
        layoutcheck::Checker check(m_scene, TheCanvas(), m_parts.camera.Get(),
                                   std::string(name) + " | " + tag);
        ASSERT_TRUE(check.Visible(holder));

        // The banner's width is used: no more lines than at the comfortable size.
        const int drawn = static_cast<int>(text.LayoutFor(TheCanvas().ScaleFactor()).lines.size());
        EXPECT_LE(drawn, LinesAtComfortableSize(message)) << "a line broken only for being set large";

        // Off the belt's machine and the stretch below it where the item comes out.
        const layoutcheck::Box banner = check.Extent(holder);
        const float unit = std::fabs(m_parts.camera->WorldToScreenPoint({0, 0}).y -
                                     m_parts.camera->WorldToScreenPoint({0, 1}).y);
        layoutcheck::Box entry;
        for (const auto& [part, box] : check.FieldParts(FieldTemplates::BELT_GATE)) entry = entry.Union(box);
        ASSERT_FALSE(entry.Empty()) << "no belt machine on the tutorial's field";
        entry.y1 += InstructionsBoxView::TUTORIAL_ENTRY_LENGTH * unit;
        EXPECT_EQ(layoutcheck::Overlap(banner, entry, 1), "")
            << "the banner " << layoutcheck::Str(banner) << " covers the belt's entry "
            << layoutcheck::Str(entry);
    }
}

std::vector<BannerCase> Cases() {
    std::vector<BannerCase> out;
    for (const char* language : {"en", "de", "es", "fr"})
        for (engine::Vec2 screen : {engine::Vec2{720, 1280}, engine::Vec2{1080, 1920},
                                    engine::Vec2{1080, 2340}, engine::Vec2{1536, 2048}})
            out.push_back({language, screen});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialBannerTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.language) + "_" + SizeName(info.param.screen);
});

}  // namespace
