#pragma once
// The game flow controller: holds the level being played, the game status, the item-creation timer
// and the live items; starts a level, creates its items on its belts at the level's interval, raises
// the pace in later levels, takes every hit and miss, ends the level with its score, stars, save and
// summary, and picks the next level when the summary closes. One instance: GameManager::Instance.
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
#include "game/core/Level.h"
#include "game/core/ModelManagerTypes.h"
#include "game/flow/LevelScore.h"

namespace engine {
class GameObject;
}
class ScoringController;
class BinView;
class BoostsView;
class BoostView;
class GarbageItemView;

class GameManager : public engine::Component {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    enum class GameStatus : int { Init = 0, Playing = 1, ItemsDone = 2, AllItemsDone = 3, RoundSummary = 4 };

    // Delay between the last handled item and the end of the level.
    static constexpr float LEVEL_DONE_DELAY = 1.25f;
    static constexpr float LEVEL_ONE_INSTRUCTIONS_TIME = 1.85f;
    static constexpr float SPEED_INCREASED_INSTRUCTIONS_TIME = 2.25f;
    // The first level index whose pace rises while it is played.
    static constexpr int FIRST_SPEED_UP_LEVEL = 5;

    static inline GameManager* Instance = nullptr;

    GameManager();
    ~GameManager() override;

    // Connections to the screens. Each is optional: an unset hook is skipped, so the flow runs with
    // whatever parts the scene has. The tutorial, the analytics client, the boost tray and the
    // comets are called directly.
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

    void SetScoringController(ScoringController* s) { m_scoringController = s; }
    ScoringController* GetScoringController() const { return m_scoringController; }
    // The boost tray (set when the scene is assembled).
    ::BoostsView* BoostsView() const;
    void SetBoostsView(::BoostsView* view);

    // Operations of the flow.
    void StartButtonClicked();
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
    // Uses a boost tapped in the tray: throws its items into their bins, empties its slot in the
    // player's record (saved at once) and plays the boost effect over the slot.
    void UseBoost(const Boost& boost, BoostView* boostView);
    // Throws every live item of `binType` whose catalogue index is `internalIndex` into the level's
    // first bin of that type; nothing when the level has no such bin.
    void BoostAllItems(BinTypes binType, int internalIndex);
    // A lot-bag item reached the lot bag. A coin becomes a boost: it is recorded in the next open
    // tray slot of the player's record (saved at once), the slot is kept for it, and a comet flies
    // it from the bag to the slot. Nothing more when the tray is full.
    void LotBagItemCollected(const std::string& itemName, int internalIndex, BinView* binView);
    // The comet of a collected boost arrived at tray slot `slot`: the boost takes its place there.
    void BoostArrived(int slot, int ticket);

    void Update() override;

    // State.
    GameStatus GetGameStatus() const { return m_gameStatus; }
    float TimeCounter() const { return m_timeCounter; }
    int ItemsCreated() const { return m_itemsCreated; }
    int CurrLevelIndex() const { return m_currLevelIndex; }
    Level* CurrLevel() const { return m_currLevel; }
    Level* GetCurrLevel() const { return m_currLevel; }
    // The live items, oldest first (entries whose object is gone read as null).
    std::vector<GarbageItemView*> CurrGarbageItemViews() const;
    size_t NumCurrGarbageItemViews() const { return m_currGarbageItemViews.size(); }
    bool ShowDragIndication() const { return m_showDragIndication; }

    // Listener lists: the level index at level load; the running score; items created and item count.
    engine::UIEvent<int> OnLevelChange;
    engine::UIEvent<int> OnScoreChange;
    engine::UIEvent<int, int> OnItemsLeftChange;

  private:
    // The pace a level starts with: its create interval and belt speeds as first loaded.
    struct LevelPace {
        float itemsCreateInterval = 0;
        std::vector<float> beltSpeeds;
    };
    void RestoreLevelPace(int levelIndex);
    // The development keys, read each frame outside the tutorial, only in debug mode
    // (ManagerView::DebugMode): T plays the boost effect of tray slot 0, A throws the red items of
    // catalogue index 1, M writes the level snapshots, S opens the summary on a fixed sample.
    void ReadDevelopmentKeys();
    std::string Localize(const std::string& key) const;

    ScoringController* m_scoringController = nullptr;
    engine::Ref<::BoostsView> m_boostsView;
    GameStatus m_gameStatus = GameStatus::Init;
    float m_timeCounter = 0;
    int m_itemsCreated = 0;
    int m_currLevelIndex = 1;
    Level* m_currLevel = nullptr;
    std::map<int, LevelPace> m_startPace;
    std::vector<engine::Ref<GarbageItemView>> m_currGarbageItemViews;
    bool m_showDragIndication = true;
    Hooks m_hooks;
};
