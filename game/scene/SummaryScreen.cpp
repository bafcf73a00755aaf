#include "game/scene/SummaryScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/CoinsCollectView.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/StarView.h"

namespace game {

using namespace ScreenKit;

namespace SummaryScreen {

namespace {

// The coin buttons: their size, the size of their word, and the coin beside the amount (its
// centre this far left of the button's centre, clear of a three-digit amount).
constexpr Vec2 COIN_BUTTON{410, 220};
constexpr float COIN_CAPTION_SIZE = 44;
constexpr float COIN_SIZE = 64;
constexpr float COIN_BESIDE_AMOUNT = 100;

StarView* BuildStar(Scene& scene, GameObject* parent, const std::string& name, Vec2 pos, float size,
                    const GameContext& context) {
    GameObject* star = Rect(scene, name, parent, {size, size}, pos);
    Picture(scene, "Empty", star, "star_empty", {size, size});
    // Fader, FlyingStar and Scaler are nested so that the view can change the alpha, place and
    // scale of the filled star on separate objects, while the empty star stays as it is beneath.
    GameObject* fader = Rect(scene, "Fader", star, {size, size});
    StarView::Parts parts;
    parts.flyingStarFader = fader->AddComponent<engine::CanvasGroup>();
    parts.flyingStarFader->SetAlpha(0);
    parts.flyingStar = Rect(scene, "FlyingStar", fader, {size, size});
    parts.flyingStarScaler = Rect(scene, "Scaler", parts.flyingStar, {size, size});
    Picture(scene, "Star", parts.flyingStarScaler, "star_filled", {size, size});
    auto* view = star->AddComponent<StarView>();
    view->SetParts(parts);
    view->Connect(context);
    return view;
}

}  // namespace

LevelSummaryView* Build(Scene& scene, GameObject* canvas, InventoryHUDView* hud, const GameContext& context) {
    GameObject* root = FullRect(scene, ScreenTemplates::LEVEL_SUMMARY, canvas);
    Fill(root, {0.05f, 0.07f, 0.08f, 0.6f}, true);
    auto* view = root->AddComponent<LevelSummaryView>();
    LevelSummaryView::Parts parts;
    parts.inventoryHUDView = hud;

    GameObject* panel = Rect(scene, "Panel", root, {940, 1360}, {0, -60});
    // Presses on the panel fall through to the summary, whose tap skips the count-up.
    panel->AddComponent<engine::UIImage>(UiPic("summary_panel"))->SetRaycastTarget(false);

    // Big stars across the top of the panel, the middle one raised.
    parts.stars[0] = BuildStar(scene, panel, "Star1", {-230, 500}, 190, context);
    parts.stars[1] = BuildStar(scene, panel, "Star2", {0, 540}, 230, context);
    parts.stars[2] = BuildStar(scene, panel, "Star3", {230, 500}, 190, context);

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
        Localized(Label(scene, "Caption", line, row.caption, ROW_SIZE, {520, 76}, {-150, 0}, TEXT_DARK,
                        engine::Text::Align::Left, false),
                  row.key);
        *row.box = Counter(scene, "Value", line, ROW_SIZE, {300, 76}, {260, 0}, TEXT_DARK,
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

    // Under the buttons: the mark of a run played at the relaxed pace.
    parts.relaxedMark = Localized(Label(scene, "RelaxedMark", panel, "Relaxed pace: best kept apart",
                                        ROW_SIZE, {860, 76}, {0, -640}, TEXT_DARK),
                                  "relaxedRun")
                            ->gameObject();
    parts.relaxedMark->SetActive(false);

    engine::Button* tryAgain =
        MakeButton(scene, ScreenTemplates::TRY_AGAIN_BUTTON, panel, "button_orange", {440, 190}, {0, -470});
    ButtonLabel(scene, tryAgain, "Try again", BUTTON_SIZE, "tryAgain");
    OnClick(tryAgain, view, &LevelSummaryView::TryAgainClicked);
    parts.tryAgainButton = tryAgain->gameObject();
    parts.tryAgainButton->SetActive(false);

    // The coins panel: two buttons that say what they do, "Collect" and "Collect ×1.5", each with
    // the coins it pays under its word. The word and the amount are centred in the button; the
    // coin (where the button's comet starts) stands left of the amount.
    GameObject* coins = Rect(scene, "CoinsPanel", panel, {860, 220}, {0, -485});
    coins->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    auto* coinsView = coins->AddComponent<CoinsCollectView>();
    CoinsCollectView::Parts cp;
    auto coinButton = [&](const char* name, const char* sprite, float x, const char* caption, const char* key,
                          engine::Text*& text, GameObject*& source) {
        engine::Button* b = MakeButton(scene, name, coins, sprite, COIN_BUTTON, {x, 0});
        b->gameObject()->GetComponent<engine::UIImage>()->SetPreserveAspect(false);
        // (Both placed by their ink, as every button's caption is.)
        Localized(OverLabel(scene, "Caption", b->gameObject(), caption, COIN_CAPTION_SIZE,
                            {COIN_BUTTON.x - 56, 64}, {0, 44}),
                  key)
            ->SetCentredInk(true);
        text =
            OverLabel(scene, "Amount", b->gameObject(), "0", BUTTON_SIZE, {COIN_BUTTON.x - 56, 76}, {0, -34});
        text->SetCentredInk(true);
        source = Rect(scene, "Coin", b->gameObject(), {COIN_SIZE, COIN_SIZE}, {-COIN_BESIDE_AMOUNT, -34});
        source->AddComponent<engine::UIImage>(UiPic("coin"))->SetPreserveAspect(true);
        return b;
    };
    cp.normalCoinsButton = coinButton(ScreenTemplates::NORMAL_COINS_BUTTON, "button", -215, "Collect",
                                      "collect", cp.normalCoinsText, cp.coinsSource);
    cp.videoCoinsButton = coinButton(ScreenTemplates::VIDEO_COINS_BUTTON, "button_orange", 215,
                                     "Collect ×1.5", "collectMore", cp.videoCoinsText, cp.videoCoinSource);
    coinsView->SetParts(cp);
    parts.coinsCollectView = coinsView;
    coinsView->DisableButtons();

    view->SetParts(parts);
    view->Connect(context);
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

}  // namespace SummaryScreen

}  // namespace game
