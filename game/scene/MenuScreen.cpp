#include "game/scene/MenuScreen.h"

#include <string>

#include "engine/i18n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/SaveNoticeScreen.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/CaptionFitter.h"
#include "game/ui/HiddenButtonView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/UIController.h"

namespace game {

using namespace ScreenKit;

namespace MenuScreen {

GameObject* Build(Scene& scene, GameObject* canvas, UIController* ui, GameObject*& levelsHolder,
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
    // The button's picture at its own height; its width follows the caption (the picture's rounded
    // ends keep their shape), so the words keep their size in every language.
    engine::Button* tutorial = MakeButton(scene, ScreenTemplates::TUTORIAL_BUTTON, menu, "button_orange",
                                          {TUTORIAL_MIN_WIDTH, TUTORIAL_HEIGHT}, {0, -805});
    engine::UIImage* picture = tutorial->gameObject()->GetComponent<engine::UIImage>();
    picture->SetPreserveAspect(false);
    if (const auto& sprite = picture->GetSprite(); sprite && sprite->image)
        picture->SetSliced({TUTORIAL_END_PX, TUTORIAL_END_PX + TUTORIAL_SHADOW_PX, 0, 0,
                            TUTORIAL_HEIGHT / static_cast<float>(sprite->image->Height())});
    engine::Text* caption = ButtonLabel(scene, tutorial, engine::Localization::Get("howToPlay"),
                                        TUTORIAL_CAPTION_SIZE, "howToPlay");
    const engine::Rect face = Face(picture);
    const engine::Rect whole = engine::RectOf(tutorial->gameObject())->LocalRect();
    CaptionFitter::Parts fit;
    fit.caption = caption;
    fit.faceInsetLeft = face.x - whole.x;
    fit.faceInsetRight = (whole.x + whole.w) - (face.x + face.w);
    fit.margin = LABEL_MARGIN_X;
    fit.minWidth = TUTORIAL_MIN_WIDTH;
    fit.maxWidth = TUTORIAL_MAX_WIDTH;
    tutorial->gameObject()->AddComponent<CaptionFitter>()->SetParts(fit);
    OnClick(tutorial, ui, &UIController::TutorialClicked);
    // Beside it, what coins and the potion are for: the garden on the left, the store on the right.
    auto corner = [&](const char* name, const char* picture, float x, const char* caption, const char* key) {
        engine::Button* b = MakeButton(scene, name, menu, picture, {170, 170}, {x, -790});
        Localized(OverLabel(scene, std::string(name) + "Label", menu, caption, 40, {250, 56}, {x, -900}),
                  key);
        return b;
    };
    OnClick(corner(ScreenTemplates::GARDEN_BUTTON, "button_garden", -390, "Garden", "garden"), ui,
            &UIController::GardenClicked);
    OnClick(corner(ScreenTemplates::STORE_BUTTON, "button_store", 390, "Store", "store"), ui,
            &UIController::StoreClicked);
    // Between the levels and the buttons under them.
    SaveNoticeScreen::Build(scene, menu, {0, -629});
    menu->SetActive(false);
    return menu;
}

engine::Template LevelButton() {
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
        parts.levelIndex->SetCentredInk(true);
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
        parts.scoreColour = GOLD;
        parts.highScore->gameObject()->SetActive(false);
        view->SetParts(parts);
        return root;
    };
}

}  // namespace MenuScreen

}  // namespace game
