#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"
#include "game/field/BeltView.h"
#include "game/field/BinView.h"
#include "game/field/ManagerView.h"
#include "game/flow/AnalyticsController.h"
#include "game/flow/ScoringController.h"
#include "game/items/GarbageItemView.h"
#include "game/items/TutorialController.h"
#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"
#include "game/model/Settings.h"

namespace game {

// Meant to run once: a second call would add a second set of listeners, and one bin hit could then
// be scored twice.
void GameManager::Connect(const GameContext& context) {
    constexpr const char* WHO = "GameManager";
    m_scoringController = GameContext::Require(context.scoringController, WHO, "ScoringController");
    m_model = GameContext::Require(context.modelManager, WHO, "ModelManager");
    m_field = GameContext::Require(context.managerView, WHO, "ManagerView");
    m_tutorial = GameContext::Require(context.tutorialController, WHO, "TutorialController");
    m_analytics = GameContext::Require(context.analyticsController, WHO, "AnalyticsController");
    m_sounds = GameContext::Require(context.soundsController, WHO, "SoundsController");

    // The listeners hold a Ref instead of a plain this, so an event raised after this component is
    // gone finds null and is ignored.
    engine::Ref<GameManager> self(this);
    m_field->OnItemHitBin.AddListener(
        [self](engine::GameObject* item, BinView* bin, std::optional<engine::Vec2> contactPoint) {
            if (GameManager* g = self.Get()) g->GarbageItemHitBin(item, bin, contactPoint);
        });
    m_field->OnCrateComplete.AddListener([self](BinView* bin) {
        if (GameManager* g = self.Get()) g->CrateComplete(bin);
    });
    m_field->OnLevelWanted.AddListener([self](int level) {
        if (GameManager* g = self.Get()) g->LoadLevel(level);
    });
    m_tutorial->OnItemWanted.AddListener([self](Belt& belt) {
        if (GameManager* g = self.Get()) g->GenerateItem(belt);
    });
    // The tutorial is over only when it hands over to level 1.
    m_tutorial->OnTutorialComplete.AddListener([self] {
        GameManager* g = self.Get();
        if (!g) return;
        g->m_analytics->LogTutorialComplete();
        // This runs Reset, and so EndTutorial, while the tutorial is still raising its own event.
        // EndTutorial must therefore not raise OnTutorialComplete, or the two would call each
        // other without end.
        g->LoadLevel(1);
    });
    m_scoringController->OnLotBagItemCollected.AddListener(
        [self](const std::string& name, int internalIndex, BinView* bin) {
            if (GameManager* g = self.Get()) g->LotBagItemCollected(name, internalIndex, bin);
        });
}

// Without a localize hook the key itself is returned, so callers always have text to show.
std::string GameManager::Localize(const std::string& key) const {
    return m_hooks.localize ? m_hooks.localize(key) : key;
}

ScoringController* GameManager::GetScoringController() const {
    return m_scoringController.Get();
}

void GameManager::LoadLevel(int levelIndex) {
    Reset();
    OnLevelChange.Invoke(levelIndex);
    m_currLevel = &m_model->Levels().at(static_cast<size_t>(levelIndex));
    RestoreLevelPace(levelIndex);
    ApplyRelaxedPace();
    m_currLevel->SetMaxScore(m_scoringController->GetMaxScoreLevel(*m_currLevel, levelIndex));
    engine::Log("Max Score:  " + std::to_string(m_currLevel->MaxScore()));
    m_currLevelIndex = levelIndex;
    m_field->BuildLevel(*m_currLevel);
    OnItemsLeftChange.Invoke(0, m_currLevel->NumItems());
    if (m_hooks.fadeGameHUD) m_hooks.fadeGameHUD(true);
    if (levelIndex == 1) {
        if (m_hooks.showInstructions)
            m_hooks.showInstructions(Localize("swipeToRecycle"), LEVEL_ONE_INSTRUCTIONS_TIME);
    } else if (levelIndex == 0) {
        m_tutorial->TutorialStarted(*m_currLevel);
    }
    m_analytics->LogLevelStarted(m_currLevelIndex);
    m_gameStatus = GameStatus::Playing;
}

void GameManager::Reset() {
    m_tutorial->EndTutorial();
    // Comets still flying go with the screen objects below: their boosts take their slots now.
    OnLevelReset.Invoke();
    // Only the references are dropped here. The item objects are children of the static holder and
    // are destroyed when BuildLevel empties it.
    m_currGarbageItemViews.clear();
    if (m_hooks.uiReset) m_hooks.uiReset();
    m_timeCounter = 0;
    m_itemsCreated = 0;
    OnScoreChange.Invoke(0);
    m_scoringController->Reset();
    m_gameStatus = GameStatus::Init;
}

void GameManager::Update() {
    // In level 0 items come from the tutorial's OnItemWanted, so the timed creation, the
    // end-of-level check and the development keys are all skipped.
    if (m_currLevelIndex == 0) return;
    // An item leaves the list when it is thrown, not when it lands, so the last one may still be
    // on its way when the delay starts.
    if (m_gameStatus == GameStatus::ItemsDone && m_currGarbageItemViews.empty()) {
        // The status changes before the call is scheduled, so later frames do not enter this
        // branch and LevelDone is scheduled once.
        m_gameStatus = GameStatus::AllItemsDone;
        engine::Log("All Items Done");
        Invoke(&GameManager::LevelDone, LEVEL_DONE_DELAY, "LevelDone");
    } else if (m_gameStatus == GameStatus::Playing && m_currLevel) {
        m_timeCounter += engine::Time::DeltaTime();
        if (m_timeCounter >= m_currLevel->ItemsCreateInterval()) {
            // One tick per frame at most: a long frame does not catch up on missed ticks.
            m_timeCounter -= m_currLevel->ItemsCreateInterval();
            std::vector<Belt>& belts = m_currLevel->Belts();
            for (size_t i = 0; i < belts.size(); ++i) {
                // Checked for each belt, because the items can run out in the middle of a tick.
                // With two belts and five items, the third tick creates the fifth item on the
                // first belt and reaches ItemsDone on the second.
                if (m_itemsCreated >= m_currLevel->NumItems() || m_gameStatus == GameStatus::ItemsDone) {
                    m_gameStatus = GameStatus::ItemsDone;
                    engine::Log("All Level Items Created");
                } else {
                    GenerateItem(belts[i]);
                    // Counts up even when GenerateItem skipped a bad entry; otherwise the same
                    // entry would be tried on every tick and the level could not end.
                    m_itemsCreated += 1;
                    OnItemsLeftChange.Invoke(m_itemsCreated, m_currLevel->NumItems());
                    // Compares exact counts, so it has to run after every single increment, not
                    // once per tick.
                    HandleSpeedIncrease();
                }
            }
        }
    }
#ifndef __EMSCRIPTEN__  // the browser page has no development keys
    ReadDevelopmentKeys();
#endif
}

void GameManager::ReadDevelopmentKeys() {
    // The keys are a developer's: a player who happens to press them changes nothing.
    if (!m_field->DebugMode()) return;
    using engine::Input;
    using engine::Key;
    if (Input::KeyReleased(Key::T) && m_hooks.playBoostEffectSlot0) m_hooks.playBoostEffectSlot0();
    if (Input::KeyReleased(Key::A)) BoostAllItems(BinTypes::Red, 1);
    if (Input::KeyReleased(Key::M)) m_field->MakeLevelSnaps();
    // The sample summary gets an empty callback, so closing it does not run LevelSummaryClosed or
    // change the level.
    if (Input::KeyReleased(Key::S)) {
        LevelScore sample;
        sample.SetRecycleScore(200000);
        sample.SetLotBagScore(170000);
        sample.SetSaveAllItemsScore(25000);
        sample.SetLongestComboScore(10000);
        sample.SetOrganicMatter(6.5f);
        sample.SetPerfectGameScore(117000);
        sample.SetTotalAndBaseScores(200000, 100000);
        if (m_hooks.showSummary) m_hooks.showSummary(sample, {});
    }
}

namespace {
// A level entry is a group code, optionally "_" and an index: "GRN_2", "RED", "LOT_Diamond" ...
// Lot-bag entries are resolved by their name in the catalogue lookup.
int EntryInternalIndex(const std::string& s) {
    // The length test guards the read of the fourth character. "GRN_2" gives 2, "RED" gives 0, and
    // "LOT_Diamond" also gives 0 because atoi finds no digits.
    if (s.size() < 4 || s[3] != '_') return 0;
    return std::atoi(s.c_str() + 4);
}
}  // namespace

// Creates the item for entry m_itemsCreated on the given belt. The counter is left alone: Update
// advances it after the call, while the tutorial's listener does not.
void GameManager::GenerateItem(Belt& belt) {
    ManagerView* mv = m_field.Get();
    const auto& entries = m_currLevel->Items();
    if (m_itemsCreated < 0 || static_cast<size_t>(m_itemsCreated) >= entries.size()) {
        engine::Log("No item entry " + std::to_string(m_itemsCreated));
        return;
    }
    const std::string& s = entries[static_cast<size_t>(m_itemsCreated)];
    const std::string code = s.substr(0, 3);
    const int internalIndex = EntryInternalIndex(s);
    const BinTypes binType = ModelManager::GroupToBinType(code);
    // The whole entry is passed along with the index, since a lot-bag item is found by its name
    // and not by a number.
    std::shared_ptr<GarbageItem> item = m_model->GetItemByGroup(binType, s, internalIndex);
    if (!item) {
        // An entry that names no catalogue item is skipped; the level goes on with the next one.
        engine::Log("No catalogue item for entry " + s);
        return;
    }
    // A lot-bag lookup writes the entry's index into the shared catalogue record; the item on
    // screen keeps a record of its own, so a later coin of the same kind cannot change which item
    // this one's boost sweeps.
    if (binType == BinTypes::LotBag) item = std::make_shared<GarbageItem>(*item);
    engine::GameObject* go = scene().Instantiate(mv->GarbageItemTemplate(), mv->StaticItemsHolder());
    go->SetName(item->Name() + "_" + std::to_string(m_itemsCreated));
    GarbageItemView* view = go->GetComponent<GarbageItemView>();
    engine::Ref<GameManager> self(this);
    view->OnOutOfBounds.AddListener([self](GarbageItemView* v) {
        if (GameManager* g = self.Get()) g->GarbageItemHitOutOfBounds(v);
    });
    view->OnThrown.AddListener([self](GarbageItemView* v) {
        if (GameManager* g = self.Get()) g->RemoveItemFromListAndFixIndication(v);
    });
    // Added at the end, which keeps the list in order of creation; the drag indication relies on
    // this to find the oldest item.
    m_currGarbageItemViews.emplace_back(view);
    ShowItemDragIndicationIfNeeded();
    auto& beltViews = mv->LevelBeltView();
    const auto beltIndex = static_cast<size_t>(belt.BeltViewIndex());
    if (beltIndex < beltViews.size() && beltViews[beltIndex]) beltViews[beltIndex]->TurnLampOnAndOff();
    view->Init(item, belt, belt.OverOtherBelt() ? 25 : 10);
}

// With 40 items the speed rises when the 20th and the 30th have been created.
void GameManager::HandleSpeedIncrease() {
    if (m_currLevelIndex < FIRST_SPEED_UP_LEVEL) return;
    const int numItems = m_currLevel->NumItems();
    if (m_itemsCreated == numItems / 2) IncreaseSpeed(0.1f, 0.1f);
    if (static_cast<float>(numItems) * 0.75f == static_cast<float>(m_itemsCreated)) IncreaseSpeed(0.1f, 0.1f);
}

// Speed-ups write into the level's own record; left there, every retry of a level would start
// faster than the last and a level played often enough creates an item every frame. So a level
// always starts at the pace it had when it was first loaded.
void GameManager::RestoreLevelPace(int levelIndex) {
    // try_emplace inserts only when the level has no entry yet, so the recorded pace is never
    // overwritten by a sped-up one.
    auto [it, first] = m_startPace.try_emplace(levelIndex);
    LevelPace& pace = it->second;
    if (first) {
        pace.itemsCreateInterval = m_currLevel->ItemsCreateInterval();
        for (const Belt& belt : m_currLevel->Belts()) pace.beltSpeeds.push_back(belt.BeltSpeed());
        return;
    }
    m_currLevel->SetItemsCreateInterval(pace.itemsCreateInterval);
    auto& belts = m_currLevel->Belts();
    // Stops at the shorter of the two lists, so a belt without a recorded speed keeps the one it
    // has.
    for (size_t i = 0; i < belts.size() && i < pace.beltSpeeds.size(); ++i)
        belts[i].SetBeltSpeed(pace.beltSpeeds[i]);
}

// The level's record holds its start pace now (RestoreLevelPace): the relaxed run slows that, and
// the speed-ups during the level then raise the slower pace by the same shares.
void GameManager::ApplyRelaxedPace() {
    m_relaxedRun = Settings::Current().RelaxedPace();
    if (!m_relaxedRun) return;
    m_currLevel->SetItemsCreateInterval(m_currLevel->ItemsCreateInterval() / Settings::RELAXED_PACE);
    for (Belt& belt : m_currLevel->Belts()) belt.SetBeltSpeed(belt.BeltSpeed() * Settings::RELAXED_PACE);
}

void GameManager::IncreaseSpeed(float createIntervalIncreasePercent, float beltSpeedIncreasePercent) {
    const float interval = m_currLevel->ItemsCreateInterval();
    m_currLevel->SetItemsCreateInterval(interval - interval * createIntervalIncreasePercent);
    // The speed grows in magnitude with its sign kept: belts that carry items towards negative
    // coordinates have negative speeds and must speed up too.
    for (Belt& belt : m_currLevel->Belts())
        belt.SetBeltSpeed(belt.BeltSpeed() * (1.0f + beltSpeedIncreasePercent));
    OnSpeedIncreased.Invoke();
    if (m_hooks.showInstructions)
        m_hooks.showInstructions(Localize("speedIncreased"), SPEED_INCREASED_INSTRUCTIONS_TIME);
}

void GameManager::GarbageItemHitBin(engine::GameObject* itemObject, BinView* binView,
                                    std::optional<engine::Vec2> contactPoint) {
    if (!itemObject || !binView) return;
    GarbageItemView* item = itemObject->GetComponent<GarbageItemView>();
    if (!item) return;
    if (item->GetItemStatus() == GarbageItemView::ItemStatus::Dragging) return;
    if (item->AutoSwipeToBinActive() && *item->AutoSwipeToBinActive() != binView->GetModel().BinType())
        return;

    if (m_tutorial->IsInTutorial()) {
        m_sounds->PlayScoreBin(1);
    } else {
        const bool wrongBin =
            item->GarbageItemModel() && item->GarbageItemModel()->BinType() != binView->GetModel().BinType();
        OnScoreChange.Invoke(m_scoringController->ScoreBin(binView, item));
        if (wrongBin) OnMistake.Invoke();
    }
    RemoveItemFromListAndFixIndication(item);
    item->ItemHitBin(binView, contactPoint);
    m_tutorial->ItemWentToBin();
}

void GameManager::GarbageItemHitOutOfBounds(GarbageItemView* item) {
    const bool lost = !m_tutorial->IsInTutorial();
    m_tutorial->ItemOutOfBounds();
    RemoveItemFromListAndFixIndication(item);
    m_scoringController->OutOfBounds();
    if (lost) OnMistake.Invoke();
}

// Reached from a throw, a bin hit and a miss, so the same item may come through twice. The second
// time it is not found and the indication is left as it is.
void GameManager::RemoveItemFromListAndFixIndication(GarbageItemView* item) {
    auto it = std::find_if(m_currGarbageItemViews.begin(), m_currGarbageItemViews.end(),
                           [item](const engine::Ref<GarbageItemView>& r) { return r.Get() == item; });
    if (it == m_currGarbageItemViews.end()) return;
    m_currGarbageItemViews.erase(it);
    ShowItemDragIndicationIfNeeded();
}

// Only the front of the list, the oldest item still tracked, gets the indication, so it passes on
// as items leave.
void GameManager::ShowItemDragIndicationIfNeeded() {
    if (!m_showDragIndication || m_currGarbageItemViews.empty()) return;
    if (GarbageItemView* first = m_currGarbageItemViews.front().Get())
        first->EnableDisableDragIndication(true);
}

void GameManager::CrateComplete(BinView* binView) {
    m_scoringController->ScoreCrateComplete(binView);
}

void GameManager::LevelDone() {
    if (m_hooks.fadeGameHUD) m_hooks.fadeGameHUD(false);
    LevelScore levelScore = m_scoringController->GetScore(*m_currLevel);
    const int maxScore = m_scoringController->GetMaxScoreLevel(*m_currLevel, m_currLevelIndex);
    const int total = levelScore.TotalScore();
    const int stars = ScoringController::NumStars(total, maxScore);
    User& user = m_model->User();
    if (stars == 0) {
        m_analytics->LogLevelFailed(m_currLevelIndex, total);
    } else {
        // Held within what a save may hold, so the save still loads.
        user.SetCurrPotion(
            std::min(user.CurrPotion() + levelScore.OrganicMatter() / 100.0f, User::MAX_POTION));
        m_analytics->LogLevelComplete(m_currLevelIndex, total);
    }
    // A relaxed run is not measured against the game's pace: the save keeps the best of the runs
    // at the level's own pace, so its stars keep their meaning, and the relaxed best is kept apart
    // in the settings (it opens the next level as a run at the level's pace does).
    const bool newBest =
        !m_relaxedRun && total > user.LevelScores().at(static_cast<size_t>(m_currLevelIndex));
    if (newBest) SaveLevelScore(total, stars);
    if (m_relaxedRun && m_currLevelIndex > 0) Settings::KeepRelaxedResult(m_currLevelIndex, total, stars);
    // The potion credited above is progress too: it is saved even without a new best score.
    if (stars > 0 && (!newBest || m_currLevelIndex == 0)) SavedGame::SaveGame(user);
    std::function<void()> done = [this, stars] { LevelSummaryClosed(stars > 0); };
    if (m_hooks.showSummary) m_hooks.showSummary(levelScore, done);
}

// Does not compare with the stored score: the caller must already know that the total is a new
// best.
void GameManager::SaveLevelScore(int totalScore, int numStars) {
    if (m_currLevelIndex == 0) return;
    User& user = m_model->User();
    user.LevelScores().at(static_cast<size_t>(m_currLevelIndex)) = totalScore;
    user.LevelStars().at(static_cast<size_t>(m_currLevelIndex)) = numStars;
    SavedGame::SaveGame(user);
}

void GameManager::LevelSummaryClosed(bool levelComplete) {
    m_gameStatus = GameStatus::Init;
    if (levelComplete) {
        const int last = static_cast<int>(m_model->Levels().size()) - 1;
        // After the last level play returns to level 1, because level 0 is the tutorial. With ten
        // levels, 8 leads to 9 and 9 to 1; a failed level keeps its index and is replayed.
        m_currLevelIndex = m_currLevelIndex >= last ? 1 : m_currLevelIndex + 1;
    }
    LoadLevel(m_currLevelIndex);
}

// Returns a separate list, so a caller may loop over it while items drop out of the tracked one.
// Views that are gone or have no model yet are left out.
std::vector<GarbageItemView*> GameManager::GetBeltItems(BinTypes binType) const {
    std::vector<GarbageItemView*> out;
    for (const auto& ref : m_currGarbageItemViews)
        if (GarbageItemView* v = ref.Get())
            if (v->GarbageItemModel() && v->GarbageItemModel()->BinType() == binType) out.push_back(v);
    return out;
}

void GameManager::UseBoost(const Boost& boost, int slot) {
    using BoostTypes = Boost::BoostTypes;
    const int i = boost.BoostItemInternalIndex();
    switch (boost.BoostType()) {
        case BoostTypes::Red:
        case BoostTypes::BreakMachine:
            BoostAllItems(BinTypes::Red, i);
            break;
        case BoostTypes::Green:
            BoostAllItems(BinTypes::Green, i);
            break;
        case BoostTypes::Orange:
            BoostAllItems(BinTypes::Orange, i);
            break;
        case BoostTypes::Yellow:
            BoostAllItems(BinTypes::Yellow, i);
            break;
        case BoostTypes::Purple:
            BoostAllItems(BinTypes::Purple, i);
            break;
        case BoostTypes::WildCard:
            // The same index is used for each type listed, so an index of 2 sweeps item 2 of every
            // one of them.
            for (BinTypes t :
                 {BinTypes::Red, BinTypes::Green, BinTypes::Yellow, BinTypes::Orange, BinTypes::LotBag})
                BoostAllItems(t, i);
            break;
    }
    // The slot is emptied and saved even if the sweep found nothing to move. A slot number outside
    // the range runs the boost without touching the user's record.
    if (slot >= 0 && slot < User::NUM_POWER_UP_SLOTS) {
        User& user = m_model->User();
        user.Powerups()[static_cast<size_t>(slot)] = -1;
        user.PowerupsIndex()[static_cast<size_t>(slot)] = -1;
        SavedGame::SaveGame(user);
    }
}

void GameManager::BoostAllItems(BinTypes binType, int internalIndex) {
    if (!m_currLevel) return;
    const auto& bins = m_currLevel->Bins();
    auto bin =
        std::find_if(bins.begin(), bins.end(), [binType](const Bin& b) { return b.BinType() == binType; });
    // A level need not have a bin of every type; without a matching one the items stay on their
    // belts.
    if (bin == bins.end()) return;
    for (GarbageItemView* item : GetBeltItems(binType))
        if (item->GarbageItemModel()->InternalIndex() == internalIndex) item->AutoSwipeMeToBin(*bin);
}

void GameManager::LotBagItemCollected(const std::string& itemName, int internalIndex, BinView* binView) {
    std::optional<Boost> boost = m_model->LotBagItemCollected(itemName, internalIndex);
    // The model does not return a boost for every collected item, and listeners hear only of those
    // that yield one.
    if (boost) OnBoostCollected.Invoke(*boost, binView);
}

// Unlike GetBeltItems this keeps an entry for each tracked reference, so the result can contain
// null and callers must check.
std::vector<GarbageItemView*> GameManager::CurrGarbageItemViews() const {
    std::vector<GarbageItemView*> out;
    out.reserve(m_currGarbageItemViews.size());
    for (const auto& r : m_currGarbageItemViews) out.push_back(r.Get());
    return out;
}

}  // namespace game
