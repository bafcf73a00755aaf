#include "game/ui/GardenView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Math.h"
#include "engine/i18n/Localization.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/model/ModelManager.h"
#include "game/ui/InventoryHUDView.h"
#include "game/ui/Progress.h"

namespace game {

namespace {

// The room the plots share, in canvas units, and the gap between two plots.
constexpr float AREA_W = 960;
constexpr float AREA_H = 1080;
constexpr float GAP = 12;

const char* const KIND_NAMES[GardenView::NUM_KINDS] = {"tulip", "sunflower", "marigold", "lavender",
                                                       "appletree"};

}  // namespace

GardenView::Stage GardenView::StageOf(float fraction) {
    if (!(fraction > 0)) return Stage::Seed;
    if (fraction >= 1) return Stage::Bloom;
    return static_cast<Stage>(std::min(3, static_cast<int>(fraction * 4)));
}

GardenView::Growth GardenView::GrowthOf(float potion) {
    Growth g;
    // A potion below zero (or not a number) has grown nothing yet.
    if (!(potion > 0)) return g;
    g.plants = static_cast<long long>(std::floor(static_cast<double>(potion)));
    g.next = InventoryHUDView::Frac(potion);
    g.nextStage = StageOf(g.next);
    return g;
}

std::string GardenView::PicturePath(int kind, Stage stage) {
    const int k = ((kind % NUM_KINDS) + NUM_KINDS) % NUM_KINDS;
    const std::string folder = "Sprites/Garden/";
    // The first stages look alike for every kind; the bud already shows the kind and its colour.
    switch (stage) {
        case Stage::Seed:
            return folder + "seed";
        case Stage::Sprout:
            return folder + "sprout";
        case Stage::Young:
            return folder + "young";
        case Stage::Bud:
            return folder + KIND_NAMES[k] + "_bud";
        case Stage::Bloom:
            break;
    }
    return folder + KIND_NAMES[k];
}

void GardenView::Connect(const GameContext& context) {
    m_model = GameContext::Require(context.modelManager, "GardenView", "ModelManager");
}

void GardenView::Show() {
    gameObject()->SetActive(true);
    Refresh();
}

void GardenView::Hide() {
    gameObject()->SetActive(false);
}

bool GardenView::Visible() const {
    return gameObject()->ActiveInHierarchy();
}

void GardenView::Update() {
    if (m_shownLanguage != engine::Localization::Language()) Refresh();
}

void GardenView::Refresh() {
    m_shownLanguage = engine::Localization::Language();
    const Growth growth = GrowthOf(m_model->User().CurrPotion());
    const int maxPlots = std::min<int>(MAX_PLOTS, static_cast<int>(m_parts.plots.size()));
    const long long wanted = growth.plants + 1;  // the plants in bloom and the one growing
    const int plots = static_cast<int>(std::min<long long>(maxPlots, wanted));
    const bool full = wanted > maxPlots;
    // Columns for the plots to fill the area: as square a grid as the area's shape allows.
    int columns = 2;
    while (columns * static_cast<int>(std::ceil(columns * AREA_H / AREA_W)) < plots) ++columns;
    const int rows = std::max(1, (plots + columns - 1) / columns);
    const float cell = std::min((AREA_W - GAP * (columns - 1)) / columns, (AREA_H - GAP * (rows - 1)) / rows);
    if (m_parts.grid) {
        m_parts.grid->SetColumns(columns);
        // Full rows of `columns`, the last one centred under them.
        m_parts.grid->SetRowLengths(std::vector<int>(static_cast<size_t>(rows), columns));
        m_parts.grid->SetCellSize({cell, cell});
        m_parts.grid->SetSpacing({GAP, GAP});
    }
    m_shownStages.clear();
    for (int i = 0; i < static_cast<int>(m_parts.plots.size()); ++i) {
        const Plot& plot = m_parts.plots[static_cast<size_t>(i)];
        const bool shown = i < plots;
        if (plot.root) plot.root->SetActive(shown);
        if (!shown) continue;
        // Every plot is in bloom but the last, which grows (unless the garden is full).
        const Stage stage = (i < plots - 1 || full) ? Stage::Bloom : growth.nextStage;
        m_shownStages.push_back(stage);
        if (plot.plant) plot.plant->SetSprite(engine::SpriteAssets::Load(PicturePath(KindOf(i), stage)));
    }
    m_plotsShown = plots;
    if (m_parts.grid) m_parts.grid->Layout();
    if (m_parts.plantsCount) m_parts.plantsCount->SetText(FormatBalance(growth.plants));
    if (m_parts.nextGrowth) m_parts.nextGrowth->SetText(InventoryHUDView::PercentText(growth.next));
}

}  // namespace game
