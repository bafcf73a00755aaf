#pragma once
// One level button of the menu: the level number, the bin picture (locked or open), the lock, the
// stars earned and the best score, and the highlight of the level to play next.
#include <memory>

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
    };
    void SetParts(Parts parts) { m_parts = std::move(parts); }
    const Parts& GetParts() const { return m_parts; }
    engine::Button* Button() const { return m_parts.button; }

    void Init(int index, int highscore, int numStars, bool showLock, bool currLevel);

    // Star images shown now (for tests and the menu's own checks).
    int StarsShown() const;

  private:
    void ShowStars(int numStars, bool show);

    Parts m_parts;
};

}  // namespace game
