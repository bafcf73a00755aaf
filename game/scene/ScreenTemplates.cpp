#include "game/scene/ScreenTemplates.h"

#include <memory>
#include <string>

#include "engine/i18n/Localization.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/field/ClearCrateEffectView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/UIController.h"
#include "game/model/ModelManager.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/Comet.h"
#include "game/ui/DevPanelView.h"
#include "game/ui/FrameTimeOverlay.h"
#include "game/ui/HiddenButtonView.h"
#include "game/ui/InGameHUDView.h"
#include "game/ui/InstructionsBoxView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/StarView.h"

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

namespace {

// Colours of the house style.
const Color TEXT_DARK = Color::Bytes(30, 30, 35, 255);
const Color OUTLINE_DARK = Color::Bytes(20, 24, 28, 255);
const Color GOLD = Color::Bytes(255, 196, 0, 255);
const Color WHITE{1, 1, 1, 1};

// Type sizes of the house style, in canvas units.
constexpr float HUD_SIZE = 54;
constexpr float HUD_NUMBER_SIZE = 48;
constexpr float BANNER_SIZE = 64;
constexpr float ROW_SIZE = 48;
constexpr float TOTAL_SIZE = 80;
constexpr float BUTTON_SIZE = 56;

// A text too long for its box is set smaller, down to this share of its size.
constexpr float MIN_FIT = 0.5f;

// Height of the band above the play area on the reference screen.
constexpr float TOP_BAND = 150;
// Sorting order of screen particle effects: above every play-field picture.
constexpr int SCREEN_EFFECT_SORTING = 900;

std::shared_ptr<engine::Sprite> UiPic(const std::string& name) {
    return engine::SpriteAssets::Load("Sprites/UI/" + name);
}

GameObject* Rect(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {0, 0}) {
    GameObject* go = scene.Create(name, parent);
    go->AddComponent<engine::RectTransform>(size);
    go->transform().SetLocalPosition(pos);
    return go;
}

GameObject* FullRect(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject* go = scene.Create(name, parent);
    go->AddComponent<engine::RectTransform>(Vec2{0, 0})->SetFillParent(true);
    return go;
}

// A band anchored to the top edge of its parent, `height` tall, whose children are placed from
// the band's centre line.
GameObject* TopBand(Scene& scene, const std::string& name, GameObject* parent, float height) {
    GameObject* go = scene.Create(name, parent);
    auto* rect = go->AddComponent<engine::RectTransform>(Vec2{1080, height});
    rect->SetAnchor({0.5f, 1});
    go->transform().SetLocalPosition({0, -height * 0.5f});
    return go;
}

engine::UIImage* Picture(Scene& scene, const std::string& name, GameObject* parent, const std::string& sprite,
                         Vec2 size, Vec2 pos = {0, 0}) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    return image;
}

engine::UIImage* Fill(GameObject* go, Color color, bool catchPresses) {
    auto* image = go->AddComponent<engine::UIImage>();
    image->SetColor(color);
    image->SetRaycastTarget(catchPresses);
    return image;
}

engine::Text* Label(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                    float fontSize, Vec2 size, Vec2 pos, Color color,
                    engine::Text::Align align = engine::Text::Align::Center, bool bold = true) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* label = go->AddComponent<engine::Text>(text);
    label->SetFontSize(fontSize);
    label->SetBold(bold);
    label->SetAlignment(align);
    label->SetColor(color);
    label->SetBestFit(true, fontSize * MIN_FIT);
    return label;
}

// White text with a dark outline, for text over the play field or a picture.
engine::Text* OverLabel(Scene& scene, const std::string& name, GameObject* parent, const std::string& text,
                        float fontSize, Vec2 size, Vec2 pos,
                        engine::Text::Align align = engine::Text::Align::Center) {
    engine::Text* label = Label(scene, name, parent, text, fontSize, size, pos, WHITE, align);
    label->SetOutline(OUTLINE_DARK, 5);
    return label;
}

engine::Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent,
                           const std::string& sprite, Vec2 size, Vec2 pos) {
    GameObject* go = Rect(scene, name, parent, size, pos);
    auto* image = go->AddComponent<engine::UIImage>(UiPic(sprite));
    image->SetPreserveAspect(true);
    auto* button = go->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    return button;
}

// A caption that shows the text of a term key in the language in use, and follows it.
engine::Text* Localized(engine::Text* text, const char* key) {
    text->gameObject()->AddComponent<LocalizedText>()->SetKey(key);
    return text;
}

template <typename T>
void OnClick(engine::Button* button, T* receiver, void (T::*method)()) {
    engine::Ref<T> ref(receiver);
    button->onClick.AddListener([ref, method] {
        if (T* t = ref.Get()) (t->*method)();
    });
}

BalanceCoinTextbox* Counter(Scene& scene, const std::string& name, GameObject* parent, float fontSize,
                            Vec2 size, Vec2 pos, Color color, engine::Text::Align align) {
    engine::Text* label = Label(scene, name, parent, "0", fontSize, size, pos, color, align);
    auto* box = label->gameObject()->AddComponent<BalanceCoinTextbox>();
    box->SetAmount(0);
    return box;
}

engine::ParticleSystem* Burst(Scene& scene, const std::string& name, GameObject* parent, int count,
                              float lifetime, float speed, float size, Color a, Color b, const char* sprite) {
    GameObject* go = scene.Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->SetSortingOrder(SCREEN_EFFECT_SORTING);
    engine::ParticleSystem::Settings& s = ps->Main();
    s.burstCount = count;
    s.lifetime = lifetime;
    s.speed = speed;
    s.size = size;
    s.startColorA = a;
    s.startColorB = b;
    s.endSizeFactor = 0.2f;
    s.fadeOut = true;
    s.sprite = engine::SpriteAssets::Load(std::string("Sprites/Effects/") + sprite);
    return ps;
}

// --- splash and menu ------------------------------------------------------------------------------

GameObject* BuildSplash(Scene& scene, GameObject* canvas, UIController* ui) {
    GameObject* splash = FullRect(scene, ScreenTemplates::SPLASH, canvas);
    GameObject* bg = FullRect(scene, "Background", splash);
    bg->AddComponent<engine::UIImage>(UiPic("splash_background"))->SetRaycastTarget(true);
    Picture(scene, "Logo", splash, "title_logo", {945, 317}, {0, 420});
    Localized(OverLabel(scene, "Tagline", splash, "Sort it, swipe it, recycle it!", 48, {1000, 80}, {0, 220}),
              "tagline");
    engine::Button* start =
        MakeButton(scene, ScreenTemplates::START_BUTTON, splash, "button", {480, 250}, {0, -330});
    Localized(OverLabel(scene, "Label", start->gameObject(), "PLAY", 72, {420, 120}, {0, 8}), "play");
    start->SetInteractable(false);
    OnClick(start, ui, &UIController::SplashScreenClicked);
    return splash;
}

GameObject* BuildDevPanel(Scene& scene, GameObject* canvas, GameObject* frameOverlay) {
    GameObject* panel = FullRect(scene, ScreenTemplates::DEV_PANEL, canvas);
    Fill(panel, {0, 0, 0, 0.6f}, true);
    GameObject* box = Rect(scene, "Box", panel, {760, 860}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("dev_panel"));
    Localized(Label(scene, "Caption", box, "Developer", 64, {700, 100}, {0, 330}, TEXT_DARK), "developer");
    auto* view = panel->AddComponent<DevPanelView>();
    DevPanelView::Parts parts;
    auto entry = [&](const char* name, const char* text, const char* key, float y) {
        engine::Button* b = MakeButton(scene, name, box, "button", {560, 150}, {0, y});
        b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
        Localized(OverLabel(scene, "Label", b->gameObject(), text, 44, {520, 100}, {0, 6}), key);
        return b;
    };
    parts.debugButton = entry("DebugMode", "Debug mode", "debugMode", 170);
    parts.deleteSaveButton = entry("DeleteSave", "Delete save", "deleteSave", 0);
    parts.fillBoostsButton = entry("FillBoosts", "Fill boosts", "fillBoosts", -170);
    parts.closeButton = entry("Close", "Close", "close", -330);
    parts.frameTimeOverlay = frameOverlay;
    view->SetParts(parts);
    panel->SetActive(false);
    return panel;
}

// A round sound button whose picture follows the sound setting; a tap switches the sound.
engine::Button* SoundButton(Scene& scene, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    engine::Button* button = MakeButton(scene, name, parent, "button_sound_on", size, pos);
    auto* view = button->gameObject()->AddComponent<SoundButtonView>();
    view->SetPictures(button->gameObject()->GetComponent<engine::UIImage>(), UiPic("button_sound_on"),
                      UiPic("button_sound_off"));
    button->onClick.AddListener([] { Settings::ChangeSound(!Settings::Current().SoundOn()); });
    return button;
}

GameObject* BuildMenu(Scene& scene, GameObject* canvas, UIController* ui, GameObject*& levelsHolder,
                      HiddenButtonView*& hidden) {
    GameObject* menu = FullRect(scene, ScreenTemplates::MENU, canvas);
    GameObject* bg = FullRect(scene, "Background", menu);
    bg->AddComponent<engine::UIImage>(UiPic("menu_background"))->SetRaycastTarget(true);
    // The title is the hidden button: five quick taps open the developer panel.
    engine::Button* title =
        MakeButton(scene, ScreenTemplates::TITLE_BUTTON, menu, "title_logo", {640, 215}, {0, 800});
    title->SetTints(WHITE, WHITE, WHITE);
    hidden = title->gameObject()->AddComponent<HiddenButtonView>();
    engine::Ref<HiddenButtonView> hiddenRef(hidden);
    title->onClick.AddListener([hiddenRef] {
        if (HiddenButtonView* h = hiddenRef.Get()) h->ButtonClicked();
    });
    Localized(OverLabel(scene, "Caption", menu, "Choose a level", 56, {900, 90}, {0, 640}), "chooseLevel");
    // The corners beside the title: sound on/off and the settings panel.
    SoundButton(scene, ScreenTemplates::MENU_SOUND_BUTTON, menu, {130, 130}, {-465, 870});
    MakeButton(scene, ScreenTemplates::SETTINGS_BUTTON, menu, "button_settings", {130, 130}, {465, 870});
    // Ten levels in rows of three, four and three, the rows offset like the cells of a honeycomb,
    // so no level is left alone under the others.
    levelsHolder = Rect(scene, ScreenTemplates::LEVELS_HOLDER, menu, {1060, 1230}, {0, -50});
    auto* grid = levelsHolder->AddComponent<engine::GridLayout>();
    grid->SetColumns(3);
    grid->SetRowLengths({3, 4, 3});
    grid->SetCellSize({240, 300});
    grid->SetSpacing({24, 60});
    // The button's picture at its own proportions, its caption inside the picture's face.
    engine::Button* tutorial =
        MakeButton(scene, ScreenTemplates::TUTORIAL_BUTTON, menu, "button_orange", {420, 218}, {0, -805});
    Localized(OverLabel(scene, "Label", tutorial->gameObject(), engine::Localization::Get("howToPlay"), 52,
                        {350, 100}, {0, 6}),
              "howToPlay");
    OnClick(tutorial, ui, &UIController::TutorialClicked);
    menu->SetActive(false);
    return menu;
}

// --- in-game HUD and instruction box ------------------------------------------------------------

GameObject* BuildInGameHUD(Scene& scene, GameObject* canvas, UIController* ui, UIController::Screens& s) {
    GameObject* hud = FullRect(scene, ScreenTemplates::IN_GAME_HUD, canvas);
    hud->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    GameObject* band = TopBand(scene, "Bar", hud, TOP_BAND);
    engine::Button* home =
        MakeButton(scene, ScreenTemplates::BACK_TO_MENU_BUTTON, band, "button_home", {130, 130}, {-465, 0});
    OnClick(home, ui, &UIController::BackToMenuClicked);
    // The pause button beside it; the pause layer connects it.
    MakeButton(scene, ScreenTemplates::PAUSE_BUTTON, band, "button_pause", {130, 130}, {-330, 0});
    // Caption, score and counter each in a stretch of their own right of the buttons, so a
    // seven-digit score and "40 / 40" never run into the caption. Their row sits in the upper part
    // of the band: a belt's machine at the top of the play area reaches into its lower part.
    constexpr float ROW_Y = 14, ROW_H = 76;
    const InGameHUDView::Parts::Box caption{{-110, ROW_Y}, {290, ROW_H}};
    s.levelText = OverLabel(scene, "LevelText", band, "", HUD_SIZE, caption.size, caption.centre,
                            engine::Text::Align::Left);
    s.scoreText = OverLabel(scene, "ScoreText", band, "0", HUD_NUMBER_SIZE, {260, ROW_H}, {175, ROW_Y});
    s.itemsLeftText = OverLabel(scene, "ItemsLeftText", band, "", HUD_NUMBER_SIZE, {220, ROW_H}, {425, ROW_Y},
                                engine::Text::Align::Right);
    auto* view = band->AddComponent<InGameHUDView>();
    InGameHUDView::Parts parts;
    parts.levelText = s.levelText;
    parts.scoreText = s.scoreText;
    parts.itemsLeftText = s.itemsLeftText;
    parts.levelBox = caption;
    parts.tutorialBox = {{140, ROW_Y}, {790, ROW_H}};
    view->SetParts(parts);
    return hud;
}

void BuildInstructions(Scene& scene, GameObject* canvas, UIController::Screens& s) {
    using Box = InstructionsBoxView;
    GameObject* holder =
        Rect(scene, ScreenTemplates::INSTRUCTIONS, canvas, {Box::WIDTH, 200}, {0, Box::PREFERRED_Y});
    s.instructionsHolder = holder->AddComponent<engine::CanvasGroup>();
    s.instructionsHolder->SetAlpha(0);
    s.instructionsPS = Burst(scene, "Effect", holder, 200, 0.9f, 5.0f, 0.3f, GOLD, WHITE, "sparkle");
    // The ribbon keeps its ends and stretches its body to the text; it lets the play show through.
    engine::UIImage* banner = Picture(scene, "Banner", holder, "praise_banner", {Box::WIDTH, 200});
    banner->SetPreserveAspect(false);
    banner->SetSliced({160, 160, 60, 76, Box::BORDER_SCALE});
    banner->SetColor({1, 1, 1, Box::PLATE_ALPHA});
    s.instructions = OverLabel(scene, "Text", banner->gameObject(), "", BANNER_SIZE,
                               {Box::TEXT_WIDTH, Box::MAX_TEXT_HEIGHT}, {0, Box::TEXT_OFFSET_Y});
    s.instructions->SetWrap(true);
    s.instructions->SetBalancedWrap(true);
    s.instructions->SetBestFit(true, Box::MIN_TEXT_SIZE);
    auto* view = holder->AddComponent<InstructionsBoxView>();
    view->SetParts({banner, s.instructions});
    engine::Ref<InstructionsBoxView> ref(view);
    s.layoutInstructions = [ref] {
        if (InstructionsBoxView* v = ref.Get()) v->Layout();
    };
}

// --- inventory HUD ----------------------------------------------------------------------------------

InventoryHUDView* BuildInventoryHUD(Scene& scene, GameObject* canvas) {
    GameObject* root = FullRect(scene, ScreenTemplates::INVENTORY_HUD, canvas);
    root->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* view = root->AddComponent<InventoryHUDView>();
    GameObject* band = TopBand(scene, "Bar", root, TOP_BAND);
    InventoryHUDView::Parts parts;
    parts.potionObject = Rect(scene, "Potion", band, {100, 132}, {-330, 0});
    parts.potionScaleObject = Rect(scene, "Scale", parts.potionObject, {100, 132});
    Picture(scene, "Bottle", parts.potionScaleObject, "potion_bottle", {100, 132});
    parts.potionFill = Picture(scene, "Liquid", parts.potionScaleObject, "potion_liquid", {100, 132});
    parts.potionFill->SetPreserveAspect(false);
    parts.potionFill->SetFill(engine::UIImage::FillMethod::Vertical, engine::UIImage::FillOrigin::Bottom);
    parts.potionText =
        OverLabel(scene, "PotionText", parts.potionScaleObject, "0.0%", 30, {160, 44}, {0, -88});
    // The count of full potions on a badge at the bottle's shoulder, inside the top of the screen;
    // badge and count are one object (the picture drawn first), so the count's punch grows the
    // badge with it.
    parts.numPotionsIndication = Rect(scene, "PotionsBadge", parts.potionObject, {84, 60}, {64, 34});
    parts.numPotionsIndication->AddComponent<engine::UIImage>(UiPic("coin_panel"))->SetColor(GOLD);
    parts.numPotionsText = parts.numPotionsIndication->AddComponent<engine::Text>("0X");
    parts.numPotionsText->SetFontSize(36);
    parts.numPotionsText->SetBold(true);
    parts.numPotionsText->SetColor(WHITE);
    parts.numPotionsText->SetOutline(OUTLINE_DARK, 4);
    parts.numPotionsText->SetBestFit(true, 36 * MIN_FIT);
    GameObject* coinsPanel = Rect(scene, "CoinsPanel", band, {360, 110}, {300, 0});
    coinsPanel->AddComponent<engine::UIImage>(UiPic("coin_panel"));
    parts.coinsTarget = Rect(scene, "CoinsTarget", coinsPanel, {90, 90}, {-125, 0});
    parts.coinsTarget->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
    parts.coinsText = Counter(scene, "CoinsText", coinsPanel, HUD_SIZE, {240, 90}, {48, 0}, WHITE,
                              engine::Text::Align::Center);
    parts.coinsText->TextField()->SetOutline(OUTLINE_DARK, 5);
    view->SetParts(parts);
    return view;
}

// --- level summary --------------------------------------------------------------------------------

StarView* BuildStar(Scene& scene, GameObject* parent, const std::string& name, Vec2 pos, float size) {
    GameObject* star = Rect(scene, name, parent, {size, size}, pos);
    Picture(scene, "Empty", star, "star_empty", {size, size});
    GameObject* fader = Rect(scene, "Fader", star, {size, size});
    StarView::Parts parts;
    parts.flyingStarFader = fader->AddComponent<engine::CanvasGroup>();
    parts.flyingStarFader->SetAlpha(0);
    parts.flyingStar = Rect(scene, "FlyingStar", fader, {size, size});
    parts.flyingStarScaler = Rect(scene, "Scaler", parts.flyingStar, {size, size});
    Picture(scene, "Star", parts.flyingStarScaler, "star_filled", {size, size});
    auto* view = star->AddComponent<StarView>();
    view->SetParts(parts);
    return view;
}

LevelSummaryView* BuildSummary(Scene& scene, GameObject* canvas, InventoryHUDView* hud) {
    GameObject* root = FullRect(scene, ScreenTemplates::LEVEL_SUMMARY, canvas);
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<LevelSummaryView>();
    LevelSummaryView::Parts parts;
    parts.inventoryHUDView = hud;

    GameObject* panel = Rect(scene, "Panel", root, {940, 1360}, {0, -60});
    // Presses on the panel fall through to the summary, whose tap skips the count-up.
    panel->AddComponent<engine::UIImage>(UiPic("summary_panel"))->SetRaycastTarget(false);

    // Big stars across the top of the panel, the middle one raised.
    parts.stars[0] = BuildStar(scene, panel, "Star1", {-230, 500}, 190);
    parts.stars[1] = BuildStar(scene, panel, "Star2", {0, 540}, 230);
    parts.stars[2] = BuildStar(scene, panel, "Star3", {230, 500}, 190);

    // One row per point row with a value; organic matter is the potion's, not a point row.
    struct RowSpec {
        const char* caption;
        const char* key;
        BalanceCoinTextbox** box;
    };
    const RowSpec rows[] = {
        {"Recycled", "recycled", &parts.recycleScore},
        {"Lot bag", "lotBag", &parts.lotBagScore},
        {"All items saved", "allItemsSaved", &parts.saveAllItemsScore},
        {"Longest combo", "longestCombo", &parts.longestCombo},
        {"Perfect game", "perfectGame", &parts.perfectGame},
    };
    float y = 330;
    for (const RowSpec& row : rows) {
        GameObject* line = Rect(scene, row.caption, panel, {820, 66}, {0, y});
        Localized(Label(scene, "Caption", line, row.caption, ROW_SIZE, {520, 66}, {-150, 0}, TEXT_DARK,
                        engine::Text::Align::Left, false),
                  row.key);
        *row.box = Counter(scene, "Value", line, ROW_SIZE, {300, 66}, {260, 0}, TEXT_DARK,
                           engine::Text::Align::Right);
        y -= 78;
    }
    Localized(Label(scene, "TotalCaption", panel, "Total", ROW_SIZE, {400, 70}, {0, -70}, TEXT_DARK),
              "total");
    parts.totalScore =
        Counter(scene, "Total", panel, TOTAL_SIZE, {800, 110}, {0, -150}, GOLD, engine::Text::Align::Center);
    parts.totalScore->TextField()->SetOutline(OUTLINE_DARK, 5);

    // The progress bar, 512 wide, with its three star marks.
    GameObject* bar = Rect(scene, "ProgressBar", panel, {512, 40}, {0, -280});
    Picture(scene, "Frame", bar, "progress_frame", {548, 76})->SetPreserveAspect(false);
    parts.progressBarFill = Picture(scene, "Fill", bar, "progress_fill", {512, 40});
    parts.progressBarFill->SetPreserveAspect(false);
    parts.progressBarFill->SetFillAmount(0);
    for (size_t i = 0; i < 3; ++i) {
        engine::UIImage* mark = Picture(scene, "Mark" + std::to_string(i + 1), bar, "star_filled", {56, 56});
        mark->SetColor(GOLD);
        parts.progressBarStarsTransforms[i] = mark->gameObject();
    }

    engine::Button* tryAgain =
        MakeButton(scene, ScreenTemplates::TRY_AGAIN_BUTTON, panel, "button_orange", {440, 190}, {0, -470});
    Localized(OverLabel(scene, "Label", tryAgain->gameObject(), "Try again", BUTTON_SIZE, {420, 100}, {0, 6}),
              "tryAgain");
    OnClick(tryAgain, view, &LevelSummaryView::TryAgainClicked);
    parts.tryAgainButton = tryAgain->gameObject();
    parts.tryAgainButton->SetActive(false);

    // The coins panel: the normal amount and the larger one.
    GameObject* coins = Rect(scene, "CoinsPanel", panel, {860, 210}, {0, -480});
    coins->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* coinsView = coins->AddComponent<CoinsCollectView>();
    CoinsCollectView::Parts cp;
    auto coinButton = [&](const char* name, const char* sprite, float x, engine::Text*& text,
                          GameObject*& source) {
        engine::Button* b = MakeButton(scene, name, coins, sprite, {380, 190}, {x, 0});
        b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
        source = Rect(scene, "Coin", b->gameObject(), {80, 80}, {-110, 4});
        source->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
        text = OverLabel(scene, "Amount", b->gameObject(), "0", BUTTON_SIZE, {220, 100}, {50, 6});
        return b;
    };
    cp.normalCoinsButton =
        coinButton(ScreenTemplates::NORMAL_COINS_BUTTON, "button", -210, cp.normalCoinsText, cp.coinsSource);
    cp.videoCoinsButton = coinButton(ScreenTemplates::VIDEO_COINS_BUTTON, "button_orange", 210,
                                     cp.videoCoinsText, cp.videoCoinSource);
    Picture(scene, "Video", cp.videoCoinsButton->gameObject(), "button_video", {70, 70}, {150, 60});
    coinsView->SetParts(cp);
    parts.coinsCollectView = coinsView;
    coinsView->DisableButtons();

    view->SetParts(parts);
    // A tap anywhere on the summary while it counts skips to the end of the count-up.
    auto* skip = root->AddComponent<engine::Button>();
    skip->SetTints(WHITE, WHITE, WHITE);
    engine::Ref<LevelSummaryView> viewRef(view);
    skip->onClick.AddListener([viewRef] {
        if (LevelSummaryView* v = viewRef.Get()) v->SkipCountUp();
    });
    root->SetActive(false);
    return view;
}

// --- pause and settings -------------------------------------------------------------------------

engine::Button* WideButton(Scene& scene, const std::string& name, GameObject* parent, const char* sprite,
                           Vec2 size, Vec2 pos, const char* caption, const char* key,
                           engine::Text** label = nullptr) {
    engine::Button* b = MakeButton(scene, name, parent, sprite, size, pos);
    b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
    engine::Text* text =
        OverLabel(scene, "Label", b->gameObject(), caption, BUTTON_SIZE, {size.x - 60, size.y - 50}, {0, 6});
    if (key) Localized(text, key);
    if (label) *label = text;
    return b;
}

PausePanel* BuildPauseLayer(Scene& scene, GameObject* canvas, UIController::Screens& s) {
    GameObject* layer = FullRect(scene, ScreenTemplates::PAUSE_LAYER, canvas);
    auto* view = layer->AddComponent<PausePanel>();
    PausePanel::Parts parts;
    GameObject* panel = FullRect(scene, ScreenTemplates::PAUSE_PANEL, layer);
    Fill(panel, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    GameObject* box = Rect(scene, "Box", panel, {760, 860}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("dev_panel"))->SetRaycastTarget(true);
    Localized(Label(scene, "Caption", box, "Paused", BANNER_SIZE, {700, 100}, {0, 320}, TEXT_DARK), "paused");
    parts.resumeButton = WideButton(scene, ScreenTemplates::RESUME_BUTTON, box, "button", {560, 160},
                                    {0, 150}, "Resume", "resume");
    parts.soundButton = SoundButton(scene, ScreenTemplates::PAUSE_SOUND_BUTTON, box, {150, 150}, {0, -30});
    parts.menuButton = WideButton(scene, ScreenTemplates::PAUSE_MENU_BUTTON, box, "button_orange", {560, 160},
                                  {0, -220}, "Menu", "menu");
    parts.panel = panel;
    parts.menuScreen = s.menuScreen;
    parts.splashScreen = s.splashScreen;
    parts.summaryScreen = s.levelSummary ? s.levelSummary->gameObject() : nullptr;
    view->SetParts(parts);
    OnClick(parts.resumeButton, view, &PausePanel::ResumeClicked);
    OnClick(parts.menuButton, view, &PausePanel::MenuClicked);
    panel->SetActive(false);
    if (GameObject* hud = s.inGameHUD)
        if (GameObject* pause = hud->FindDeep(ScreenTemplates::PAUSE_BUTTON))
            OnClick(pause->GetComponent<engine::Button>(), view, &PausePanel::PauseClicked);
    return view;
}

SettingsPanel* BuildSettingsPanel(Scene& scene, GameObject* canvas) {
    GameObject* root = FullRect(scene, ScreenTemplates::SETTINGS_PANEL, canvas);
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<SettingsPanel>();
    SettingsPanel::Parts parts;
    GameObject* box = Rect(scene, "Box", root, {900, 1240}, {0, 0});
    box->AddComponent<engine::UIImage>(UiPic("settings_panel"))->SetRaycastTarget(true);
    Localized(Label(scene, "Caption", box, "Settings", BANNER_SIZE, {800, 100}, {0, 520}, TEXT_DARK),
              "settings");
    // Two rows of a caption and an on/off button.
    auto row = [&](const char* name, const char* caption, const char* key, float y, engine::Text*& value) {
        Localized(Label(scene, std::string(name) + "Caption", box, caption, ROW_SIZE, {460, 120}, {-170, y},
                        TEXT_DARK, engine::Text::Align::Left),
                  key);
        return WideButton(scene, name, box, "button", {300, 150}, {250, y}, "On", nullptr, &value);
    };
    parts.soundButton = row(ScreenTemplates::SETTINGS_SOUND_BUTTON, "Sound", "sound", 360, parts.soundValue);
    parts.symbolsButton = row(ScreenTemplates::SETTINGS_SYMBOLS_BUTTON, "Colour-blind symbols",
                              "colourBlindSymbols", 190, parts.symbolsValue);
    Localized(Label(scene, "LanguageCaption", box, "Language", ROW_SIZE, {800, 80}, {0, 40}, TEXT_DARK),
              "language");
    for (size_t i = 0; i < SettingsPanel::NUM_LANGUAGES; ++i) {
        const float x = i % 2 == 0 ? -200.0f : 200.0f;
        const float y = i < 2 ? -100.0f : -260.0f;
        parts.languageButtons[i] =
            WideButton(scene, std::string(ScreenTemplates::LANGUAGE_BUTTON) + Settings::LANGUAGES[i], box,
                       "button_orange", {380, 150}, {x, y}, SettingsPanel::LANGUAGE_NAMES[i], nullptr);
        engine::Ref<SettingsPanel> ref(view);
        parts.languageButtons[i]->onClick.AddListener([ref, i] {
            if (SettingsPanel* p = ref.Get()) p->LanguageClicked(i);
        });
    }
    parts.closeButton = WideButton(scene, ScreenTemplates::SETTINGS_CLOSE_BUTTON, box, "button", {440, 170},
                                   {0, -480}, "Close", "close");
    parts.switchOn = UiPic("button");
    parts.switchOff = UiPic("button_off");
    view->SetParts(parts);
    OnClick(parts.soundButton, view, &SettingsPanel::SoundClicked);
    OnClick(parts.symbolsButton, view, &SettingsPanel::SymbolsClicked);
    OnClick(parts.closeButton, view, &SettingsPanel::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace

// --- templates ----------------------------------------------------------------------------------------

engine::Template ScreenTemplates::MenuButton() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* root = Rect(scene, "LevelButton", parent, {240, 300});
        auto* view = root->AddComponent<MenuButtonView>();
        MenuButtonView::Parts parts;
        parts.selected = Picture(scene, "Selected", root, "level_highlight", {270, 270}, {0, 20});
        parts.binUnLocked = UiPic("level_open");
        parts.binLocked = UiPic("level_locked");
        GameObject* binObject = Rect(scene, "Bin", root, {200, 218}, {0, 20});
        parts.bin = binObject->AddComponent<engine::UIImage>(parts.binLocked);
        parts.bin->SetPreserveAspect(true);
        parts.button = binObject->AddComponent<engine::Button>();
        parts.button->SetTargetGraphic(parts.bin);
        // The number on the bin's face (the light plate of the picture).
        parts.levelIndex = Label(scene, "LevelIndex", binObject, "", 80, {92, 98}, {0, -18}, TEXT_DARK);
        GameObject* lock = Rect(scene, "Lock", binObject, {90, 106}, {0, -8});
        lock->AddComponent<engine::UIImage>(UiPic("lock"))->SetPreserveAspect(true);
        parts.lockImage = lock;
        parts.starsHolder = Rect(scene, "Stars", root, {220, 64}, {0, 128});
        for (int i = 0; i < 3; ++i) {
            engine::UIImage* star =
                Picture(scene, "Star" + std::to_string(i + 1), parts.starsHolder, "star_filled", {60, 60},
                        {(static_cast<float>(i) - 1) * 66, i == 1 ? 8.0f : 0.0f});
            star->gameObject()->SetActive(false);
        }
        parts.highScore = OverLabel(scene, "HighScore", root, "", 40, {240, 56}, {0, -122});
        parts.highScore->SetColor(GOLD);
        parts.highScore->gameObject()->SetActive(false);
        view->SetParts(parts);
        return root;
    };
}

engine::Template ScreenTemplates::CometGroup() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* group = Rect(scene, "CometGroup", parent, {0, 0});
        group->AddComponent<Comet>();
        return group;
    };
}

engine::Template ScreenTemplates::CoinComet() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* coin = Rect(scene, "CoinComet", parent, {0, 0});
        GameObject* head = Rect(scene, Comet::COMET_CHILD, coin, {70, 70});
        head->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
        return coin;
    };
}

engine::Template ScreenTemplates::BoostEffect() {
    return [](Scene& scene, GameObject* parent) {
        GameObject* effect = Rect(scene, "BoostEffect", parent, {0, 0});
        auto* view = effect->AddComponent<ClearCrateEffectView>();
        view->SetParticles(
            Burst(scene, "Burst", effect, 30, 0.7f, 2.4f, 0.22f, GOLD, WHITE, "particle_square"));
        return effect;
    };
}

// --- assembly -----------------------------------------------------------------------------------------

void ScreenTemplates::BuildScreens(Scene& scene, GameObject* canvas, UIController* ui, GameManager* game,
                                   ManagerView* managerView, GameObject* dynamicItemsHolder,
                                   GameObject* boostEffectsHolder) {
    UIController::Screens s;
    s.dynamicItemsHolder = dynamicItemsHolder;
    s.boostEffectsHolder = boostEffectsHolder;
    s.menuButton = MenuButton();
    s.cometGroup = CometGroup();
    s.coinsComet = CoinComet();
    s.boostEffect = BoostEffect();

    // Drawing order, back to front: HUD, instruction box, summary, inventory HUD (the potion moves
    // over the summary), menu, splash, developer panel, frame-time overlay.
    s.inGameHUD = BuildInGameHUD(scene, canvas, ui, s);
    BuildInstructions(scene, canvas, s);
    InventoryHUDView* inventory = BuildInventoryHUD(scene, canvas);
    s.levelSummary = BuildSummary(scene, canvas, inventory);
    inventory->gameObject()->SetAsLastSibling();
    s.inventoryHUD = inventory;
    HiddenButtonView* hidden = nullptr;
    s.menuScreen = BuildMenu(scene, canvas, ui, s.menuLevelsHolder, hidden);
    SettingsPanel* settings = BuildSettingsPanel(scene, canvas);
    if (GameObject* open = s.menuScreen->Find(SETTINGS_BUTTON))
        OnClick(open->GetComponent<engine::Button>(), settings, &SettingsPanel::Show);
    s.splashScreen = BuildSplash(scene, canvas, ui);
    s.spalshStartButton = s.splashScreen->Find(START_BUTTON)->GetComponent<engine::Button>();
    BuildPauseLayer(scene, canvas, s);

    GameObject* overlay = Rect(scene, FRAME_TIME, canvas, {420, 60});
    overlay->GetComponent<engine::RectTransform>()->SetAnchor({0, 0});
    overlay->transform().SetLocalPosition({220, 40});
    overlay->AddComponent<FrameTimeOverlay>()->SetText(
        OverLabel(scene, "Text", overlay, "", 36, {420, 60}, {0, 0}, engine::Text::Align::Left));
    GameObject* devPanel = BuildDevPanel(scene, canvas, overlay);
    overlay->SetAsLastSibling();
    overlay->SetActive(false);
    auto* devView = devPanel->GetComponent<DevPanelView>();
    engine::Ref<DevPanelView> devRef(devView);
    hidden->myActionEvent.AddListener([devRef] {
        if (DevPanelView* d = devRef.Get()) d->Show();
    });

    ui->SetScreens(s);

    // The flow's calls into the screens.
    engine::Ref<UIController> uiRef(ui);
    engine::Ref<LevelSummaryView> summaryRef(s.levelSummary);
    GameManager::Hooks& hooks = game->GetHooks();
    hooks.uiReset = [uiRef] {
        if (UIController* u = uiRef.Get()) u->Reset();
    };
    hooks.fadeGameHUD = [uiRef](bool fadeIn) {
        if (UIController* u = uiRef.Get()) u->FadeGameHUD(fadeIn);
    };
    hooks.showInstructions = [uiRef](const std::string& text, float autoHide) {
        if (UIController* u = uiRef.Get()) u->ShowInstructions(text, autoHide, {}, false);
    };
    hooks.showSummary = [summaryRef](const LevelScore& score, std::function<void()> done) {
        if (LevelSummaryView* v = summaryRef.Get()) v->Init(score, std::move(done));
    };

    // The HUD's bar lays itself out for each level (the tutorial shows its caption alone).
    if (GameObject* bar = s.inGameHUD ? s.inGameHUD->Find("Bar") : nullptr) {
        engine::Ref<InGameHUDView> hudRef(bar->GetComponent<InGameHUDView>());
        game->OnLevelChange.AddListener([hudRef](int level) {
            if (InGameHUDView* v = hudRef.Get()) v->ShowLevel(level);
        });
    }

    // Praise words over runs of correct hits.
    if (ScoringController* scoring = game->GetScoringController())
        scoring->SetPositiveFeedback([uiRef] {
            if (UIController* u = uiRef.Get()) u->PlayPositiveFeedback();
        });

    // The data model fills the inventory HUD when it has read the saved user.
    engine::Ref<InventoryHUDView> inventoryRef(inventory);
    if (ModelManager* model = ModelManager::Instance)
        model->SetInitInventory([inventoryRef] {
            if (InventoryHUDView* v = inventoryRef.Get()) v->InitInventory();
        });

    if (managerView) {
        ManagerView::Templates& t = managerView->GetTemplates();
        t.menuButton = s.menuButton;
        t.boostEffect = s.boostEffect;
    }
}
