/*
 * Builds the garden as a tree of UI objects under the canvas and wires it to its view. The view
 * component sits on the root, while the labels, plots and close button it works with are gathered
 * in a local parts record as they are made. That record is handed over once it is full, then the
 * view gets the game context, and the root is switched off last, so the caller receives a hidden
 * screen.
 */
#include "game/scene/GardenScreen.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/GardenView.h"

namespace game {

using namespace ScreenKit;

namespace GardenScreen {

namespace {

// Stretches the picture's object over its parent, so soil and plant follow whatever size their
// plot has.
engine::UIImage* GardenPicture(Scene& scene, const std::string& name, GameObject* parent,
                               const char* picture) {
    GameObject* go = FullRect(scene, name, parent);
    auto* image = go->AddComponent<engine::UIImage>(
        engine::SpriteAssets::Load(std::string("Sprites/Garden/") + picture));
    image->SetPreserveAspect(true);
    return image;
}

}  // namespace

GardenView* Build(Scene& scene, GameObject* canvas, const GameContext& context) {
    GameObject* root = FullRect(scene, ScreenTemplates::GARDEN, canvas);
    auto* sky = root->AddComponent<engine::UIImage>(engine::SpriteAssets::Load("Sprites/Garden/background"));
    // The sky fills the whole screen and takes the pointer hits that no control above it claims,
    // so they don't reach what lies behind.
    sky->SetRaycastTarget(true);
    // The sun in the sky's top corner, kept round whatever the screen's shape.
    GameObject* sun = Rect(scene, "Sun", root, {220, 220}, {-115, -115});
    // The offset counts from this corner: the centre is 115 in from both edges and half the size
    // is 110, which leaves a margin of 5.
    sun->GetComponent<engine::RectTransform>()->SetAnchor({1, 1});
    auto* sunImage = sun->AddComponent<engine::UIImage>(engine::SpriteAssets::Load("Sprites/Garden/sun"));
    sunImage->SetPreserveAspect(true);
    auto* view = root->AddComponent<GardenView>();
    GardenView::Parts parts;
    Localized(OverLabel(scene, "Caption", root, "Garden", 88, {900, 130}, {0, 800}), "garden");
    // Two figures under the title: the plants grown, and how far the next one is.
    Localized(OverLabel(scene, "PlantsCaption", root, "Plants", 40, {440, 60}, {-240, 690}), "gardenPlants");
    parts.plantsCount = OverLabel(scene, "PlantsCount", root, "0", 72, {440, 90}, {-240, 620});
    parts.plantsCount->SetColor(GOLD);
    Localized(OverLabel(scene, "NextCaption", root, "Next plant", 40, {440, 60}, {240, 690}), "gardenNext");
    parts.nextGrowth = OverLabel(scene, "NextGrowth", root, "0.0%", 72, {440, 90}, {240, 620});
    parts.nextGrowth->SetColor(GOLD);
    // Spans y from 480 down to -560, between the figures (bottom edge 575) and the hint (top edge
    // -618).
    parts.plotsHolder = Rect(scene, ScreenTemplates::GARDEN_PLOTS, root, {960, 1040}, {0, -40});
    parts.grid = parts.plotsHolder->AddComponent<engine::GridLayout>();
    for (int i = 0; i < GardenView::MAX_PLOTS; ++i) {
        GardenView::Plot plot;
        plot.root = Rect(scene, "Plot" + std::to_string(i), parts.plotsHolder, {100, 100});
        // Soil is made before the plant so that the plant is drawn over it.
        GardenPicture(scene, "Soil", plot.root, "plot");
        plot.plant = GardenPicture(scene, "Plant", plot.root, "seed");
        plot.root->SetActive(false);
        // The list holds a copy, so the plot's fields must be set before this; list index and plot
        // number agree.
        parts.plots.push_back(plot);
    }
    Localized(OverLabel(scene, "Hint", root, "Every full potion grows a plant", 40, {1000, 64}, {0, -650}),
              "gardenHint");
    parts.closeButton = WideButton(scene, ScreenTemplates::GARDEN_CLOSE_BUTTON, root, "button", {440, 170},
                                   {0, -800}, "Close", "close");
    view->SetParts(parts);
    view->Connect(context);
    OnClick(parts.closeButton, view, &GardenView::Hide);
    root->SetActive(false);
    return view;
}

}  // namespace GardenScreen

}  // namespace game
