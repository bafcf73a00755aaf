#pragma once
// The level summary: counts the score rows up one after another over three seconds while the total
// and the progress bar follow, flies in a big star (and punches its bar mark) at the moment the
// total passes each star threshold, then offers a try-again button (no star) or fills the potion
// and opens the coins panel. Closing it calls the action its caller gave. A tap while it counts
// skips the count-up: rows, total, bar and stars take their end state at once and the sequence
// goes on from there (the potion, or the try-again button). Back (Escape) goes to the menu
// instead of on to a level: the count-up ends, a level with a star pays the coins the plain
// Collect button pays (unless a button has paid already), and they are saved as that button saves
// them. A run played at the relaxed pace shows its mark: its score is not kept as the level's best.
#include <array>
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "game/core/LevelScore.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

namespace game {

struct GameContext;
class BalanceCoinTextbox;
class CoinsCollectView;
class GameManager;
class InventoryHUDView;
class ModelManager;
class StarView;
class EffectsView;
class UIController;

class LevelSummaryView : public engine::Component {
  public:
    static constexpr int NUM_ITEMS_TO_FLY = 10;
    static constexpr float BAR_WIDTH = 512.0f;
    static constexpr float TOTAL_SCORE_UP_TIME = 3.0f;
    // The total and the bar move in steps of this many seconds.
    static constexpr float TOTAL_UPDATE_RATE = 0.05f;
    // Height of the star marks above the bar's centre line.
    static constexpr float BAR_MARK_Y = 28.0f;
    static constexpr float HUD_FADE_IN_DELAY = 2.5f;
    static constexpr int NORMAL_COINS = 200;
    static constexpr int VIDEO_COINS = 300;

    struct Parts {
        engine::Ref<InventoryHUDView> inventoryHUDView;  // a screen of its own, which the potion leaves
        BalanceCoinTextbox* recycleScore = nullptr;
        BalanceCoinTextbox* lotBagScore = nullptr;
        BalanceCoinTextbox* saveAllItemsScore = nullptr;
        BalanceCoinTextbox* longestCombo = nullptr;
        BalanceCoinTextbox* perfectGame = nullptr;
        // Organic matter is not a point row: the screen leaves it out unless the scene gives one.
        BalanceCoinTextbox* organicMatter = nullptr;
        BalanceCoinTextbox* totalScore = nullptr;
        CoinsCollectView* coinsCollectView = nullptr;
        engine::UIImage* progressBarFill = nullptr;
        engine::GameObject* tryAgainButton = nullptr;
        std::array<StarView*, 3> stars{};
        std::array<engine::GameObject*, 3> progressBarStarsTransforms{};
        engine::GameObject* relaxedMark = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }
    // Takes the data model (the potion, the coins), the game flow (whether the run was relaxed) and
    // the screens (the coins' comet) from the scene's context.
    void Connect(const GameContext& context);

    void Init(const LevelScore& levelScore, std::function<void()> done);
    void ShowTryAgain();
    void TryAgainClicked();
    void CloseClicked();
    void ShowContinueCoins();
    void NormalButtonClicked();
    void VideoButtonClicked();
    void PostCoinsPresentPart();
    // The tap on the summary: while the rows count, jumps to the end of the count-up and goes on
    // with what follows it. True when there was a count-up to skip.
    bool SkipCountUp();
    // The end of the count-up (TOTAL_SCORE_UP_TIME after Init, or at a skip).
    void CountUpDone();
    // Back to the menu rather than on to a level, with the coins paid (see above).
    void BackToMenuClicked();
    void FadeInInventoryHUD();
    bool Counting() const { return m_counting; }
    engine::Routine UpdateTotalScoreAndBarAndMiniStars(engine::Ref<BalanceCoinTextbox> text_object,
                                                       int amount, int progressBarFull, float total_time);

    const std::array<float, 3>& ProgressStarsValues() const { return m_progressStarsValues; }
    // The moments (seconds after Init) at which the stars of the last Init fly in; empty entries
    // for stars not earned.
    const std::array<float, 3>& StarMoments() const { return m_starMoments; }

  private:
    void PayCoins(int amount, engine::GameObject* source, float posxPath);
    // Adds the coins to the player's balance and saves the record, once per pass.
    void Pay(int amount);
    // The rows, total, bar, stars and HUD fade take their end state at once.
    void JumpToCountEnd();
    // The inventory HUD stops its potion moves and shows the saved record: the potion at home and
    // at its size, its fill, the full potions and the balance.
    void SettleInventoryHUD();
    // Hides the screen and ends what it runs, without calling its done action.
    void Close();

    engine::Ref<ModelManager> m_model;
    engine::Ref<UIController> m_ui;
    engine::Ref<EffectsView> m_effects;
    engine::Ref<GameManager> m_game;
    Parts m_parts;
    // What the count-up ends at: each row's value, the total, the bar's fill, the stars earned,
    // and the potion the first star fills.
    std::array<std::pair<BalanceCoinTextbox*, int>, 5> m_rowTargets{};
    int m_totalTarget = 0;
    float m_fillTarget = 0;
    bool m_firstStarEarned = false;
    float m_potionTarget = 0;
    bool m_counting = false;
    bool m_coinsPaid = false;  // this pass has paid its coins
    // Counts the passes through the screen: a potion move that ends after its pass is over does
    // not go on with that pass.
    int m_pass = 0;
    std::array<float, 3> m_progressStarsValues{};
    std::array<float, 3> m_starMoments{-1, -1, -1};
    std::vector<float> m_starsTargets{0.35f, 0.75f, 1.0f};
    std::function<void()> m_done;
    int m_levelVideoCoinsAmount = 0;
    int m_levelCoinsAmount = 0;
};

}  // namespace game
