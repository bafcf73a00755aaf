#pragma once
// The in-game HUD's bar: the level caption, the score and the item counter, each in its own
// stretch of the bar. The tutorial scores and counts nothing, so there the caption ("How to play")
// takes the stretches of the score and the counter too, and those two are hidden.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class InGameHUDView : public engine::Component {
  public:
    struct Parts {
        engine::Text* levelText = nullptr;
        engine::Text* scoreText = nullptr;
        engine::Text* itemsLeftText = nullptr;
        // Where the caption's box sits in the bar (its centre) and its size, in a level and in
        // the tutorial.
        struct Box {
            engine::Vec2 centre, size;
        };
        Box levelBox, tutorialBox;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    // Lays the bar out for level `level` (0: the tutorial).
    void ShowLevel(int level);

  private:
    Parts m_parts;
};

}  // namespace game
