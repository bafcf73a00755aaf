/*
 * Builds the on-screen help for play by keys or controller: a ring sprite in the scene, and number
 * plates and a panel of key rows under the HUD. Build gathers the objects in a KeyPlay::Parts as
 * it makes them and adds KeyPlay to the host last, when the parts are complete. Everything starts
 * out of sight, and Build leaves showing it to the holder of those parts.
 */
#include "game/scene/KeysScreen.h"

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/items/SelectionView.h"
#include "game/scene/ScreenKit.h"
#include "game/ui/KeyPlay.h"

namespace game {

using namespace ScreenKit;

namespace {

constexpr Vec2 PLATE_SIZE{76, 76};
constexpr float PLATE_TEXT_SIZE = 46;
const Color PLATE_COLOR = Color::Bytes(30, 30, 35, 230);
// The keys in the panel's rows: a dark gold, readable on the light panel.
const Color KEY_COLOR = Color::Bytes(150, 100, 0, 255);

// The panel: its size and place (over the upper part of the play area, under the HUD), its title,
// and the rows of key and action.
constexpr Vec2 PANEL_SIZE{900, 660};
constexpr Vec2 PANEL_POS{0, 260};
constexpr float ROW_HEIGHT = 80;
constexpr float KEY_WIDTH = 300;
constexpr float ACTION_WIDTH = 520;
constexpr float ROW_TEXT_SIZE = 44;

// Both strings are literals. The keys are shown as written, in every language; the action is
// looked up as a term.
struct Row {
    const char* keys;
    const char* action;  // term key
};

engine::Text* AddRows(Scene& scene, GameObject* rows, std::initializer_list<Row> list) {
    engine::Text* first = nullptr;
    // The block of rows is centred, then lowered by 50 to clear the title. Five rows run from 4 *
    // 80 / 2 - 50 = 110 down to -210, six from 150 down to -250. A seventh would start the block
    // at 190, where its 72 high box reaches 226, past the title's lower edge at 215.
    float y = (static_cast<float>(list.size()) - 1) * ROW_HEIGHT / 2 - 50;
    int i = 0;
    for (const Row& r : list) {
        const std::string n = std::to_string(i++);
        // Columns are placed by their centres: keys at -450 + 40 + 150 = -260, actions at -260 +
        // 150 + 20 + 260 = 170. The actions then end at 430, 20 inside the panel's right edge.
        const float keyX = -PANEL_SIZE.x / 2 + 40 + KEY_WIDTH / 2;
        const float actionX = keyX + KEY_WIDTH / 2 + 20 + ACTION_WIDTH / 2;
        engine::Text* key = Label(scene, "Key" + n, rows, r.keys, ROW_TEXT_SIZE, {KEY_WIDTH, ROW_HEIGHT - 8},
                                  {keyX, y}, KEY_COLOR, engine::Text::Align::Left);
        if (!first) first = key;
        engine::Text* action = Localized(
            Label(scene, "Action" + n, rows, r.action, ROW_TEXT_SIZE, {ACTION_WIDTH, ROW_HEIGHT - 8},
                  {actionX, y}, TEXT_DARK, engine::Text::Align::Left, false),
            r.action);
        // The panel only tells: presses go through it.
        key->SetRaycastTarget(false);
        action->SetRaycastTarget(false);
        y -= ROW_HEIGHT;
    }
    return first;
}

}  // namespace

namespace KeysScreen {

KeyPlay* Build(Scene& scene, GameObject* host, GameObject* hud) {
    KeyPlay::Parts parts;

    GameObject* ring = scene.Create(RING);
    parts.selection = ring->AddComponent<SelectionView>();
    auto* ringSprite = ring->AddComponent<engine::SpriteRenderer>(UiPic("level_highlight"));
    ringSprite->SetSortingOrder(SelectionView::RING_SORTING);
    // Only the sprite is switched off; the ring object, which also carries the SelectionView,
    // stays active. The plates and the panel are deactivated whole instead.
    ringSprite->SetEnabled(false);
    ring->transform().SetLocalScale(SelectionView::RING_SCALE);
    parts.selection->SetRing(ringSprite);

    GameObject* plates = FullRect(scene, PLATES, hud);
    for (size_t i = 0; i < parts.plates.size(); ++i) {
        GameObject* plate = Rect(scene, "Plate" + std::to_string(i), plates, PLATE_SIZE);
        auto* face = plate->AddComponent<engine::UIImage>(UiPic("panel"));
        // Corners of 48 picture pixels at 0.4 come out 19.2 units wide, so two of them fit well
        // within the 76 of a plate.
        face->SetSliced({48, 48, 48, 48, 0.4f});
        face->SetColor(PLATE_COLOR);
        face->SetRaycastTarget(false);
        engine::Text* label = OverLabel(scene, "Number", plate, "", PLATE_TEXT_SIZE, PLATE_SIZE, {0, 0});
        label->SetRaycastTarget(false);
        // Plate and label share one index, so both arrays in Parts must be equally long.
        parts.plates[i] = plate;
        parts.plateLabels[i] = label;
        plate->SetActive(false);
    }

    GameObject* panel = Rect(scene, PANEL, hud, PANEL_SIZE, PANEL_POS);
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // It only tells: presses go through it to the field.
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    auto* plate = panel->AddComponent<engine::UIImage>(UiPic("panel"));
    plate->SetSliced({48, 48, 48, 48, 0.4f});
    plate->SetColor({1, 1, 1, 0.95f});
    plate->SetRaycastTarget(false);
    Localized(Label(scene, "KeysTitle", panel, "Controls", BANNER_SIZE, {PANEL_SIZE.x - 80, 90},
                    {0, PANEL_SIZE.y / 2 - 70}, TEXT_DARK),
              "controlsTitle")
        ->SetRaycastTarget(false);
    GameObject* keyRows = FullRect(scene, KEY_ROWS, panel);
    // These rows are only text and bind no key: a change of the controls has to be repeated here
    // and in the controller's rows below.
    AddRows(scene, keyRows,
            {{"← →  Tab", "keysChoose"},
             {"1 – 5", "keysThrowBin"},
             {"0", "keysThrowBag"},
             {"Q W E R T", "keysBoost"},
             {"Esc", "keysPause"}});
    // Found by its place in the list above: counting from 0, the boost row is number 3. A row
    // added or moved before it changes which label this is. The controller's rows use the same
    // names, so the search starts at keyRows.
    parts.boostKeys = keyRows->Find("Key3")->GetComponent<engine::Text>();
    GameObject* padRows = FullRect(scene, PAD_ROWS, panel);
    AddRows(scene, padRows,
            {{"L1 R1", "keysChoose"},
             {"◀ ▶", "padAim"},
             {"A", "padThrow"},
             {"Y", "keysThrowBag"},
             {"X", "keysBoost"},
             {"Start", "keysPause"}});
    // Both sets fill the same area of the panel, so only one may be active at a time; the
    // keyboard's is the one left on.
    padRows->SetActive(false);
    parts.panel = panel;
    parts.panelGroup = group;
    parts.keyRows = keyRows;
    parts.padRows = padRows;
    panel->SetActive(false);

    auto* play = host->AddComponent<KeyPlay>();
    play->SetParts(parts);
    return play;
}

}  // namespace KeysScreen

}  // namespace game
