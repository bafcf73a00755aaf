#include "game/model/SaveKeeper.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

#include "game/model/ModelManager.h"
#include "game/model/SavedGame.h"

namespace game {

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SaveKeeper::SaveKeeper(std::function<double()> clock) : m_clock(clock ? std::move(clock) : SteadySeconds) {
    m_last = m_clock();
}

void SaveKeeper::BeforeStep() {
    const double now = m_clock();
    if (now - m_last < INTERVAL_SECONDS) return;
    m_last = now;
    Ask();
}

void SaveKeeper::Finish() {
    Ask();
    // Progress that only this game holds, in a folder another game is about to leave (closed a
    // moment after this one, as a script or a desktop may): a short wait for it, then the save.
    ModelManager* model = ModelManager::Instance();
    if (!model || SavedGame::CurrentTrouble() != SavedGame::Trouble::OtherGame ||
        !SavedGame::Unsaved(model->User()))
        return;
    engine::Logf("Waiting up to {:g} s for the other game to leave the data folder", FINISH_WAIT_SECONDS);
    const double start = m_clock();
    while (SavedGame::CurrentTrouble() == SavedGame::Trouble::OtherGame &&
           m_clock() - start < FINISH_WAIT_SECONDS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Ask();
    }
    if (SavedGame::CurrentTrouble() == SavedGame::Trouble::OtherGame)
        engine::Log("The other game still holds the data folder: this game's progress was not saved");
}

void SaveKeeper::Ask() {
    ModelManager* model = ModelManager::Instance();
    if (!model) return;
    User record = model->User();
    if (SavedGame::TryAgain(record)) model->User() = record;
}

}  // namespace game
