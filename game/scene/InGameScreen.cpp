#include "game/scene/InGameScreen.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/InGameHUDView.h"
#include "game/ui/InstructionsBoxView.h"

namespace game {

using namespace ScreenKit;

namespace InGameScreen {

GameObject* Build(Scene& scene, GameObject* canvas, UIController* ui, UIController::Screens& s) {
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
    parts.levelText = s.levelText.Get();
    parts.scoreText = s.scoreText.Get();
    parts.itemsLeftText = s.itemsLeftText.Get();
    parts.levelBox = caption;
    parts.tutorialBox = {{140, ROW_Y}, {790, ROW_H}};
    view->SetParts(parts);
    return hud;
}

void BuildInstructions(Scene& scene, GameObject* canvas) {
    using Box = InstructionsBoxView;
    GameObject* holder =
        Rect(scene, ScreenTemplates::INSTRUCTIONS, canvas, {Box::WIDTH, 200}, {0, Box::PREFERRED_Y});
    auto* group = holder->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    engine::ParticleSystem* burst =
        Burst(scene, "Effect", holder, 200, 0.9f, 5.0f, 0.3f, GOLD, WHITE, "sparkle");
    // The ribbon keeps its ends and stretches its body to the text; it lets the play show through.
    engine::UIImage* banner = Picture(scene, "Banner", holder, "praise_banner", {Box::WIDTH, 200});
    banner->SetPreserveAspect(false);
    banner->SetSliced({160, 160, 60, 76, Box::BORDER_SCALE});
    banner->SetColor({1, 1, 1, Box::PLATE_ALPHA});
    engine::Text* text = OverLabel(scene, "Text", banner->gameObject(), "", BANNER_SIZE,
                                   {Box::TEXT_WIDTH, Box::MAX_TEXT_HEIGHT}, {0, Box::TEXT_OFFSET_Y});
    text->SetWrap(true);
    text->SetBalancedWrap(true);
    text->SetBestFit(true, Box::MIN_TEXT_SIZE);
    holder->AddComponent<InstructionsBoxView>()->SetParts({banner, text, group, burst});
}

}  // namespace InGameScreen

}  // namespace game
