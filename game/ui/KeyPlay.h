#pragma once
// A level played by keyboard or game controller. One item is the selected one (SelectionView);
// the keys move the selection and throw the selected item into a bin, and use the boosts of the
// tray, all through the same calls a finger's press and flick make (PointerController::KeyThrow,
// the tray's buttons), so a throw by key scores as the same throw by touch.
//
// Keyboard: Left / Right or Tab / Shift+Tab move the selection; 1-5 throw into the colour bins,
// numbered left to right as drawn; 0 into the lot bag; the letter row under 1-5 (Q W E R T on a US
// keyboard) uses the boost of tray slot 1-5.
// Controller: the shoulder buttons or the left stick move the selection; the d-pad's left and right
// aim at a colour bin (its number plate lights up) and A throws there; Y throws into the lot bag;
// X uses the first boost in the tray. (Start, B and Back belong to KeyNavigation: pause and back.)
// The d-pad aims rather than one face button per bin: a level has up to five colour bins and the
// bag, more than the face buttons left once B is back, and an aim shown on the screen needs no
// mapping of buttons to colours learnt anew in each level.
//
// While the keys are in use (from the first key that plays until the pointer presses the field)
// the ring is drawn and each bin shows its number. The first key that plays in a level shows the
// keys panel for a few seconds; the tutorial (How to play) shows it as it starts. A controller
// pulled out while a level is in play pauses it; Start on any controller resumes. A wrong bin and
// a lost item rumble the controller in use, unless the sound is off.
#include <array>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class UIImage;
}  // namespace engine

namespace game {

struct GameContext;
class BinView;
class BoostsView;
class GameManager;
class GarbageItemView;
class ManagerView;
class PausePanel;
class PointerController;
class SelectionView;
class TutorialController;

class KeyPlay : public engine::Component {
  public:
    static constexpr int MAX_NUMBERED_BINS = 5;
    // Seconds the keys panel stays, and the seconds of its fade in and out.
    static constexpr float PANEL_TIME = 6.0f;
    static constexpr float PANEL_FADE = 0.25f;
    // The rumble of a wrong bin / a lost item: strength 0..1 and milliseconds.
    static constexpr float RUMBLE_STRENGTH = 0.6f;
    static constexpr int RUMBLE_MS = 180;
    // The plate of the aimed bin is drawn this much larger.
    static constexpr float AIMED_PLATE_SCALE = 1.3f;

    // The parts of its template: the ring's view, the number plates (one per colour bin in drawn
    // order, then the lot bag's) with their labels, and the keys panel with its two sets of rows
    // (keyboard, controller).
    struct Parts {
        SelectionView* selection = nullptr;
        std::array<engine::GameObject*, MAX_NUMBERED_BINS + 1> plates{};
        std::array<engine::Text*, MAX_NUMBERED_BINS + 1> plateLabels{};
        engine::GameObject* panel = nullptr;
        engine::CanvasGroup* panelGroup = nullptr;
        engine::GameObject* keyRows = nullptr;
        engine::GameObject* padRows = nullptr;
        // The label of the boost row's keys (the letter row, named as the keyboard shows it).
        engine::Text* boostKeys = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    // Takes the game flow, the pointer handling, the play field, the tray, the tutorial and the
    // pause from the scene's context, and listens for the misses that rumble.
    void Connect(const GameContext& context);

    void Update() override;

    // The keys of the colour bins (1-5) and the lot bag.
    static engine::Key BinKey(int index) { return static_cast<engine::Key>('1' + index); }
    static constexpr engine::Key LOT_BAG_KEY = engine::Key::Digit0;
    static engine::Key BoostKey(int slot);

    // The level's colour bins as numbered (left to right as drawn), and its lot bag (or none).
    const std::vector<BinView*>& NumberedBins();
    BinView* LotBag();
    // Whether the keys are in use (the ring and the numbers shown), and by a controller.
    bool InUse() const { return m_inUse; }
    bool PadInUse() const { return m_inUse && m_pad; }
    // The colour bin the controller aims at (an index of NumberedBins).
    int AimedBin() const { return m_aimed; }
    bool PanelShown() const;
    SelectionView* Selection() const { return m_parts.selection; }
    // Shows the keys panel now (for the keyboard or the controller).
    void ShowPanel(bool pad);

  private:
    bool LevelPlaying() const;
    // The keys of this frame that play; true when one did.
    bool ReadKeys(const std::vector<GarbageItemView*>& live);
    void Throw(BinView* bin);
    void UseBoost(int slot);
    void RefreshBins();
    void PlaceNumbers();
    void Rumble();

    Parts m_parts;
    engine::Ref<GameManager> m_game;
    engine::Ref<PointerController> m_pointer;
    engine::Ref<ManagerView> m_field;
    engine::Ref<BoostsView> m_tray;
    engine::Ref<TutorialController> m_tutorial;
    engine::Ref<PausePanel> m_pause;
    std::vector<engine::Ref<BinView>> m_binRefs;
    std::vector<BinView*> m_bins;
    engine::Ref<BinView> m_lotBag;
    const void* m_binsOfLevel = nullptr;
    bool m_inUse = false;
    bool m_pad = false;
    int m_aimed = 0;
    // The level the panel was last shown in (-1: none yet), and when it goes.
    int m_panelLevel = -1;
    float m_panelUntil = 0;
    // Items lost so far in the level, as last seen (a new one rumbles).
    int m_lostSeen = 0;
};

}  // namespace game
