#pragma once
// One level button of the menu: the level number, the bin picture (locked or open), the lock, the
// stars earned and the best score, and the highlight of the level to play next.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class GameObject;
struct Sprite;
class Text;
class UIImage;
}  // namespace engine

namespace game {

class MenuButtonView : public engine::Component {
  public:
    // The button's parts, set by its template.
    struct Parts {
        engine::GameObject* starsHolder = nullptr;  // its first children are the star images
        engine::Text* levelIndex = nullptr;
        engine::Text* highScore = nullptr;
        engine::UIImage* bin = nullptr;
        engine::Button* button = nullptr;
        engine::GameObject* lockImage = nullptr;
        std::shared_ptr<engine::Sprite> binLocked;
        std::shared_ptr<engine::Sprite> binUnLocked;
        engine::UIImage* selected = nullptr;
        // The best score's colour (a relaxed result's is white).
        engine::Color scoreColour{1, 1, 1, 1};
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }
    const Parts& GetParts() const { return m_parts; }
    engine::Button* Button() const { return m_parts.button; }

    // `relaxed`: the score and stars are a relaxed run's (no run at the level's pace has one), and
    // look apart from the record's: the score white, the stars faint.
    void Init(int index, int highscore, int numStars, bool showLock, bool currLevel, bool relaxed = false);

    // Alpha of the stars of a relaxed result.
    static constexpr float RELAXED_STAR_ALPHA = 0.45f;

    // Star images shown now (for tests and the menu's own checks).
    int StarsShown() const;

  private:
    void ShowStars(int numStars, bool show);

    Parts m_parts;
};

}  // namespace game
