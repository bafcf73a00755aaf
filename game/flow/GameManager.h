#pragma once
// The game flow controller: holds the level being played, the game status, the item-creation timer
// and the live items; starts a level, creates its items on its belts at the level's interval, raises
// the pace in later levels, takes every hit and miss, ends the level with its score, stars, save and
// summary, and picks the next level when the summary closes. One instance: GameManager::Instance().
//
// It hears of hits and misses through events of the rooms below it: the play field reports bodies
// reaching a bin and crates completing, each item its leaving the field and its throw, the tutorial
// its wish for a new item and its end, the scoring a coin in the lot bag. What it tells the screens
// goes out the same way: listener lists (OnLevelChange ...) and the hooks the screens set.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"
#include "game/core/Belt.h"
#include "game/core/Boost.h"
#include "game/core/GameContext.h"
#include "game/core/Level.h"
#include "game/core/LevelScore.h"
#include "game/core/ModelManagerTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class AnalyticsController;
class BinView;
class GarbageItemView;
class ManagerView;
class ModelManager;
class ScoringController;
class SoundsController;
class TutorialController;

class GameManager : public GamePart<GameManager, &GameContext::gameManager> {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    enum class GameStatus : int { Init = 0, Playing = 1, ItemsDone = 2, AllItemsDone = 3, RoundSummary = 4 };

    // Delay between the last handled item and the end of the level.
    static constexpr float LEVEL_DONE_DELAY = 1.25f;
    static constexpr float LEVEL_ONE_INSTRUCTIONS_TIME = 1.85f;
    static constexpr float SPEED_INCREASED_INSTRUCTIONS_TIME = 2.25f;
    // The first level index whose pace rises while it is played.
    static constexpr int FIRST_SPEED_UP_LEVEL = 5;

    // Takes its collaborators from the scene's context (the scoring, the data model, the play
    // field, the tutorial, the analytics client and the sounds, all required) and listens to the
    // events of those below it.
    void Connect(const GameContext& context);

    // Connections to the screens, set by them. An unset hook is skipped: the flow runs the same
    // without screens (a summary then closes only through its `done`).
    struct Hooks {
        // Screens.
        std::function<void()> uiReset;
        std::function<void(bool fadeIn)> fadeGameHUD;
        std::function<void(const std::string& text, float autoHideSeconds)> showInstructions;
        std::function<void()> playBoostEffectSlot0;
        // Summary screen: shows `score`; `done` (may be empty) runs when the player closes it.
        std::function<void(const LevelScore& score, std::function<void()> done)> showSummary;
        // Translated text of a term key; the key itself when unset.
        std::function<std::string(const std::string& key)> localize;
    };
    Hooks& GetHooks() { return m_hooks; }

    ScoringController* GetScoringController() const;

    // Operations of the flow.
    void LoadLevel(int levelIndex);
    void Reset();
    void SetGameStatus(GameStatus status) { m_gameStatus = status; }
    void GenerateItem(Belt& belt);
    void HandleSpeedIncrease();
    void IncreaseSpeed(float createIntervalIncreasePercent, float beltSpeedIncreasePercent);
    void GarbageItemHitBin(engine::GameObject* item, BinView* binView,
                           std::optional<engine::Vec2> contactPoint = std::nullopt);
    void GarbageItemHitOutOfBounds(GarbageItemView* item);
    void RemoveItemFromListAndFixIndication(GarbageItemView* item);
    void ShowItemDragIndicationIfNeeded();
    void CrateComplete(BinView* binView);
    void LevelDone();
    void SaveLevelScore(int totalScore, int numStars);
    void LevelSummaryClosed(bool levelComplete);
    // The live items whose catalogue item has `binType`, in list order.
    std::vector<GarbageItemView*> GetBeltItems(BinTypes binType) const;
    // Uses a boost tapped in tray slot `slot` (-1: none): throws its items into their bins and
    // empties its slot in the player's record (saved at once).
    void UseBoost(const Boost& boost, int slot);
    // Throws every live item of `binType` whose catalogue index is `internalIndex` into the level's
    // first bin of that type; nothing when the level has no such bin.
    void BoostAllItems(BinTypes binType, int internalIndex);
    // A lot-bag item reached the lot bag. A coin becomes a boost of the data model, and
    // OnBoostCollected takes it to the tray.
    void LotBagItemCollected(const std::string& itemName, int internalIndex, BinView* binView);

    void Update() override;

    // State.
    GameStatus GetGameStatus() const { return m_gameStatus; }
    float TimeCounter() const { return m_timeCounter; }
    int ItemsCreated() const { return m_itemsCreated; }
    int CurrLevelIndex() const { return m_currLevelIndex; }
    Level* CurrLevel() const { return m_currLevel; }
    // The level in play runs at the relaxed pace (the setting as it was when the level loaded): its
    // score is shown, but it is not kept as the level's best, nor are its stars.
    bool RelaxedRun() const { return m_relaxedRun; }

    // The live items, oldest first (entries whose object is gone read as null).
    std::vector<GarbageItemView*> CurrGarbageItemViews() const;
    size_t NumCurrGarbageItemViews() const { return m_currGarbageItemViews.size(); }

    // Listener lists: the level index at level load; the running score; items created and item count.
    engine::UIEvent<int> OnLevelChange;
    engine::UIEvent<int> OnScoreChange;
    engine::UIEvent<int, int> OnItemsLeftChange;
    // A level is being reset, before its live items are let go: boosts still on their way to the
    // tray land there now.
    engine::UIEvent<> OnLevelReset;
    // The level's pace went up ("Speed increased!").
    engine::UIEvent<> OnSpeedIncreased;
    // A coin caught in the lot bag (a bin of the level, or null) became `boost`: the tray keeps
    // it in its next open slot, in the player's record too, and flies it there from the bag.
    engine::UIEvent<const Boost&, BinView*> OnBoostCollected;
    // The player made a mistake that costs: an item thrown into a wrong bin, or an item lost off
    // the field (outside the tutorial). What can buzz (the browser's vibration) listens.
    engine::UIEvent<> OnMistake;

  private:
    // The pace a level starts with: its create interval and belt speeds as first loaded.
    struct LevelPace {
        float itemsCreateInterval = 0;
        std::vector<float> beltSpeeds;
    };
    void RestoreLevelPace(int levelIndex);
    // Slows the level just restored to the relaxed pace when the setting asks for it.
    void ApplyRelaxedPace();
    // The development keys, read each frame outside the tutorial, only in debug mode
    // (ManagerView::DebugMode): T plays the boost effect of tray slot 0, A throws the red items of
    // catalogue index 1, M writes the level snapshots, S opens the summary on a fixed sample.
    void ReadDevelopmentKeys();
    std::string Localize(const std::string& key) const;

    engine::Ref<ScoringController> m_scoringController;
    engine::Ref<ModelManager> m_model;
    engine::Ref<ManagerView> m_field;
    engine::Ref<TutorialController> m_tutorial;
    engine::Ref<AnalyticsController> m_analytics;
    engine::Ref<SoundsController> m_sounds;
    GameStatus m_gameStatus = GameStatus::Init;
    float m_timeCounter = 0;
    int m_itemsCreated = 0;
    int m_currLevelIndex = 1;
    Level* m_currLevel = nullptr;
    std::map<int, LevelPace> m_startPace;
    bool m_relaxedRun = false;
    std::vector<engine::Ref<GarbageItemView>> m_currGarbageItemViews;
    bool m_showDragIndication = true;
    Hooks m_hooks;
};

}  // namespace game
