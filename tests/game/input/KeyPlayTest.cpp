// Play by keyboard and by game controller, through SDL's own event queue: every key and button is
// pushed with SDL_PushEvent and reaches the game as a player's does, through App::RunFrame. A test
// player that presses only keys takes the tutorial and level 1 through to level 2; a throw by key
// scores and leaves the game exactly as the same flick by touch; the selection follows the items
// along the belts; the number keys follow the bins as drawn; the tray's keys use their slots; the
// keys panel shows once a level; a controller (SDL's virtual one) plays, pauses when pulled out
// and rumbles on a mistake. SORTLINE_SHOTS=DIR keeps the pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameSceneDriver.h"
#include "HeadlessAppTest.h"
#include "SdlEvents.h"
#include "TestUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Boost.h"
#include "game/core/User.h"
#include "game/dev/StateHash.h"
#include "game/field/BinView.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/items/PointerController.h"
#include "game/items/SelectionView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"
#include "game/scene/GameScene.h"
#include "game/scene/KeysScreen.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/BoostsView.h"
#include "game/ui/KeyPlay.h"
#include "game/ui/LevelSummaryView.h"
#include "game/ui/MenuButtonView.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UIController.h"

using namespace game;

namespace {

using engine::Vec2;
using BinTypes = ModelManagerTypes::BinTypes;
using Status = GarbageItemView::ItemStatus;

class KeyPlayTest : public testutil::HeadlessAppTest {
  public:
    // The app (headless) and the game's scene after start-up, in data folder `data`.
    void Open(const testutil::TempDir& data, uint32_t seed = 5) { OpenApp(data.Path(), seed); }

    // A level as the game plays it (its own creation timer), the start screens out of the way.
    void StartLevel(int level, bool stillTimer = false) {
        UIController::Instance()->HideStartScreens();
        if (stillTimer)
            ModelManager::Instance()->Levels().at(static_cast<size_t>(level)).SetItemsCreateInterval(1.0e6f);
        Game().LoadLevel(level);
        Frames(20);
    }
    GameManager& Game() { return *GameManager::Instance(); }
    KeyPlay& Keys() {
        KeyPlay* k = nullptr;
        for (KeyPlay* p : m_scene->FindObjectsOfType<KeyPlay>()) k = p;
        return *k;
    }
    GarbageItemView* Selected() { return Keys().Selection()->Selected(); }
    Vec2 PixelOf(Vec2 world) { return m_parts.camera->WorldToScreenPoint(world); }

    static void Push(SDL_Event e) { testutil::PushEvent(e); }
    // A key pressed and let go: its key code, and the place on the keyboard it has.
    static void Tap(SDL_Keycode key, SDL_Scancode place = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE) {
        testutil::PushKeyTap(key, mod, place);
    }
    // A controller's button pressed and let go.
    static void Button(SDL_JoystickID pad, SDL_GameControllerButton button) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.which = pad;
            e.cbutton.button = static_cast<Uint8>(button);
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            Push(e);
        }
    }
    // A finger pressed and let go within one frame: a flick from `from` to `to` (pixels).
    void Flick(Vec2 from, Vec2 to) {
        const Vec2 px{static_cast<float>(m_app->ScreenWidth()), static_cast<float>(m_app->ScreenHeight())};
        testutil::PushFinger(SDL_FINGERDOWN, 1, from, px);
        testutil::PushFinger(SDL_FINGERUP, 1, to, px);
    }

    // The index of the numbered bin of `type` (-1 for the lot bag or none).
    int NumberOf(BinTypes type) {
        const std::vector<BinView*>& bins = Keys().NumberedBins();
        for (size_t i = 0; i < bins.size(); ++i)
            if (bins[i]->GetModel().BinType() == type) return static_cast<int>(i);
        return -1;
    }
    // The selected item, when a throw at its own bin can go ahead from where it is.
    GarbageItemView* ThrowableSelection() {
        GarbageItemView* item = Selected();
        if (!item) return nullptr;
        BinView* bin = item->GetBinType() == BinTypes::LotBag ? Keys().LotBag() : nullptr;
        if (!bin) {
            const int n = NumberOf(item->GetBinType());
            if (n < 0) return nullptr;
            bin = Keys().NumberedBins()[static_cast<size_t>(n)];
        }
        const Vec2 at = item->transform().LocalPosition();
        const bool far = (GarbageItemView::AimPoint(bin->GetModel()) - at).Length() > 2.0f;
        // On the screen, as a player must see it.
        const Vec2 px = PixelOf(at);
        const bool seen = px.x > 0 && px.y > 0 && px.x < m_app->ScreenWidth() && px.y < m_app->ScreenHeight();
        return far && seen ? item : nullptr;
    }
    GarbageItemView* OldestSelectable() {
        for (GarbageItemView* v : Game().CurrGarbageItemViews())
            if (SelectionView::Selectable(v)) return v;
        return nullptr;
    }
    // Presses the key of the bin the item belongs in.
    void ThrowByKey(const GarbageItemView& item) {
        if (item.GetBinType() == BinTypes::LotBag) return Tap(SDLK_0, SDL_SCANCODE_0);
        const int n = NumberOf(item.GetBinType());
        Tap(SDLK_1 + n, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + n));
    }

    std::filesystem::path Shot(const std::string& name) {
        return testutil::Shot(*m_scene, m_data.Path(), name);
    }

    engine::LogCapture m_log;
    testutil::TempDir m_data;
};

// A first start played with keys alone: Enter on the splash starts the tutorial, its three lessons
// are done by the bin keys (the drag lesson's key carries the item in), level 1 is played by them,
// and Enter takes the summary on to level 2, with level 1's score kept.
TEST_F(KeyPlayTest, KeysAloneTakeTheTutorialAndLevelOneThroughToLevelTwo) {
    Open(m_data);
    bool sawTutorial = false;
    int throws = 0;
    for (int f = 0; f < 60 * 60 * 8 && Game().CurrLevelIndex() < 2; ++f) {
        const bool inLevel = PausePanel::Instance()->LevelInPlay();
        sawTutorial = sawTutorial || TutorialController::Instance()->IsInTutorial();
        if (!inLevel && f % 40 == 0) Tap(SDLK_RETURN);
        if (inLevel && f % 8 == 0) {
            const TutorialController& tutorial = *TutorialController::Instance();
            GarbageItemView* item =
                tutorial.IsInTutorial() && tutorial.Phase() == TutorialController::TutorialPhase::Drag
                    ? Selected()
                    : ThrowableSelection();
            if (item) {
                ThrowByKey(*item);
                ++throws;
            }
        }
        ASSERT_TRUE(Frames());
    }
    EXPECT_TRUE(sawTutorial);
    ASSERT_EQ(Game().CurrLevelIndex(), 2);
    EXPECT_GT(ModelManager::Instance()->User().LevelScores().at(1), 0);
    EXPECT_GE(ModelManager::Instance()->User().LevelStars().at(1), 1);
    EXPECT_GT(throws, 10);
}

// Level 1 played twice from the same seed: once by keys, once by one-frame flicks of a finger from
// the same item towards the same bin in the same frames. The hits, the flights and the points are
// the same: the score and the state hash agree frame for frame.
TEST_F(KeyPlayTest, AThrowByKeyIsTheSameAsTheSameFlickByTouch) {
    struct Throw {
        int frame;
        BinTypes bin;
    };
    std::vector<Throw> throws;
    std::vector<uint64_t> hashes[2];
    int scores[2] = {0, 0};
    int created = 0;
    constexpr int LENGTH = 60 * 45;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "keys" : "touch");
        testutil::TempDir data;
        Open(data, 9);
        StartLevel(1);
        size_t next = 0;
        for (int f = 0; f < LENGTH; ++f) {
            if (run == 0 && f % 12 == 0) {
                // The selection, never moved, is on the oldest item the keys can throw; not over a
                // bin (a finger's release there is a drop into that bin).
                if (GarbageItemView* item = ThrowableSelection();
                    item && item == OldestSelectable() && !PointerController::BinUnder(item)) {
                    throws.push_back({f, item->GetBinType()});
                    ThrowByKey(*item);
                }
            } else if (run == 1 && next < throws.size() && throws[next].frame == f) {
                // The item the keys' selection was on.
                GarbageItemView* item = OldestSelectable();
                ASSERT_NE(item, nullptr) << "frame " << f;
                ASSERT_EQ(item->GetBinType(), throws[next].bin);
                BinView* bin = throws[next].bin == BinTypes::LotBag
                                   ? Keys().LotBag()
                                   : testutil::BinOf(*m_scene, throws[next].bin);
                const Vec2 from = PixelOf(item->transform().LocalPosition());
                const Vec2 towards = PixelOf(GarbageItemView::AimPoint(bin->GetModel())) - from;
                Flick(from, from + towards * (150.0f / towards.Length()));
                ++next;
            }
            ASSERT_TRUE(Frames());
            if (f % 30 == 0) hashes[run].push_back(StateHash::Compute());
        }
        scores[run] = Game().GetScoringController()->CurrGameScore();
        created = Game().ItemsCreated();
        EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::AllItemsDone);
        const std::vector<LevelSummaryView*> summary = m_scene->FindObjectsOfType<LevelSummaryView>();
        EXPECT_TRUE(!summary.empty() && summary.front()->gameObject()->ActiveInHierarchy())
            << "the summary is up";
        if (run == 1) {
            EXPECT_EQ(next, throws.size());
        }
        CloseApp();
    }
    // Every item of the level, each thrown where it belongs.
    EXPECT_EQ(static_cast<int>(throws.size()), created);
    EXPECT_GT(scores[0], 0);
    EXPECT_EQ(scores[0], scores[1]);
    ASSERT_EQ(hashes[0].size(), hashes[1].size());
    for (size_t i = 0; i < hashes[0].size(); ++i)
        ASSERT_EQ(hashes[0][i], hashes[1][i]) << "at frame " << i * 30;
}

// The selection starts on the oldest item, walks the items belt by belt (on each belt the one
// farthest along first) with Right / Tab, back with Left / Shift+Tab, wraps round, and once its
// item is thrown goes to the oldest one left. The ring is drawn on it while the keys are in use,
// and a press of the pointer on the field hands play back to it.
TEST_F(KeyPlayTest, TheSelectionFollowsTheItemsAlongTheBelts) {
    Open(m_data);
    StartLevel(5);
    for (int f = 0; f < 60 * 20 && SelectionView::InOrder(Game().CurrGarbageItemViews()).size() < 4; ++f)
        Frames();
    std::vector<GarbageItemView*> order = SelectionView::InOrder(Game().CurrGarbageItemViews());
    ASSERT_GE(order.size(), 4u);
    // Belt by belt; on a belt, the one farthest along first.
    for (size_t i = 1; i < order.size(); ++i) {
        const GarbageItemView* a = order[i - 1];
        const GarbageItemView* b = order[i];
        if (a->IsVertical() == b->IsVertical() && std::abs(a->OrgStartY() - b->OrgStartY()) < 0.5f &&
            std::abs(a->OrgStartX() - b->OrgStartX()) < 0.5f && a->MoveSpeed().Length() > 0) {
            const Vec2 v = a->MoveSpeed();
            EXPECT_GE(a->transform().LocalPosition().x * v.x + a->transform().LocalPosition().y * v.y,
                      b->transform().LocalPosition().x * v.x + b->transform().LocalPosition().y * v.y);
        }
    }
    // It starts on the oldest.
    const std::vector<GarbageItemView*> live = Game().CurrGarbageItemViews();
    GarbageItemView* oldest = *std::find_if(live.begin(), live.end(), SelectionView::Selectable);
    EXPECT_EQ(Selected(), oldest);
    EXPECT_FALSE(Keys().InUse());

    // Right and Tab one on each; Left and Shift+Tab back; round the end to the start.
    order = SelectionView::InOrder(Game().CurrGarbageItemViews());
    const auto at = [&](GarbageItemView* v) {
        return std::find(order.begin(), order.end(), v) - order.begin();
    };
    const auto start = at(Selected());
    Tap(SDLK_RIGHT);
    Frames();
    order = SelectionView::InOrder(Game().CurrGarbageItemViews());
    EXPECT_EQ(at(Selected()), (start + 1) % static_cast<long>(order.size()));
    EXPECT_TRUE(Keys().InUse());
    EXPECT_TRUE(m_scene->FindByName(KeysScreen::RING)->GetComponent<engine::SpriteRenderer>()->Enabled());
    EXPECT_EQ(m_scene->FindByName(KeysScreen::RING)->transform().Position(),
              Selected()->transform().Position());
    Tap(SDLK_TAB);
    Frames();
    Tap(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT);
    Frames();
    Tap(SDLK_LEFT);
    Frames();
    order = SelectionView::InOrder(Game().CurrGarbageItemViews());
    EXPECT_EQ(Selected(), order[static_cast<size_t>(start)]) << "Right, Tab, Shift+Tab, Left come back";
    for (size_t i = 0; i < order.size(); ++i) {
        Tap(SDLK_LEFT);
        Frames();
    }
    EXPECT_EQ(Selected(), order[static_cast<size_t>(start)]) << "once round the order comes back";
    // The panel gone, the ring on its item.
    Frames(static_cast<int>(KeyPlay::PANEL_TIME * 60));
    ASSERT_NE(Selected(), nullptr);
    Shot("keys_selection");

    // Thrown, the selection goes to the oldest item left.
    engine::Ref<GarbageItemView> thrown(Selected());
    while (!ThrowableSelection()) Frames();
    thrown = engine::Ref<GarbageItemView>(Selected());
    ThrowByKey(*thrown);
    Frames();
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->GetItemStatus(), Status::Flying);
    const std::vector<GarbageItemView*> left = Game().CurrGarbageItemViews();
    EXPECT_EQ(Selected(), *std::find_if(left.begin(), left.end(), SelectionView::Selectable));

    // The pointer on the field: the ring and the numbers go.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        testutil::PushMouse(type, {10, 500});
        Frames();
    }
    EXPECT_FALSE(Keys().InUse());
    EXPECT_FALSE(m_scene->FindByName(KeysScreen::RING)->GetComponent<engine::SpriteRenderer>()->Enabled());
}

// The colour bins are numbered 1-5 from left to right as drawn (one over another: the higher
// first), each number on its bin's plate; each number key throws the selected item at its bin, by
// the key's place on the keyboard (a French keyboard's "&" key is 1); 0 throws into the lot bag.
TEST_F(KeyPlayTest, NumberKeysFollowTheBinsAsDrawnAndTheBagHasItsOwn) {
    Open(m_data);
    StartLevel(5, true);
    const std::vector<BinView*> bins = Keys().NumberedBins();
    ASSERT_EQ(bins.size(), 5u);
    for (size_t i = 1; i < bins.size(); ++i) {
        const Vec2 a = bins[i - 1]->GetModel().BinCenter(), b = bins[i]->GetModel().BinCenter();
        EXPECT_TRUE(a.x < b.x || (a.x == b.x && a.y > b.y)) << i;
    }
    ASSERT_NE(Keys().LotBag(), nullptr);

    struct Case {
        SDL_Keycode key;
        SDL_Scancode place;
        int bin;  // numbered bin, or -1: the lot bag
    };
    const Case cases[] = {{SDLK_1, SDL_SCANCODE_1, 0}, {SDLK_AMPERSAND, SDL_SCANCODE_1, 0},
                          {SDLK_2, SDL_SCANCODE_2, 1}, {SDLK_KP_3, SDL_SCANCODE_KP_3, 2},
                          {SDLK_4, SDL_SCANCODE_4, 3}, {SDLK_5, SDL_SCANCODE_5, 4},
                          {SDLK_0, SDL_SCANCODE_0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bin);
        const engine::Ref<GarbageItemView> item = testutil::SpawnStillItem(Game(), "GRN_1", {0, 6});
        Frames();
        ASSERT_EQ(Selected(), item.Get());
        Tap(c.key, c.place);
        Frames();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetItemStatus(), Status::Flying);
        const BinTypes expected =
            c.bin < 0 ? BinTypes::LotBag : bins[static_cast<size_t>(c.bin)]->GetModel().BinType();
        EXPECT_EQ(item->AutoSwipeToBinActive(), expected);
        Frames(30);
    }
    // Each bin shows its number, the bag its key.
    engine::GameObject* plates = m_scene->FindByName(KeysScreen::PLATES);
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* plate = plates->Find("Plate" + std::to_string(i));
        ASSERT_TRUE(plate && plate->ActiveInHierarchy()) << i;
        EXPECT_EQ(plate->Find("Number")->GetComponent<engine::Text>()->GetText(),
                  i < 5 ? std::to_string(i + 1) : "0");
    }
    // An item too near its bin for a throw is carried in by its key.
    const engine::Ref<GarbageItemView> near = testutil::SpawnStillItem(
        Game(), "RED_1",
        GarbageItemView::AimPoint(testutil::BinOf(*m_scene, BinTypes::Red)->GetModel()) + Vec2{0.3f, 0});
    Frames();
    ThrowByKey(*near);
    Frames();
    ASSERT_TRUE(near);
    EXPECT_EQ(near->GetItemStatus(), Status::InBin);
    EXPECT_EQ(Game().GetScoringController()->LastScoredBin(), BinTypes::Red) << "scored as a hit";
    Shot("keys_bin_numbers");
}

// The keys panel shows at the first key that plays in a level (once: later keys leave it), goes
// after its time, and shows again in the next level; a controller's button shows its own rows.
TEST_F(KeyPlayTest, TheKeysPanelShowsOnceALevel) {
    Open(m_data);
    StartLevel(2, true);
    engine::GameObject* panel = m_scene->FindByName(KeysScreen::PANEL);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    Tap(SDLK_RIGHT);
    Frames();
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(panel->Find(KeysScreen::KEY_ROWS)->ActiveSelf());
    EXPECT_FALSE(panel->Find(KeysScreen::PAD_ROWS)->ActiveSelf());
    Frames(30);
    Shot("keys_panel");
    Frames(static_cast<int>(KeyPlay::PANEL_TIME * 60));
    EXPECT_FALSE(panel->ActiveInHierarchy());
    Tap(SDLK_RIGHT);
    Frames(2);
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "once a level";

    StartLevel(3, true);
    Button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Frames();
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_TRUE(panel->Find(KeysScreen::PAD_ROWS)->ActiveSelf());
    EXPECT_FALSE(panel->Find(KeysScreen::KEY_ROWS)->ActiveSelf());
    EXPECT_TRUE(Keys().PadInUse());
    Frames(30);
    Shot("keys_panel_pad");
}

// The letter row under 1-5 uses the boost in its tray slot, as a tap on it does.
TEST_F(KeyPlayTest, TheLetterRowUsesTheBoostInItsSlot) {
    Open(m_data);
    StartLevel(2, true);
    BoostsView& tray = *m_parts.boostsView;
    const Boost red(Boost::BoostTypes::Red, 0);
    const Boost green(Boost::BoostTypes::Green, 1);  // sweeps the items like GRN_1
    ASSERT_NE(tray.AddBoost(red), nullptr);
    ASSERT_NE(tray.AddBoost(green), nullptr);
    const engine::Ref<GarbageItemView> item = testutil::SpawnStillItem(Game(), "GRN_1", {0, 5});
    Frames();
    Tap(SDLK_w, SDL_SCANCODE_W);  // slot 2: the green boost
    Frames();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetItemStatus(), Status::Flying);
    EXPECT_EQ(item->AutoSwipeToBinActive(), BinTypes::Green);
    EXPECT_NE(tray.ViewAt(0), nullptr) << "the red boost stays";
    Frames(2);
    EXPECT_EQ(tray.ViewAt(1), nullptr);
}

// A controller (SDL's virtual one, plugged in and out as a real one is) plays level 1 with its
// buttons alone: Start pauses and resumes; pulled out mid-level the game pauses, and Start on it
// plugged in again goes on; the shoulder buttons move the selection, the d-pad aims, A throws;
// a wrong bin rumbles it (not with the sound off); A takes the summary on to level 2.
TEST_F(KeyPlayTest, AControllerPlaysPausesWhenPulledOutAndRumblesOnAMistake) {
    Open(m_data);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frames(2);
    ASSERT_EQ(engine::Input::ControllersOpen(), 1);
    const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(device);

    StartLevel(1);
    PausePanel& pause = *PausePanel::Instance();
    Button(pad, SDL_CONTROLLER_BUTTON_START);
    Frames();
    EXPECT_TRUE(pause.IsPaused());
    Button(pad, SDL_CONTROLLER_BUTTON_START);
    Frames();
    EXPECT_FALSE(pause.IsPaused());

    // Pulled out: paused. Plugged in again, Start goes on.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    Frames(2);
    EXPECT_EQ(engine::Input::ControllersOpen(), 0);
    EXPECT_TRUE(pause.IsPaused());
    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(again, 0);
    Frames(2);
    EXPECT_EQ(engine::Input::ControllersOpen(), 1);
    EXPECT_TRUE(pause.IsPaused()) << "plugging in does not resume by itself";
    const SDL_JoystickID pad2 = SDL_JoystickGetDeviceInstanceID(again);
    Button(pad2, SDL_CONTROLLER_BUTTON_START);
    Frames();
    EXPECT_FALSE(pause.IsPaused());

    // Played by buttons: aim with the d-pad at the selected item's bin, throw with A; once a wrong
    // bin on purpose.
    bool wrongDone = false, soundOffChecked = false;
    int throws = 0;
    for (int f = 0; f < 60 * 60 * 3 && Game().CurrLevelIndex() < 2; ++f) {
        const bool inLevel = pause.LevelInPlay();
        if (!inLevel && f % 40 == 0) Button(pad2, SDL_CONTROLLER_BUTTON_A);
        if (inLevel && f % 6 == 0) {
            if (GarbageItemView* item = ThrowableSelection()) {
                int target = NumberOf(item->GetBinType());
                const bool wrong = !wrongDone && throws == 3;
                if (wrong) target = (target + 1) % static_cast<int>(Keys().NumberedBins().size());
                if (Keys().AimedBin() != target) {
                    Button(pad2, Keys().AimedBin() < target ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                            : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
                } else {
                    const int rumbles = engine::Input::RumblesAsked();
                    Button(pad2, SDL_CONTROLLER_BUTTON_A);
                    ++throws;
                    if (wrong) {
                        Frames(30);
                        EXPECT_EQ(engine::Input::RumblesAsked(), rumbles + 1) << "a wrong bin rumbles";
                        wrongDone = true;
                    } else if (throws == 6 && !soundOffChecked) {
                        Frames(30);
                        EXPECT_EQ(engine::Input::RumblesAsked(), rumbles) << "a right bin does not";
                    }
                }
            }
        }
        ASSERT_TRUE(Frames());
    }
    EXPECT_TRUE(wrongDone);
    ASSERT_EQ(Game().CurrLevelIndex(), 2);
    EXPECT_GT(ModelManager::Instance()->User().LevelScores().at(1), 0);
    SDL_JoystickDetachVirtual(again);
    Frames(2);
}

// On the menu the arrow keys, and a controller's d-pad, move the focus over the open levels (the
// level highlight shows it), no farther than the level to play next; Enter (A) plays the focused
// level.
TEST_F(KeyPlayTest, TheArrowsAndTheDpadMoveOverTheMenusOpenLevels) {
    Open(m_data);
    User& user = ModelManager::Instance()->User();
    for (size_t level = 1; level <= 3; ++level) user.LevelScores().at(level) = 1000;  // 1-4 are open
    UIController::Instance()->SplashScreenClicked();
    Frames(5);
    UIController::Instance()->BackToMenuClicked();
    Frames(5);
    engine::GameObject* levels = m_scene->FindByName(ScreenTemplates::LEVELS_HOLDER);
    ASSERT_NE(levels, nullptr);
    const auto highlighted = [&] {
        std::vector<int> on;
        for (size_t i = 0; i < levels->ChildCount(); ++i)
            if (const MenuButtonView* v = levels->Child(i)->GetComponent<MenuButtonView>();
                v && v->GetParts().selected && v->GetParts().selected->Enabled())
                on.push_back(static_cast<int>(i) + 1);
        return on;
    };
    struct Step {
        SDL_Keycode key;  // or a controller's button, with key 0
        SDL_GameControllerButton button;
        int focus;
    };
    const Step steps[] = {
        {SDLK_RIGHT, SDL_CONTROLLER_BUTTON_INVALID, 4},  // starts on the next level
        {SDLK_RIGHT, SDL_CONTROLLER_BUTTON_INVALID, 4},  // 5 is locked
        {SDLK_LEFT, SDL_CONTROLLER_BUTTON_INVALID, 3},  {0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2},
        {SDLK_UP, SDL_CONTROLLER_BUTTON_INVALID, 1},    {0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 4},
        {SDLK_TAB, SDL_CONTROLLER_BUTTON_INVALID, 4},   {0, SDL_CONTROLLER_BUTTON_DPAD_UP, 1},
        {SDLK_TAB, SDL_CONTROLLER_BUTTON_INVALID, 2}};
    for (const Step& st : steps) {
        if (st.key)
            Tap(st.key);
        else
            Button(0, st.button);
        Frames();
        EXPECT_EQ(highlighted(), std::vector<int>{st.focus}) << "after " << (st.key ? "a key" : "a button");
    }
    Button(0, SDL_CONTROLLER_BUTTON_A);
    Frames(5);
    EXPECT_EQ(Game().CurrLevelIndex(), 2);
    EXPECT_TRUE(PausePanel::Instance()->LevelInPlay());
}

}  // namespace
