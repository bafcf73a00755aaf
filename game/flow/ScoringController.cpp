/*
 * Turns bin hits, lost items and filled crates into a running score, and that score into the
 * level's result and star count. ScoreBin updates the two multipliers first, then raises popups
 * and sounds that read them, and adds the points last. Separate recycle and lot-bag sums are kept
 * beside the running score for the rows of GetScore. Reset must come before a level's first hit,
 * and Connect before any scoring, because hits play sounds through m_sounds. GetMaxScoreLevel
 * estimates an ideal run without touching the counters.
 */
#include "game/flow/ScoringController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/core/GarbageItem.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/ScoreView.h"
#include "game/items/GarbageItemView.h"
#include "game/model/ModelManager.h"

namespace game {

namespace {
// The entries that score their special value in the estimate; any other entry counts the base score.
constexpr const char* SPECIAL_ENTRIES[] = {"Diamond",    "SilverBar", "Pearls",     "RedCoin",
                                           "OrangeCoin", "GreenCoin", "YellowCoin", "PurpleCoin"};

// Saturates instead of wrapping: callers compute in 64 bits, and a result beyond the int range
// stays at its limit.
int ToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Whole numbers from single-precision values: nearest, an exact half to the even neighbour.
int R(float v) {
    return engine::Mathf::RoundToInt(v);
}
}  // namespace

void ScoringController::Awake() {
    GameContext::Of(scene()).scoringController = this;
}

void ScoringController::Connect(const GameContext& context) {
    m_model = GameContext::Require(context.modelManager, "ScoringController", "ModelManager");
    m_sounds = GameContext::Require(context.soundsController, "ScoringController", "SoundsController");
}

// The multipliers start at 0 so that the first correct hit counts as X1. m_levelMaxMulti starts at
// 1 because GetScore uses it less one, which makes the combo share zero when no run was built.
void ScoringController::Reset() {
    m_lastScoredBin.reset();
    m_currSameBinMulti = 0;
    m_currGeneralMulti = 0;
    m_currGameScore = 0;
    m_perfectGame = true;
    m_orgamicMatter = 0;
    m_levelMaxMulti = 1;
    m_numOutOfBoundsItems = 0;
    m_lotBagScore = 0;
    m_recycleScore = 0;
}

int ScoringController::ScoreBin(BinTypes binType, const GarbageItem& item, BinView* binView) {
    int points = 0;
    std::string text;
    if (binType == item.BinType()) {
        m_currGeneralMulti += 1;
        // Counts repeats, not hits: the first hit into a bin type gives 0, the third in a row 2.
        // An empty m_lastScoredBin equals no type, so a run then starts afresh.
        m_currSameBinMulti = m_lastScoredBin == binType ? m_currSameBinMulti + 1 : 0;
        UpdateOrganicMatter(binType);
        int base = BASE_ITEM_SCORE;
        if (binType == BinTypes::LotBag) {
            base = item.SpecialValue();
            // Raised before this hit's points are added, so the running score still lacks them
            // here, while the multipliers are already updated.
            OnLotBagItemCollected.Invoke(item.Name(), item.InternalIndex(), binView);
        }
        points = ToInt(static_cast<int64_t>(base) * m_currGeneralMulti);
        text = HitText(points, m_currGeneralMulti);
        m_lastScoredBin = binType;
    } else {
        m_currSameBinMulti = 0;
        m_currGeneralMulti = 0;
        m_perfectGame = false;
        points = -BASE_ITEM_SCORE;
        text = std::to_string(points);
        m_lastScoredBin.reset();
    }

    m_levelMaxMulti = std::max(m_levelMaxMulti, m_currGeneralMulti);
    // Comes before the same-bin factor, so the hit popup shows the plain points and the bonus
    // popup the multiplied ones.
    GenerateScoreItem(text, binView, points > 0);

    // The third, fifth and seventh correct hit in a row into one bin are doubled, tripled, quadrupled.
    int factor = 0;
    // Three hits in a row into the green bin after Reset give 1000, 2000 and 3000 * 2 = 6000,
    // together 9000. From the eighth hit of a run on, only the general multiplier applies. A wrong
    // hit has set the count to 0 and gets no factor.
    switch (m_currSameBinMulti) {
        case 2:
            factor = 2;
            break;
        case 4:
            factor = 3;
            break;
        case 6:
            factor = 4;
            break;
        default:
            break;
    }
    if (factor > 0) {
        points = ToInt(static_cast<int64_t>(points) * factor);
        GenerateSameBinScoreItem(points, binView, factor);
    }

    m_currGameScore = ToInt(static_cast<int64_t>(m_currGameScore) + points);
    // The bin that was hit decides the sum, not the item's own type, so a wrong throw is charged
    // to that bin's side.
    if (binType == BinTypes::LotBag)
        m_lotBagScore = ToInt(static_cast<int64_t>(m_lotBagScore) + points);
    else
        m_recycleScore = ToInt(static_cast<int64_t>(m_recycleScore) + points);
    // Only the running score is floored here. A wrong hit at score 0 leaves it at 0 but puts one
    // of the two sums at -1000; GetScore floors those later.
    m_currGameScore = std::max(0, m_currGameScore);
    return m_currGameScore;
}

// Takes no points away. m_perfectGame is left alone because GetScore also tests the lost-item
// count before granting the perfect-game share.
void ScoringController::OutOfBounds() {
    m_currSameBinMulti = 0;
    m_currGeneralMulti = 0;
    m_numOutOfBoundsItems += 1;
}

// The bonus goes into the running score alone, not into the recycle or lot-bag sums, so it reaches
// the result through the shares GetScore takes of the running score.
void ScoringController::ScoreCrateComplete(BinView* binView) {
    m_currGameScore = ToInt(static_cast<int64_t>(m_currGameScore) + CRATE_COMPLETE);
    GenerateCrateCompleteScoreItem(CRATE_COMPLETE, binView);
}

void ScoringController::UpdateOrganicMatter(BinTypes binType) {
    switch (binType) {
        case BinTypes::Red:
        case BinTypes::Green:
        case BinTypes::Orange:
        case BinTypes::Yellow:
        case BinTypes::Purple:
            m_orgamicMatter += 0.25f * ORGANIC_MATTER_FACTOR;
            break;
        case BinTypes::LotBag:
            break;
    }
}

LevelScore ScoringController::GetScore(const Level& level) const {
    LevelScore score;
    score.SetRecycleScore(m_recycleScore);
    score.SetLotBagScore(m_lotBagScore);
    score.SetSaveAllItemsScore(
        m_numOutOfBoundsItems == 0 ? R(static_cast<float>(m_currGameScore) * SAVE_ALL_ITEMS) : 0);
    // A running score of 20000 with a longest multiplier of 5 gives 4 * 20000 / 10 = 8000. The
    // product is formed in 64 bits because it can exceed an int.
    const int64_t comboProduct = static_cast<int64_t>(m_levelMaxMulti - 1) * m_currGameScore;
    score.SetLongestComboScore(R(static_cast<float>(comboProduct) / 10.0f));
    score.SetOrganicMatter(m_orgamicMatter);
    score.SetPerfectGameScore(m_perfectGame && m_numOutOfBoundsItems == 0
                                  ? R(static_cast<float>(m_currGameScore) * PERFECT_GAME)
                                  : 0);
    // Must follow the setters above, since the total is formed from their rows.
    score.SetTotalAndBaseScores(ToInt(static_cast<int64_t>(level.NumItems()) * BASE_ITEM_SCORE),
                                level.MaxScore());
    // Clamped only now: the total was formed from the rows as they were.
    score.SetRecycleScore(std::max(0, score.RecycleScore()));
    score.SetLotBagScore(std::max(0, score.LotBagScore()));
    score.SetLongestComboScore(std::max(0, score.LongestComboScore()));
    score.SetTotalScore(std::max(0, score.TotalScore()));
    return score;
}

std::string ScoringController::HitText(int points, int generalMulti) {
    std::string line = "<size=" + std::to_string(BASE_SCORE_FONT_SIZE) + ">+" + std::to_string(points);
    if (generalMulti < 2) return line;
    // Grows by 6 per multiplier step up to 100: X2 is drawn at 72, X6 at 96, X7 and above at 100.
    const int size = std::min(100, BASE_SCORE_FONT_SIZE + 6 * generalMulti);
    return "<size=" + std::to_string(size) + ">X" + std::to_string(generalMulti) + "\n" + line;
}

std::string ScoringController::SameBinText(int sameBinMulti, int factor, int points) {
    return "<size=45>" + std::to_string(sameBinMulti) + " IN A ROW\n<size=55>X" + std::to_string(factor) +
           "\n<size=65>+" + std::to_string(points);
}

std::string ScoringController::CrateCompleteText(int points) {
    // The words in the language in use (two lines, as "CRATE" over "COMPLETE"), the points below.
    return "<color=#FFFFFFFF>" + engine::Localization::Get("crateComplete") + "\n</color>+" +
           std::to_string(points);
}

int ScoringController::NumStars(int total, int maxScore) {
    const float max = static_cast<float>(maxScore);
    const float t = static_cast<float>(total);
    // Tested from the highest down. For a maximum of 10000 the limits are 15000, 11250 and 5250,
    // and a total of exactly 15000 still gets two stars.
    if (max * STAR3 * SCORE_FACTOR < t) return 3;
    if (max * STAR2 * SCORE_FACTOR < t) return 2;
    if (max * STAR1 * SCORE_FACTOR < t) return 1;
    return 0;
}

int ScoringController::GetMaxScoreLevel(const Level& level, int maxCombo) const {
    return GetMaxScoreLevel(level, maxCombo, m_model->LotBagItemsSpecialScore());
}

int ScoringController::GetMaxScoreLevel(const Level& level, int maxCombo,
                                        const std::map<std::string, int>& specialScores) {
    int64_t a = 0;
    int b = 0;
    for (const std::string& s : level.Items()) {
        // b holds the last multiplier and goes back to 1 after the cap, so the next one is 2. Five
        // ordinary items with maxCombo 3 run 1, 2, 3, 2, 3 and sum to 11000.
        const int f = std::min(b + 1, maxCombo);
        int v = BASE_ITEM_SCORE;
        if (std::find(std::begin(SPECIAL_ENTRIES), std::end(SPECIAL_ENTRIES), s) !=
            std::end(SPECIAL_ENTRIES)) {
            auto it = specialScores.find(s);
            // A special entry without a known score adds nothing but still advances the
            // multiplier.
            v = it != specialScores.end() ? it->second : 0;
        }
        a += static_cast<int64_t>(v) * f;
        b = f == maxCombo ? 1 : f;
    }
    int total = ToInt(a);
    // Each share is taken from the total so far, whereas GetScore takes its shares from the
    // running score. Continuing with 11000 and maxCombo 3: 12650 after this line, 16445 after the
    // combo share, and 17032 at the end.
    total += R(static_cast<float>(total) * SAVE_ALL_ITEMS);
    const int64_t product = static_cast<int64_t>(total) * maxCombo;
    total += R(static_cast<float>(product) / 10.0f);
    // Kept at 1 or more, as a maxCombo of 10 would otherwise divide by zero and a larger one turn
    // the share negative.
    const float divisor = static_cast<float>(std::max(10 - maxCombo, 1));
    return total + R(static_cast<float>(total) * PERFECT_GAME / divisor);
}

// Both views and the item's model are dereferenced unchecked, so none may be null here.
int ScoringController::ScoreBin(BinView* binView, GarbageItemView* garbageItemView) {
    return ScoreBin(binView->GetModel().BinType(), *garbageItemView->GarbageItemModel(), binView);
}

engine::GameObject* ScoringController::CreatePopup(BinView* binView) {
    engine::GameObject* holder = m_popupHolder.Get();
    if (!holder || !m_scoreTextTemplate) return nullptr;
    engine::GameObject* popup = scene().Instantiate(m_scoreTextTemplate, holder);
    const engine::Vec2 cp = binView ? binView->CanvasPosition() : engine::Vec2{};
    // Set before the caller runs an Init method, which takes this place as the start. Without a
    // bin the popup starts at the holder's origin.
    popup->transform().SetLocalPosition({cp.x, cp.y});
    popup->transform().SetLocalScale(1.0f);
    return popup;
}

void ScoringController::GenerateScoreItem(const std::string& text, BinView* binView, bool success) {
    if (success)
        m_sounds->PlayScoreBin(m_currGeneralMulti);
    else
        m_sounds->PlayClip(m_sounds->GetClips().mistake, 1.0f, 1.0f);
    // The previous popup goes first, so the new one need not be stacked above it: PlaceApart skips
    // destroyed popups.
    if (engine::GameObject* previous = m_score.Get()) scene().Destroy(previous);
    m_score.Reset();
    engine::GameObject* popup = CreatePopup(binView);
    if (popup) {
        m_score = popup;
        if (ScoreView* view = popup->GetComponent<ScoreView>()) view->InitScoreItem(text, !success);
    }
    // Needs a multiplier of 2 or more, so a wrong hit never gets praise. The number is drawn
    // before the callback is checked, so the random sequence is the same with or without one.
    if (m_currGeneralMulti > 1 && engine::Random::Effects().Value() > POSITIVE_FEEDBACK_ODDS &&
        m_positiveFeedback)
        m_positiveFeedback();
}

void ScoringController::GenerateSameBinScoreItem(int itemscore, BinView* binView, int multi) {
    const std::string text = SameBinText(m_currSameBinMulti, multi, itemscore);
    engine::GameObject* popup = CreatePopup(binView);
    if (!popup) return;
    // Replaces the hit popup as the remembered one: the next hit removes this bonus popup, while
    // the hit popup runs out its own time.
    m_score = popup;
    if (ScoreView* view = popup->GetComponent<ScoreView>()) view->InitSameBinItem(text);
}

void ScoringController::GenerateCrateCompleteScoreItem(int itemscore, BinView* binView) {
    engine::GameObject* popup = CreatePopup(binView);
    if (!popup) return;
    // The crate popup is not stored in m_score, so a following hit does not remove it. Without a
    // bin it takes the lot bag's colour.
    const BinTypes type = binView ? binView->GetModel().BinType() : BinTypes::LotBag;
    if (ScoreView* view = popup->GetComponent<ScoreView>())
        view->InitCrateComplete(CrateCompleteText(itemscore), ManagerView::GetBinSplashSprayColor(type));
}

}  // namespace game
