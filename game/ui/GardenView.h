#pragma once
// The garden, opened from the menu: the potion is compost, and every whole potion has grown one
// plant. The fraction of the potion in progress is the growth of the next plant: a seed, a sprout,
// a young plant, a bud, and in full bloom once the potion is whole. Nothing of the garden is saved
// of its own: it is read from the potion's value each time it opens, so a record of any version
// shows the garden its potion earned.
//
// The plots are laid out in a grid that gets finer as the garden grows; past MAX_PLOTS plants the
// garden is full and the caption still counts every plant.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class GridLayout;
class Text;
class UIImage;
struct Sprite;
}  // namespace engine

namespace game {

struct GameContext;
class ModelManager;

class GardenView : public engine::Component {
  public:
    // The plots the garden has room for (the plants in bloom and the one growing).
    static constexpr int MAX_PLOTS = 48;
    // Growth stages of a plant: the four of the growing plant, then in bloom.
    enum class Stage : int { Seed = 0, Sprout = 1, Young = 2, Bud = 3, Bloom = 4 };
    static constexpr int NUM_STAGES = 5;
    // The kinds of plant. Every five plants in a row hold one of each, in an order that changes
    // from one five to the next, so the rows of a large garden do not line up in stripes.
    static constexpr int NUM_KINDS = 5;
    static int KindOf(int plot) { return (plot * 3 + plot / NUM_KINDS) % NUM_KINDS; }

    // What a potion value grows: the whole plants, and the growth of the next one.
    struct Growth {
        long long plants = 0;  // every whole potion
        float next = 0;        // the fraction of the potion in progress, 0 .. 1
        Stage nextStage = Stage::Seed;
    };
    static Growth GrowthOf(float potion);
    static Stage StageOf(float fraction);
    // The picture of a plant of `kind` (0 tulip, 1 sunflower, 2 marigold, 3 lavender, 4 apple
    // tree) at `stage` ("Sprites/Garden/...").
    static std::string PicturePath(int kind, Stage stage);

    struct Plot {
        engine::GameObject* root = nullptr;
        engine::UIImage* plant = nullptr;
    };
    struct Parts {
        engine::GameObject* plotsHolder = nullptr;
        engine::GridLayout* grid = nullptr;
        std::vector<Plot> plots;
        engine::Text* plantsCount = nullptr;
        engine::Text* nextGrowth = nullptr;
        engine::Button* closeButton = nullptr;
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }
    const Parts& GetParts() const { return m_parts; }
    // Takes the data model (the potion it shows) from the scene's context.
    void Connect(const GameContext& context);

    void Show();
    void Hide();
    bool Visible() const;
    // Lays the garden out for the player's potion as it is now.
    void Refresh();
    // The figures in the language's number format (checked each frame while shown).
    void Update() override;

    // The plots shown now, and the stage each one shows.
    int PlotsShown() const { return m_plotsShown; }
    const std::vector<Stage>& ShownStages() const { return m_shownStages; }

  private:
    engine::Ref<ModelManager> m_model;
    Parts m_parts;
    int m_plotsShown = 0;
    std::vector<Stage> m_shownStages;
    std::string m_shownLanguage;
};

}  // namespace game
