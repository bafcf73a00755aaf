// The layout check: every screen state a player meets, in each language and on a phone, a large
// phone, a tall phone and a tablet, at the texts' own size and with the larger text setting (every
// text 1.5 times as large, as far as its box allows), measured as drawn. Every visible text's glyphs lie
// inside its own box, the screen and the picture it sits on; the HUD's caption, score, counter and buttons,
// a panel's rows, the summary's rows, the word, amount and coin on each coin button and the
// tray's slots do not overlap; the HUD's texts stay
// off the belt machines; score popups stay on the screen and off each other; the banner stays
// off the belts that cross the field. A failure names the state, the language, the size and what
// collides. SORTLINE_SHOTS=DIR keeps a picture of every state there.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "ScreensFixture.h"
#include "engine/i18n/Localization.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/ScoringController.h"
#include "game/items/TutorialController.h"
#include "game/model/Settings.h"
#include "game/scene/BoostTemplates.h"
#include "game/scene/FieldTemplates.h"
#include "game/scene/KeysScreen.h"
#include "game/scene/SaveNoticeScreen.h"
#include "game/ui/BoostHintView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/EffectsView.h"
#include "game/ui/GardenView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/KeyPlay.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/SaveNoticeView.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StoreView.h"

using namespace game;

namespace {

struct LayoutCase {
    const char* language;
    engine::Vec2 screen;
    bool largerText = false;
    // A phone's notch and home bar, in screen pixels (zero: a desktop window).
    engine::SafeInsets insets{};
};

std::string SizeName(engine::Vec2 s) {
    return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.language << " " << SizeName(c.screen) << (c.largerText ? " larger text" : "")
        << (c.insets == engine::SafeInsets{} ? "" : " insets");
}

std::string T(const char* key) {
    return TutorialController::Text(key);
}
std::string Lines(std::initializer_list<const char*> keys) {
    return TutorialController::Lines(keys);
}

// The largest numbers the game shows: a seven-digit score and balance.
constexpr int LONGEST_SCORE = 9999999;

class LayoutCheckTest : public ScreensFixture, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    void SetUp() override {
        const LayoutCase& c = GetParam();
        SavedGame::SetDataFolder(m_data.Path());
        Settings chosen;
        chosen.SetLanguage(c.language);
        chosen.SetLargerText(c.largerText);
        std::ofstream(Settings::SettingsPath(), std::ios::binary) << chosen.ToJson();
        engine::SafeArea::Set(c.insets);
        Start(std::nullopt, c.screen);
        ASSERT_EQ(engine::Localization::Language(), c.language);
        ASSERT_EQ(engine::Text::SizeScale(), c.largerText ? Settings::LARGER_TEXT_SCALE : 1.0f);
        m_tag = std::string(c.language) + " " + SizeName(c.screen) + (c.largerText ? " larger text" : "") +
                (c.insets == engine::SafeInsets{} ? "" : " insets");
        m_shots = std::getenv("SORTLINE_SHOTS") != nullptr;
    }

    // The next test starts at the texts' own size, whatever this one chose.
    void TearDown() override {
        engine::Text::SetSizeScale(1.0f);
        engine::SafeArea::Set({});
        ScreensFixture::TearDown();
    }

    engine::Canvas& TheCanvas() { return *m_parts.canvas->GetComponent<engine::Canvas>(); }
    engine::GameObject* Canvas() { return m_parts.canvas.Get(); }
    engine::GameObject* Path(const std::string& path) {
        engine::GameObject* go = Canvas();
        size_t from = 0;
        while (go && from <= path.size()) {
            const size_t to = std::min(path.find('/', from), path.size());
            go = go->Find(path.substr(from, to - from));
            from = to + 1;
        }
        return go;
    }

    // Measures the screen as it stands; `extra` adds the state's own checks.
    void Check(const std::string& state, const std::function<void(layoutcheck::Checker&)>& extra = {}) {
        // The screens drawn once, so they are measured as the player sees them (the canvas takes
        // the screen's size when it draws).
        if (m_shots) {
            std::string file = state + "_" + m_tag;
            for (char& ch : file)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
            Shot(file);
        } else {
            // Only the screens need drawing for that; the play field is measured where it is.
            Frames(1);
            TheCanvas().Draw(*m_renderer);
        }
        layoutcheck::Checker check(m_scene, TheCanvas(), m_parts.camera.Get(), state + " | " + m_tag);
        check.CheckTexts();
        EXPECT_GT(check.TextsMeasured(), 0) << state << " | " << m_tag << ": no text measured";
        check.CheckButtonLabels();
        check.CheckSharedSizes();
        m_buttonLabels += check.ButtonLabelsMeasured();
        m_sizeGroups += check.SizeGroupsMeasured();
        for (const char* group :
             {"InGameHUD/Bar", "InventoryHUD/Bar", "BoostTray", "PausePanel/Box", "SettingsPanel/Box",
              "SettingsPanel/Box/SettingsFirstPage", "SettingsPanel/Box/SettingsSecondPage", "DevPanel/Box",
              "QuitPanel/Box", "LevelSummary/Panel", "MenuScreen", "MenuScreen/Levels", "SplashScreen",
              "StoreScreen", "StoreScreen/Offers", "GardenScreen", "GardenScreen/Plots"})
            if (engine::GameObject* root = Path(group)) check.CheckGroup(root);
        // Each point row of the summary: its caption and its value.
        if (engine::GameObject* panel = Path("LevelSummary/Panel"))
            for (const auto& row : panel->Children())
                if (row->Find("Caption") && row->Find("Value")) check.CheckGroup(row.get());
        for (const char* button : {ScreenTemplates::NORMAL_COINS_BUTTON, ScreenTemplates::VIDEO_COINS_BUTTON})
            if (engine::GameObject* b = Find(button)) check.CheckGroup(b);
        // The HUD's rows and the tray inside the safe area (the whole screen on the desktop).
        for (const char* onScreen : {"InGameHUD", "InventoryHUD", "BoostTray"})
            if (engine::GameObject* root = Path(onScreen)) check.CheckOnScreen(root, 0, true);
        if (engine::GameObject* root = Path("Instructions")) check.CheckOnScreen(root);
        if (engine::GameObject* hud = Path("InGameHUD/Bar"))
            check.CheckTextsOff(hud, FieldTemplates::BELT_GATE, "a belt machine");
        if (extra) extra(check);
        for (const std::string& fault : check.Faults()) ADD_FAILURE() << fault;
        m_faults += check.Faults().size();
    }

    // The banner with `text`, faded in.
    void Banner(const std::string& text) {
        game::InstructionsBoxView::Instance()->Show(text, 0, {}, false);
        Seconds(0.5f);
    }
    void HideBanner() {
        game::InstructionsBoxView::Instance()->Hide();
        Seconds(0.5f);
    }
    // The banner's plate stays off the belts that run across the field.
    void BannerOffBelts(layoutcheck::Checker& check) {
        engine::GameObject* holder = Path(ScreenTemplates::INSTRUCTIONS);
        if (!holder || !check.Visible(holder)) return;
        const layoutcheck::Box banner = check.Extent(holder);
        for (const auto& [belt, box] : check.FieldParts(FieldTemplates::BELT_SURFACE)) {
            // Belts running across the screen (wider than tall) must stay clear; the belt running
            // down the field crosses every row, so the banner lets it show through instead.
            if (box.x1 - box.x0 > box.y1 - box.y0) {
                if (std::string by = layoutcheck::Overlap(banner, box, 1); !by.empty())
                    check.Fault("the banner " + layoutcheck::Str(banner) +
                                " covers a belt across the field " + layoutcheck::Str(box) + " by " + by);
            } else if (!layoutcheck::Overlap(banner, box, 1).empty() && check.AlphaOf(holder) > 0.99f) {
                engine::GameObject* plate = holder->FindDeep("Banner");
                auto* image = plate ? plate->GetComponent<engine::UIImage>() : nullptr;
                if (image && image->GetColor().a > MAX_BANNER_ALPHA)
                    check.Fault("the banner's plate over the belt down the field is too opaque: alpha " +
                                std::to_string(image->GetColor().a));
            }
        }
    }
    // The popups under the dynamic items holder lie inside the screen less a margin.
    void PopupsOnScreen(layoutcheck::Checker& check) {
        check.CheckOnScreen(EffectsView::Instance()->GetParts().dynamicItemsHolder.Get(),
                            POPUP_MARGIN * TheCanvas().ScaleFactor());
    }

    static constexpr float MAX_BANNER_ALPHA = 0.85f;
    static constexpr float MIN_TUTORIAL_FIT = 0.85f;
    static constexpr float POPUP_MARGIN = 12;

    std::string m_tag;
    bool m_shots = false;
    size_t m_faults = 0;
    int m_buttonLabels = 0;
    int m_sizeGroups = 0;
};

// The notice that progress is not being saved, with each reason, on the splash and on the menu.
TEST_P(LayoutCheckTest, TheNoticeThatProgressIsNotSavedFitsWithEveryReason) {
    using Trouble = SavedGame::Trouble;
    const Trouble troubles[] = {Trouble::NoFolder,  Trouble::FolderUnusable, Trouble::OpenToAll,
                                Trouble::OtherGame, Trouble::SaveUnreadable, Trouble::DiskFull,
                                Trouble::ReadOnly,  Trouble::FolderRemoved,  Trouble::WriteFailed};
    for (const char* screen : {ScreenTemplates::SPLASH, ScreenTemplates::MENU}) {
        if (screen == std::string(ScreenTemplates::MENU)) {
            // With progress: the best scores under the lowest row of levels show.
            for (int level = 1; level <= 10; ++level) {
                Player().LevelScores()[static_cast<size_t>(level)] = LONGEST_SCORE - level;
                Player().LevelStars()[static_cast<size_t>(level)] = 3;
            }
            UI().SplashScreenClicked();
            Frames(2);
            UI().BackToMenuClicked();
            Frames(2);
        }
        auto* notice =
            Path(std::string(screen) + "/" + SaveNoticeScreen::ROOT)->GetComponent<SaveNoticeView>();
        ASSERT_NE(notice, nullptr) << screen;
        for (const Trouble t : troubles) {
            notice->Show(t);
            Frames(1);
            Check(std::string(screen) + " notice " + SavedGame::TroubleKey(t), [&](layoutcheck::Checker& c) {
                engine::GameObject* plate =
                    Path(std::string(screen) + "/" + SaveNoticeScreen::ROOT + "/" + SaveNoticeScreen::PLATE);
                if (!plate || !c.Visible(plate)) c.Fault("the notice is not shown");
                c.CheckGroup(Path(std::string(screen) + "/" + SaveNoticeScreen::ROOT));
                c.CheckOnScreen(Path(std::string(screen) + "/" + SaveNoticeScreen::ROOT));
            });
        }
    }
}

TEST_P(LayoutCheckTest, EveryTextFitsAndNothingCollides) {
    Check("splash");
    // The quit question over the splash, its focus on either button.
    auto* quit = Find(ScreenTemplates::QUIT_PANEL)->GetComponent<QuitPanel>();
    quit->Show();
    Check("quit question, Cancel focused");
    quit->MoveFocus();
    Check("quit question, Quit focused");
    quit->Hide();

    // The menu as a new player sees it, then with progress: scores on nine levels.
    UI().SplashScreenClicked();
    Frames(2);
    UI().BackToMenuClicked();
    Frames(2);
    // The tutorial's button is as wide as its words: they keep most of their size.
    Check("menu fresh", [&](layoutcheck::Checker& c) {
        engine::GameObject* label =
            Path(std::string(ScreenTemplates::MENU) + "/" + ScreenTemplates::TUTORIAL_BUTTON + "/Label");
        ASSERT_NE(label, nullptr);
        auto* text = label->GetComponent<engine::Text>();
        const float drawn = text->FittedFontSize() / text->FontSize();
        if (drawn < MIN_TUTORIAL_FIT)
            c.Fault("the tutorial button's caption \"" + text->VisibleText() + "\" is set at " +
                    std::to_string(drawn) + " of its size");
    });
    for (int level = 1; level <= 9; ++level) {
        Player().LevelScores()[static_cast<size_t>(level)] = LONGEST_SCORE - level;
        Player().LevelStars()[static_cast<size_t>(level)] = 1 + level % 3;
    }
    UI().BackToMenuClicked();
    Frames(2);
    Check("menu with progress");

    // The menu's panels: settings, developer.
    auto* settings = Find(ScreenTemplates::SETTINGS_PANEL)->GetComponent<SettingsPanel>();
    settings->Show();
    Frames(2);
    Check("settings");
    settings->SymbolsClicked();
    Frames(2);
    Check("settings, symbols switched");
    settings->SymbolsClicked();
    settings->VibrationClicked();
    Frames(2);
    Check("settings, vibration switched");
    settings->VibrationClicked();
    // The second page, and its switches the other way (larger text kept as the case has it).
    settings->ShowSecondPage();
    Frames(2);
    Check("settings, comfort page");
    settings->RelaxedPaceClicked();
    settings->LessMotionClicked();
    Frames(2);
    Check("settings, comfort switched");
    settings->RelaxedPaceClicked();
    settings->LessMotionClicked();
    settings->Hide();
    auto* dev = Find(ScreenTemplates::DEV_PANEL)->GetComponent<DevPanelView>();
    dev->Show();
    Frames(2);
    Check("developer panel");
    dev->Hide();

    // The store with the largest balance and a boost chosen, then refusing one (the tray full);
    // the garden empty, half grown, and full past its room.
    Player().SetCurrCoins(LONGEST_SCORE);
    UI().StoreClicked();
    Frames(2);
    Check("store");
    auto* store = Find(ScreenTemplates::STORE)->GetComponent<StoreView>();
    store->OfferClicked(6);
    Frames(2);
    Check("store, wild card chosen");
    ModelManager::Instance()->FillBoosts();
    ModelManager::Instance()->FillBoosts();
    store->OfferClicked(0);
    store->Refresh();
    Frames(2);
    Check("store, tray full");
    store->Hide();
    BoostsView::Instance()->RemoveAllBoosts();
    for (float potion : {0.0f, 3.7f, 60.0f}) {
        Player().SetCurrPotion(potion);
        UI().GardenClicked();
        Frames(2);
        Check("garden " + std::to_string(static_cast<int>(potion * 10)));
    }
    Find(ScreenTemplates::GARDEN)->GetComponent<GardenView>()->Hide();
    Player().SetCurrPotion(0);

    // Every lesson of the tutorial in its instruction box, over the tutorial's field.
    UI().MenuButtonClicked(0);
    Seconds(1);
    const std::pair<const char*, std::string> lessons[] = {
        {"drag", T("getTheItemToTheBin")},
        {"drag let go too soon", T("holdAndDragToItsBin")},
        {"great", T("great")},
        {"swipe", T("swipeTheItemToTheBin")},
        {"swipe again", Lines({"swipeTheItemToTheBin", "dontDragSwipe"})},
        {"super", T("super")},
        {"swipe anywhere", Lines({"lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin"})},
        {"do not touch", Lines({"swipeAnywhereOnTheScreen", "dontTouchTheItem"})},
        {"awesome", Lines({"awesome", "letsStartPlaying"})},
    };
    for (const auto& [name, text] : lessons) {
        Banner(text);
        Check(std::string("tutorial: ") + name, [&](layoutcheck::Checker& c) { BannerOffBelts(c); });
    }

    // Every level's banner (its first message, a pace increase, the longest praise word).
    std::string longestPraise;
    for (const std::string& word : UI().PositiveFeedbacks())
        if (word.size() > longestPraise.size()) longestPraise = word;
    for (int level = 1; level <= ManagerView::NUM_LEVELS; ++level) {
        ModelManager::Instance()->Levels().at(static_cast<size_t>(level)).SetItemsCreateInterval(1.0e6f);
        Game().LoadLevel(level);
        Frames(2);
        for (const std::string& text : {T("swipeToRecycle"), T("speedIncreased"), longestPraise}) {
            Banner(text);
            Check("level " + std::to_string(level) + " banner \"" + text + "\"",
                  [&](layoutcheck::Checker& c) { BannerOffBelts(c); });
        }
        HideBanner();
    }

    // Level 10 at its end: a seven-digit score, all forty items, the popups at every bin.
    UI().HandleScoreChange(LONGEST_SCORE);
    UI().HandleItemsLeftChange(40, 40);
    Frames(2);
    Check("level 10 HUD");

    // Played by keys: every bin's number, and the keys panel for the keyboard and for a controller.
    KeyPlay* keys = m_scene.FindObjectsOfType<KeyPlay>().front();
    engine::Input::InjectKeyUp(engine::Key::Right);
    Seconds(0.5f);
    ASSERT_TRUE(keys->PanelShown());
    for (bool pad : {false, true}) {
        if (pad) {
            engine::Input::InjectKeyUp(engine::Key::PadRightShoulder);
            Frames(1);
            keys->ShowPanel(true);
            Seconds(0.5f);
        }
        Check(pad ? "keys panel, controller" : "keys panel", [&](layoutcheck::Checker& c) {
            engine::GameObject* panel = Path(std::string("InGameHUD/") + KeysScreen::PANEL);
            ASSERT_NE(panel, nullptr);
            c.CheckGroup(panel);
            c.CheckOnScreen(panel);
            c.CheckGroup(Path(std::string("InGameHUD/") + KeysScreen::PLATES));
        });
    }
    ScoringController& scoring = *Game().GetScoringController();
    for (BinView* bin : m_scene.FindObjectsOfType<BinView>()) {
        scoring.GenerateScoreItem("<size=100>X7\n<size=60>+7000", bin, true);
        scoring.GenerateSameBinScoreItem(28000, bin, 4);
        scoring.GenerateCrateCompleteScoreItem(ScoringController::CRATE_COMPLETE, bin);
        Frames(1);
        Check("popups at bin " + std::to_string(static_cast<int>(bin->GetModel().BinType())),
              [&](layoutcheck::Checker& c) {
                  PopupsOnScreen(c);
                  c.CheckGroup(EffectsView::Instance()->GetParts().dynamicItemsHolder.Get());
              });
        // Halfway through their life and near its end they have grown and moved: still on screen.
        const std::string type = std::to_string(static_cast<int>(bin->GetModel().BinType()));
        Seconds(0.7f);
        Check("popups grown, bin " + type, [&](layoutcheck::Checker& c) { PopupsOnScreen(c); });
        Seconds(0.7f);
        Check("popups at their end, bin " + type, [&](layoutcheck::Checker& c) { PopupsOnScreen(c); });
        Seconds(0.3f);
    }

    // The boost hint beside a boost just earned in each kind of slot: at an end of the row, next
    // to it, in the middle (the plate narrower and taller each time). The plate stays off the
    // boost's slot, and hint and hand stay on the screen.
    BoostsView& tray = *BoostsView::Instance();
    for (int slot : {0, 1, 2, 4}) {
        tray.RemoveAllBoosts();
        Frames(1);
        for (int i = 0; i <= slot; ++i) tray.AddBoost(Boost(Boost::BoostTypes::Green, 1));
        Settings::Current().SetBoostHintShown(false);
        tray.Hint()->BoostEarned(slot);
        Seconds(0.5f);
        Check("boost hint, slot " + std::to_string(slot), [&](layoutcheck::Checker& c) {
            ASSERT_TRUE(c.Visible(tray.Hint()->GetParts().plate));
            c.CheckOnScreen(tray.Hint()->gameObject());
            c.CheckApart({{tray.Hint()->GetParts().plate, c.Extent(tray.Hint()->GetParts().plate)},
                          {tray.BoostsBG()[static_cast<size_t>(slot)],
                           c.Extent(tray.BoostsBG()[static_cast<size_t>(slot)])}});
        });
        tray.Hint()->Hide();
        Seconds(0.5f);
    }
    tray.RemoveAllBoosts();
    Frames(1);

    // A full tray, then the pause panel over it.
    ModelManager::Instance()->FillBoosts();
    ModelManager::Instance()->FillBoosts();
    Seconds(2.5f);
    Check("full tray");
    ASSERT_NE(PausePanel::Instance(), nullptr);
    PausePanel::Instance()->PauseClicked();
    Frames(2);
    Check("pause");
    PausePanel::Instance()->ResumeClicked();
    Frames(2);

    // The summary at 0, 1 and 3 stars, with a large balance and a potion that rolls over.
    Player().SetCurrCoins(LONGEST_SCORE);
    struct Summary {
        const char* name;
        int total;
    };
    for (const Summary& s :
         {Summary{"0 stars", 3000}, Summary{"1 star", 6000}, Summary{"3 stars", 2000000}}) {
        Player().SetCurrPotion(1.8f);
        UI().GetScreens().inventoryHUD->InitInventory();
        Player().SetCurrPotion(2.3f);
        LevelScore score;
        score.SetRecycleScore(s.total / 2);
        score.SetLotBagScore(s.total / 8);
        score.SetSaveAllItemsScore(s.total / 8);
        score.SetLongestComboScore(s.total / 8);
        score.SetPerfectGameScore(s.total - s.total / 2 - 3 * (s.total / 8));
        score.SetTotalAndBaseScores(s.total, 10000);
        UI().FadeGameHUD(false);
        UI().GetScreens().levelSummary->Init(score, {});
        const std::string name = std::string("summary ") + s.name;
        Seconds(1.5f);
        Check(name + " counting");
        Seconds(1.6f);
        Check(name + " counted");
        Seconds(0.6f);
        Check(name + " potion");
        Seconds(0.3f);
        Check(name + " potion rolled over");
        Seconds(1.5f);
        Check(name + " coins");
        UI().GetScreens().levelSummary->CloseClicked();
        Seconds(0.5f);
    }
    // A relaxed run's summary, with its mark under the buttons.
    Settings::Current().SetRelaxedPace(true);
    Game().LoadLevel(10);
    Frames(2);
    LevelScore relaxed;
    relaxed.SetRecycleScore(6000);
    relaxed.SetTotalAndBaseScores(6000, 10000);
    UI().FadeGameHUD(false);
    UI().GetScreens().levelSummary->Init(relaxed, {});
    Seconds(3.2f);
    Check("summary relaxed counted",
          [&](layoutcheck::Checker& c) { ASSERT_TRUE(c.Visible(Path("LevelSummary/Panel/RelaxedMark"))); });
    Seconds(2.5f);
    Check("summary relaxed coins");
    UI().GetScreens().levelSummary->CloseClicked();
    Settings::Current().SetRelaxedPace(false);
    Seconds(0.5f);

    // The centring and shared-size rules had something to measure on these screens.
    EXPECT_GT(m_buttonLabels, 20) << m_tag;
    EXPECT_GT(m_sizeGroups, 5) << m_tag;
    if (m_faults > 0) ADD_FAILURE() << m_faults << " layout faults in " << m_tag;
}

// The check itself on a screen made to fail: a caption wider than its box and its plate, a label
// off the screen's edge, two buttons on top of each other, a text over a sprite of the field, a
// caption right of its button's face, one low in its box, and two captions beside each other at
// two sizes.
TEST(LayoutCheckerTest, NamesEachTextThatLeavesItsBoxAndEachPairThatCollides) {
    auto renderer = engine::Renderer::CreateHeadless(1080, 1920);
    ASSERT_NE(renderer, nullptr);
    engine::Scene scene;
    scene.GetSystem<engine::RenderSystem>().SetRenderer(renderer.get());
    scene.SetScreenSize(engine::Vec2{1080, 1920});
    engine::GameObject* cameraObject = scene.Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(9.6f);
    engine::GameObject* root = scene.Create("Canvas");
    root->AddComponent<engine::RectTransform>(engine::Vec2{1080, 1920});
    auto* canvas = root->AddComponent<engine::Canvas>();
    auto rect = [&](const char* name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 pos) {
        engine::GameObject* go = scene.Create(name, parent);
        go->AddComponent<engine::RectTransform>(size);
        go->transform().SetLocalPosition(pos);
        return go;
    };
    engine::GameObject* bar = rect("Bar", root, {1080, 150}, {0, 885});
    engine::GameObject* plate = rect("Plate", bar, {200, 100}, {-300, 0});
    plate->AddComponent<engine::UIImage>()->SetColor({0.2f, 0.4f, 0.8f, 1});
    auto* caption =
        rect("Caption", plate, {160, 80}, {0, 0})->AddComponent<engine::Text>("A caption too long");
    caption->SetFontSize(54);
    rect("Edge", root, {300, 80}, {500, 0})->AddComponent<engine::Text>("Past the edge")->SetFontSize(54);
    rect("First", bar, {130, 130}, {200, 0})->AddComponent<engine::UIImage>();
    rect("Second", bar, {130, 130}, {280, 0})->AddComponent<engine::UIImage>();
    // A button picture whose face (opaque) leaves room on its right and below for a fainter
    // shadow, its caption centred on the whole rectangle: right of the face's middle.
    auto picture = std::make_shared<engine::Image>(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* px = picture->Pixel(x, y);
            px[0] = px[1] = px[2] = 200;
            px[3] = x < 88 && y < 42 ? 255 : (x >= 8 && y >= 8 ? 90 : 0);
        }
    engine::GameObject* button = rect("Button", root, {400, 200}, {0, -400});
    button->AddComponent<engine::UIImage>()->SetSprite(engine::Sprite::FromImage(picture, "button"));
    button->AddComponent<engine::Button>();
    rect("Label", button, {300, 120}, {0, 0})->AddComponent<engine::Text>("OK")->SetFontSize(56);
    // A caption with descenders, its line box centred: its ink hangs low.
    engine::GameObject* second = rect("Low", root, {400, 200}, {0, -650});
    second->AddComponent<engine::Button>();
    rect("Label", second, {300, 160}, {0, 0})->AddComponent<engine::Text>("gy")->SetFontSize(90);
    // Two captions beside each other at one size, one shrunk alone.
    engine::GameObject* rows = rect("Rows", root, {900, 300}, {0, 400});
    for (const char* caption : {"Sound", "Colour-blind symbols"}) {
        auto* t = rect(caption, rows, {300, 100}, {0, caption[0] == 'S' ? 60.0f : -60.0f})
                      ->AddComponent<engine::Text>(caption);
        t->SetFontSize(48);
        t->SetBestFit(true, 10);
    }
    engine::GameObject* machine = scene.Create("Gate");
    auto* sprite = machine->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprite::FromImage(std::make_shared<engine::Image>(100, 100), "gate"));
    machine->transform().SetPosition({-3, 8.85f});
    scene.Step(1.0f / 60, true);

    layoutcheck::Checker check(scene, *canvas, camera, "made to fail");
    check.CheckTexts();
    check.CheckGroup(bar);
    check.CheckTextsOff(bar, "Gate", "a belt machine");
    check.CheckButtonLabels();
    check.CheckSharedSizes();
    std::string all;
    for (const std::string& f : check.Faults()) all += f + "\n";
    EXPECT_NE(all.find("made to fail: Bar/Plate/Caption \"A caption too long\": glyphs"), std::string::npos)
        << all;
    EXPECT_NE(all.find("leave the text's box"), std::string::npos) << all;
    EXPECT_NE(all.find("leave the picture they sit on, Bar/Plate"), std::string::npos) << all;
    EXPECT_NE(all.find("Edge \"Past the edge\": glyphs"), std::string::npos) << all;
    EXPECT_NE(all.find("leave the screen"), std::string::npos) << all;
    EXPECT_NE(
        all.find("Bar/First [675,10 .. 805,140] overlaps Bar/Second [755,10 .. 885,140] by 50 x 130 px"),
        std::string::npos)
        << all;
    EXPECT_NE(all.find("lies over a belt machine"), std::string::npos) << all;
    EXPECT_NE(all.find("Button/Label \"OK\": ink"), std::string::npos) << all;
    EXPECT_NE(all.find("off the centre of its button's face"), std::string::npos) << all;
    EXPECT_EQ(all.find("Button/Label \"OK\": ink off the centre of its box"), std::string::npos) << all;
    EXPECT_NE(all.find("Low/Label \"gy\": ink"), std::string::npos) << all;
    EXPECT_NE(all.find("off the centre of its box"), std::string::npos) << all;
    EXPECT_NE(all.find("Rows/Colour-blind symbols \"Colour-blind symbols\" is drawn at"), std::string::npos)
        << all;
    EXPECT_NE(all.find("beside it is drawn at"), std::string::npos) << all;
    EXPECT_EQ(check.ButtonLabelsMeasured(), 2);
    EXPECT_EQ(check.SizeGroupsMeasured(), 1);
    EXPECT_EQ(check.TextsMeasured(), 6);
}

std::vector<LayoutCase> Cases() {
    std::vector<LayoutCase> out;
    for (const char* language : {"en", "de", "es", "fr"})
        for (engine::Vec2 screen : {engine::Vec2{720, 1280}, engine::Vec2{1080, 1920},
                                    engine::Vec2{1080, 2340}, engine::Vec2{1536, 2048}})
            for (bool larger : {false, true}) out.push_back({language, screen, larger});
    // A phone with a notch and a home bar (390 x 844 points at three pixels a point, insets of
    // 47 and 34 points), as a browser in fullscreen reports them.
    for (const char* language : {"en", "de", "es", "fr"})
        out.push_back({language, {1170, 2532}, false, {141, 0, 102, 0}});
    out.push_back({"de", {1170, 2532}, true, {141, 0, 102, 0}});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheckTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.language) + "_" + SizeName(info.param.screen) +
           (info.param.largerText ? "_largerText" : "") +
           (info.param.insets == engine::SafeInsets{} ? "" : "_insets");
});

}  // namespace
