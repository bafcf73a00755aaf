#pragma once
// The notice on the splash and the menu that the player's progress is not being saved, and why
// (another copy of the game holds its folder, a full disk, a folder others can write ...): shown
// while SavedGame reports a trouble, gone as soon as saving works again. It reads the trouble each
// frame (a plain value) and changes its words only when the trouble changes.
#include "engine/scene/Component.h"
#include "game/model/SavedGame.h"

namespace engine {
class GameObject;
}

namespace game {

class LocalizedText;

class SaveNoticeView : public engine::Component {
  public:
    struct Parts {
        engine::GameObject* plate = nullptr;  // the panel with both lines, shown with a trouble
        LocalizedText* reason = nullptr;      // the line that says why
    };
    void SetParts(const Parts& parts);

    void Start() override;
    void Update() override;
    SavedGame::Trouble Shown() const { return m_shown; }
    // Shows the notice of `trouble` until the game's own trouble next changes (the screenshots
    // and the layout check show each one so).
    void Show(SavedGame::Trouble trouble);

  private:
    Parts m_parts;
    SavedGame::Trouble m_shown = SavedGame::Trouble::None;
    SavedGame::Trouble m_seen = SavedGame::Trouble::None;  // the game's, when last looked at
};

}  // namespace game
