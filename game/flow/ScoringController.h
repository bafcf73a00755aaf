#pragma once
// Scoring rules of the level being played: points for every bin hit (with the general multiplier
// of consecutive correct hits and the same-bin bonus of a run into one bin), lost items, crate
// bonuses, organic matter, the level's result record and the level's maximum-score estimate. It also
// raises the score popups over the bins, and tells the game flow of every coin caught in the lot
// bag (OnLotBagItemCollected).
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIEvent.h"
#include "game/core/Level.h"
#include "game/core/LevelScore.h"
#include "game/core/ModelManagerTypes.h"

namespace engine {
class GameObject;
}

namespace game {

struct GameContext;
class BinView;
class GarbageItemView;
class GarbageItem;
class ModelManager;
class SoundsController;

class ScoringController : public engine::Component {
  public:
    using BinTypes = ModelManagerTypes::BinTypes;

    static constexpr int BASE_ITEM_SCORE = 1000;
    static constexpr int CRATE_COMPLETE = 3000;
    static constexpr float SAVE_ALL_ITEMS = 0.15f;
    static constexpr float PERFECT_GAME = 0.25f;
    static constexpr float ORGANIC_MATTER_FACTOR = 1.0f;
    static constexpr float STAR1 = 0.35f;
    static constexpr float STAR2 = 0.75f;
    static constexpr float STAR3 = 1.0f;
    static constexpr float SCORE_FACTOR = 1.5f;
    static constexpr int BASE_SCORE_FONT_SIZE = 60;
    static constexpr float POSITIVE_FEEDBACK_ODDS = 0.78f;

    // Enters the scene's context (the game flow holds it: it has no Instance of its own).
    void Awake() override;
    // Takes the data model (the special scores) and the sounds from the scene's context.
    void Connect(const GameContext& context);

    // Clears the level's counters (the remembered popup is kept).
    void Reset();
    // Scores one accepted bin hit and returns the running score after it.
    int ScoreBin(BinView* binView, GarbageItemView* garbageItemView);
    // The same rules with the bin type and the catalogue item given directly; the popups go over
    // `binView` when there is one.
    int ScoreBin(BinTypes binType, const GarbageItem& item, BinView* binView = nullptr);
    // An item left the play field: the runs are broken and the level loses its no-loss bonuses.
    void OutOfBounds();
    // A crate of `binView` filled: the crate bonus goes into the running score.
    void ScoreCrateComplete(BinView* binView);
    void UpdateOrganicMatter(BinTypes binType);
    // The level's result from the counters; changes nothing.
    LevelScore GetScore(const Level& level) const;

    // Popups (hit, same-bin bonus, crate) over the bin.
    void GenerateScoreItem(const std::string& text, BinView* binView, bool success);
    void GenerateSameBinScoreItem(int itemscore, BinView* binView, int multi);
    void GenerateCrateCompleteScoreItem(int itemscore, BinView* binView);

    // The texts of the popups.
    static std::string HitText(int points, int generalMulti);
    static std::string SameBinText(int sameBinMulti, int factor, int points);
    static std::string CrateCompleteText(int points);

    // Stars of a total against a maximum score: strict comparisons in single precision.
    static int NumStars(int total, int maxScore);

    // The score of an ideal run of the level's item list with the general multiplier capped at
    // `maxCombo` (the game passes the level's index): multipliers run 1, 2, ..., maxCombo, then
    // 2, ..., maxCombo again; then the save-all-items, longest-combo and perfect-game shares.
    // Special scores come from the data model.
    int GetMaxScoreLevel(const Level& level, int maxCombo) const;
    static int GetMaxScoreLevel(const Level& level, int maxCombo,
                                const std::map<std::string, int>& specialScores);

    // Where popups are made: the holder of short-lived screen objects (its origin is the canvas
    // centre) and the score text template. Without a holder no popup is shown.
    void SetPopupHolder(engine::GameObject* holder) { m_popupHolder = holder; }
    void SetScoreTextTemplate(engine::Template t) { m_scoreTextTemplate = std::move(t); }
    // Called after about one multiplied hit in five (the praise message of the screens).
    void SetPositiveFeedback(std::function<void()> fn) { m_positiveFeedback = std::move(fn); }

    // A correct hit into the lot bag: the item's name and catalogue index, and the bag.
    engine::UIEvent<const std::string&, int, BinView*> OnLotBagItemCollected;

    // Counters, for the screens and for tests.
    int CurrGameScore() const { return m_currGameScore; }
    int CurrGeneralMulti() const { return m_currGeneralMulti; }
    int CurrSameBinMulti() const { return m_currSameBinMulti; }
    std::optional<BinTypes> LastScoredBin() const { return m_lastScoredBin; }
    bool PerfectGame() const { return m_perfectGame; }
    float OrgamicMatter() const { return m_orgamicMatter; }
    int LevelMaxMulti() const { return m_levelMaxMulti; }
    int NumOutOfBoundsItems() const { return m_numOutOfBoundsItems; }
    int LotBagScore() const { return m_lotBagScore; }
    int RecycleScore() const { return m_recycleScore; }
    // The popup remembered for replacement (the last hit or same-bin popup).
    engine::GameObject* Score() const { return m_score.Get(); }

  private:
    engine::GameObject* CreatePopup(BinView* binView);

    std::optional<BinTypes> m_lastScoredBin;
    int m_currSameBinMulti = 1;
    int m_currGeneralMulti = 1;
    int m_currGameScore = 0;
    bool m_perfectGame = false;
    float m_orgamicMatter = 0;
    int m_levelMaxMulti = 1;
    int m_numOutOfBoundsItems = 0;
    int m_lotBagScore = 0;
    int m_recycleScore = 0;
    engine::Ref<engine::GameObject> m_score;

    engine::Ref<ModelManager> m_model;
    engine::Ref<SoundsController> m_sounds;
    engine::Ref<engine::GameObject> m_popupHolder;
    engine::Template m_scoreTextTemplate;
    std::function<void()> m_positiveFeedback;
};

}  // namespace game
