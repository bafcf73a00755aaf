/*
 * Lets a level be played by keyboard or controller: items are selected, thrown at numbered bins or
 * the lot bag, and boosts used. Each Update lets the selection follow the live items, reads the
 * keys while a level is playing, then places the number plates and fades the key panel. ReadKeys
 * passes throws to the pointer controller and boosts to KeyNavigation::Press. m_inUse says that
 * keys are in charge, m_pad that the last one came from a controller, m_aimed which bin the
 * controller points at. Connect has to run before Update; the bins are read through NumberedBins
 * and LotBag, which refresh them first.
 */
#include "game/ui/KeyPlay.h"

#include <algorithm>

#include "engine/core/Expect.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/items/PointerController.h"
#include "game/items/SelectionView.h"
#include "game/items/TutorialController.h"
#include "game/model/Settings.h"
#include "game/ui/BoostView.h"
#include "game/ui/BoostsView.h"
#include "game/ui/KeyNavigation.h"
#include "game/ui/PausePanel.h"

namespace game {

using engine::Input;
using engine::Key;
using engine::Vec2;

namespace {

// The number plate sits on the bin's front, this far under its centre (canvas units).
constexpr Vec2 PLATE_OFFSET{-66, -64};

}  // namespace

Key KeyPlay::BoostKey(int slot) {
    constexpr Key ROW[] = {Key::Row1, Key::Row2, Key::Row3, Key::Row4, Key::Row5};
    // A slot outside 0 to 4 gives Key::None instead of reading past the row.
    return slot >= 0 && slot < 5 ? ROW[slot] : Key::None;
}

void KeyPlay::Connect(const GameContext& context) {
    constexpr const char* WHO = "KeyPlay";
    m_game = GameContext::Require(context.gameManager, WHO, "GameManager");
    m_pointer = GameContext::Require(context.pointerController, WHO, "PointerController");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_tray = GameContext::Require(context.boostsView, WHO, "BoostsView");
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
    m_pause = GameContext::Require(context.pausePanel, WHO, "PausePanel");
    // The listeners capture this reference, not the bare pointer, and test it on each call, so an
    // event that comes after the component has gone does nothing. Call Connect once: a second call
    // would add both listeners again.
    engine::Ref<KeyPlay> self(this);
    // A wrong bin rumbles: the hit is told after the game flow has taken it (an accepted item is
    // in its bin by then).
    m_field->OnItemHitBin.AddListener([self](engine::GameObject* item, BinView* bin, std::optional<Vec2>) {
        KeyPlay* k = self.Get();
        GarbageItemView* view = item ? item->GetComponent<GarbageItemView>() : nullptr;
        if (k && view && bin && view->GetItemStatus() == GarbageItemView::ItemStatus::InBin &&
            bin->GetModel().BinType() != view->GetBinType())
            k->Rumble();
    });
    m_game->OnLevelChange.AddListener([self](int level) {
        KeyPlay* k = self.Get();
        if (!k) return;
        // Forgets which level the panel was shown for. Without this, starting the same level again
        // would leave the index equal, and its first key would not bring the panel up.
        k->m_panelLevel = -1;
        // How to play shows the keys as it starts to a player who plays by keys or controller (a
        // player by touch or mouse gets the lesson's banner alone; the first key shows them).
        if (level == 0 && (k->m_inUse || k->m_pad)) k->ShowPanel(k->m_pad);
    });
}

bool KeyPlay::LevelPlaying() const {
    const GameManager& game = *m_game;
    // ItemsDone counts as playing too, so the keys go on working in that state.
    return m_pause->LevelInPlay() && !m_pause->IsPaused() && game.CurrLevel() &&
           (game.GetGameStatus() == GameManager::GameStatus::Playing ||
            game.GetGameStatus() == GameManager::GameStatus::ItemsDone);
}

// Searches the scene only when the level has changed or a bin held in m_binRefs has been
// destroyed; otherwise the numbers stay as they are. The new level's bins must therefore be
// present and active at the first call. m_bins holds bare pointers, which is why the references
// are checked before each use of the list.
void KeyPlay::RefreshBins() {
    const Level* level = m_game->CurrLevel();
    bool gone = level != m_binsOfLevel;
    for (const engine::Ref<BinView>& b : m_binRefs) gone = gone || !b.Get();
    if (!gone) return;
    m_binsOfLevel = level;
    m_bins.clear();
    m_binRefs.clear();
    m_lotBag = {};
    if (!level) return;
    for (BinView* bin : scene().FindObjectsOfType<BinView>()) {
        if (!bin->IsActiveAndEnabled()) continue;
        if (bin->GetModel().BinType() == ModelManagerTypes::BinTypes::LotBag) {
            // The first lot bag found is kept, and none of them takes a number, as it has a key of
            // its own.
            if (!m_lotBag.Get()) m_lotBag = engine::Ref<BinView>(bin);
            continue;
        }
        m_bins.push_back(bin);
    }
    // Left to right as drawn; one above another, the higher first.
    std::stable_sort(m_bins.begin(), m_bins.end(), [](const BinView* a, const BinView* b) {
        // Centres (100, 0), (-50, 0) and (-50, 80) come out as (-50, 80), (-50, 0), (100, 0). Bins
        // with equal centres keep the order in which they were found.
        const Vec2 pa = a->GetModel().BinCenter(), pb = b->GetModel().BinCenter();
        return pa.x < pb.x || (pa.x == pb.x && pa.y > pb.y);
    });
    if (m_bins.size() > MAX_NUMBERED_BINS) m_bins.resize(MAX_NUMBERED_BINS);
    for (BinView* b : m_bins) m_binRefs.emplace_back(b);
    // The bag is watched with the numbered bins, so losing it also brings a new search.
    if (m_lotBag.Get()) m_binRefs.push_back(m_lotBag);
    // The aim keeps its position where it can: going from five bins to three turns 4 into 2. With
    // no bins the inner max keeps the upper bound at 0, since std::clamp needs a range that is not
    // reversed.
    m_aimed = std::clamp(m_aimed, 0, std::max(0, static_cast<int>(m_bins.size()) - 1));
}

// The result refers to m_bins itself, so a later refresh changes the list under a caller who still
// holds it.
const std::vector<BinView*>& KeyPlay::NumberedBins() {
    RefreshBins();
    return m_bins;
}

BinView* KeyPlay::LotBag() {
    RefreshBins();
    return m_lotBag.Get();
}

bool KeyPlay::PanelShown() const {
    return m_parts.panel && m_parts.panel->ActiveSelf();
}

void KeyPlay::ShowPanel(bool pad) {
    if (!SORTLINE_EXPECT(m_parts.panel)) return;
    if (m_parts.boostKeys) {
        std::string keys;
        for (int i = 0; i < 5; ++i) {
            if (i) keys += ' ';
            keys += Input::KeyName(BoostKey(i));
        }
        m_parts.boostKeys->SetText(keys);
    }
    if (m_parts.keyRows) m_parts.keyRows->SetActive(!pad);
    if (m_parts.padRows) m_parts.padRows->SetActive(pad);
    m_parts.panel->SetActive(true);
    // Calling again while the panel is up starts its time, and so its fade, from the beginning.
    m_panelUntil = engine::Time::GameTimeF() + PANEL_TIME;
}

// Without a selected item or a bin nothing is thrown, though ReadKeys has already counted the key
// as played.
void KeyPlay::Throw(BinView* bin) {
    SelectionView* selection = m_parts.selection;
    GarbageItemView* item = selection ? selection->Selected() : nullptr;
    if (item && bin) m_pointer->KeyThrow(item, bin, m_game->CurrLevel());
}

void KeyPlay::UseBoost(int slot) {
    BoostsView* tray = m_tray.Get();
    BoostView* boost = tray ? tray->ViewAt(slot) : nullptr;
    // Pressed as a tap presses it: a boost with nothing to catch stays, and its button shakes.
    if (boost) KeyNavigation::Press(boost->gameObject()->GetComponent<engine::Button>());
}

// Returns true when any play key was released, even one that found nothing to act on; Update takes
// that as the sign that the player uses keys.
bool KeyPlay::ReadKeys(const std::vector<GarbageItemView*>& live) {
    bool played = false, pad = false;
    // Has to stand first in each condition below: it notes the key and its device, and a test
    // placed before it would skip that when there is no selection or no bin.
    auto pressed = [&](Key key, bool fromPad) {
        if (!Input::KeyReleased(key)) return false;
        played = true;
        pad = fromPad;
        return true;
    };
    // Selection moves are read before the throws, so a move and a throw released in one frame act
    // in that order.
    SelectionView* selection = m_parts.selection;
    // Moving the selection.
    for (Key k : {Key::Right, Key::Tab})
        if (pressed(k, false) && selection) selection->Move(1, live);
    for (Key k : {Key::Left, Key::ShiftTab})
        if (pressed(k, false) && selection) selection->Move(-1, live);
    for (Key k : {Key::PadRightShoulder, Key::PadStickRight})
        if (pressed(k, true) && selection) selection->Move(1, live);
    for (Key k : {Key::PadLeftShoulder, Key::PadStickLeft})
        if (pressed(k, true) && selection) selection->Move(-1, live);

    // Throws.
    const std::vector<BinView*>& bins = NumberedBins();
    for (size_t i = 0; i < bins.size(); ++i)
        if (pressed(BinKey(static_cast<int>(i)), false)) Throw(bins[i]);
    if (pressed(LOT_BAG_KEY, false) || pressed(Key::PadY, true)) Throw(LotBag());
    // Counted after the throws above, because LotBag may refresh the list that bins refers to.
    const int n = static_cast<int>(bins.size());
    // Adding n - 1 steps left without going negative, as % in C++ would keep the sign: with four
    // bins, 0 becomes 3. The test n > 0 also prevents a division by zero.
    if (pressed(Key::PadLeft, true) && n > 0) m_aimed = (m_aimed + n - 1) % n;
    if (pressed(Key::PadRight, true) && n > 0) m_aimed = (m_aimed + 1) % n;
    // Read after the aim has moved. With no bins m_aimed is 0, and 0 < 0 stops the access.
    if (pressed(Key::PadA, true) && m_aimed < n) Throw(bins[static_cast<size_t>(m_aimed)]);

    // Boosts.
    for (int slot = 0; slot < 5; ++slot)
        if (pressed(BoostKey(slot), false)) UseBoost(slot);
    if (pressed(Key::PadX, true)) {
        BoostsView* tray = m_tray.Get();
        // Uses the first slot that holds a boost: with 0 and 1 empty and 2 filled, slot 2 is
        // pressed. The break keeps it to one boost for each press, even if that button refuses.
        for (int slot = 0; tray && slot < 5; ++slot)
            if (tray->ViewAt(slot)) {
                UseBoost(slot);
                break;
            }
    }
    // Left alone when no key came, so the plates keep showing the device used last.
    if (played) m_pad = pad;
    return played;
}

void KeyPlay::PlaceNumbers() {
    const std::vector<BinView*>& bins = NumberedBins();
    BinView* bag = LotBag();
    for (size_t i = 0; i < m_parts.plates.size(); ++i) {
        engine::GameObject* plate = m_parts.plates[i];
        if (!plate) continue;
        // Plates below MAX_NUMBERED_BINS pair with the bins in order, and a plate after them
        // belongs to the lot bag. The order of m_parts.plates must match, and plateLabels needs an
        // entry for each plate, since it is read with the same index.
        BinView* bin = i < MAX_NUMBERED_BINS ? (i < bins.size() ? bins[i] : nullptr) : bag;
        const bool show = m_inUse && bin && bin->IsActiveAndEnabled();
        if (plate->ActiveSelf() != show) plate->SetActive(show);
        if (!show) continue;
        if (auto* rt = plate->GetComponent<engine::RectTransform>())
            rt->SetAnchoredPosition(bin->CanvasPosition() + PLATE_OFFSET);
        const bool aimed = m_pad && i < MAX_NUMBERED_BINS && static_cast<int>(i) == m_aimed;
        // Set on every pass, so a plate returns to normal size once the aim moves on or the
        // keyboard takes over.
        plate->transform().SetLocalScale(aimed ? AIMED_PLATE_SCALE : 1.0f);
        if (engine::Text* label = m_parts.plateLabels[i]) {
            const std::string text = i < MAX_NUMBERED_BINS ? Input::KeyName(BinKey(static_cast<int>(i)))
                                     : m_pad               ? std::string("Y")
                                                           : Input::KeyName(LOT_BAG_KEY);
            if (label->GetText() != text) label->SetText(text);
        }
    }
}

void KeyPlay::Rumble() {
    // Rumble follows the sound setting: with sound off the controller stays still.
    if (Settings::Current().SoundOn()) Input::Rumble(RUMBLE_STRENGTH, RUMBLE_MS);
}

void KeyPlay::Update() {
    // A controller pulled out mid-level pauses it; Start on any controller goes on (KeyNavigation).
    if (Input::ControllerRemovedThisFrame() && m_pause->LevelInPlay() && !m_pause->IsPaused())
        m_pause->Pause();

    if (const ScoringController* scoring = m_game->GetScoringController()) {
        const int lost = scoring->NumOutOfBoundsItems();
        // Only a rise rumbles, and two items lost in one frame rumble once. The count is stored
        // when it falls as well: after 3 in one level and 0 in the next, the first loss there is
        // noticed again.
        if (lost > m_lostSeen) Rumble();
        m_lostSeen = lost;
    }

    const std::vector<GarbageItemView*> live = m_game->CurrGarbageItemViews();
    // The keys act on an item they can throw now (one that has just gone out of reach hands the
    // selection on first).
    if (m_parts.selection) m_parts.selection->Follow(live, m_inUse && m_game->CurrLevel());
    // The pointer is tested after the keys, so when both come in one frame the pointer wins and
    // m_inUse ends false.
    if (LevelPlaying()) {
        if (ReadKeys(live)) {
            m_inUse = true;
            // Shows the panel at the first key in a level; later keys find the index equal and
            // leave it alone.
            if (m_panelLevel != m_game->CurrLevelIndex()) {
                m_panelLevel = m_game->CurrLevelIndex();
                ShowPanel(m_pad);
            }
        }
        // The pointer on the field hands play back to it.
        if (Input::PointerDownThisFrame()) m_inUse = false;
    }
    // Repeated because the keys may have thrown the selected item, and m_inUse may have changed,
    // since the first call; the selection learns of it in this same frame.
    if (m_parts.selection) m_parts.selection->Follow(live, m_inUse && m_game->CurrLevel());
    PlaceNumbers();

    if (PanelShown()) {
        // The smaller of time left and time passed drives the alpha, so one formula fades both in
        // and out. If PANEL_TIME were 6 and PANEL_FADE 0.5, then 5.75 left means 0.25 passed and
        // an alpha of 0.5, the same as with 0.25 left.
        const float left = m_panelUntil - engine::Time::GameTimeF();
        if (m_parts.panelGroup)
            m_parts.panelGroup->SetAlpha(
                std::clamp(std::min(left, PANEL_TIME - left) / PANEL_FADE, 0.0f, 1.0f));
        // It goes after its time, and with the level (back to the menu, the summary).
        if (left <= 0 || !m_game->CurrLevel() || (!m_pause->LevelInPlay() && !m_pause->IsPaused()))
            m_parts.panel->SetActive(false);
    }
}

}  // namespace game
