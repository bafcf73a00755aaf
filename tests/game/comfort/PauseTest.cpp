// Pause through the real scene: the app going to the background (or the HUD's pause button) stops
// the game time of a level in play, its sounds and everything that runs on game time, saves the
// player's record, and shows the pause panel; the level comes back paused and goes on where it
// stopped when resumed. The menu and the summary do not pause.
#include <filesystem>

#include "ComfortFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tweens.h"
#include "game/audio/SoundsController.h"
#include "game/core/LevelScore.h"
#include "game/flow/ScoringController.h"
#include "game/ui/BalanceCoinTextbox.h"
#include "game/ui/LevelSummaryView.h"

using namespace game;

namespace {

class PauseTest : public ComfortFixture {
  protected:
    // What moves with game time in a running level.
    struct Snapshot {
        double gameTime;
        float timeCounter;
        int itemsCreated;
        std::vector<Vec2> items;
        float tweenValue;
        int routineTicks;
    };
    Snapshot Take() {
        Snapshot s{engine::Time::GameTime(),
                   Game().TimeCounter(),
                   Game().ItemsCreated(),
                   {},
                   m_tweenValue,
                   m_routineTicks};
        for (GarbageItemView* item : Items()) s.items.push_back(Pos(item));
        return s;
    }
    static void ExpectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.gameTime, b.gameTime);
        EXPECT_EQ(a.timeCounter, b.timeCounter);
        EXPECT_EQ(a.itemsCreated, b.itemsCreated);
        ASSERT_EQ(a.items.size(), b.items.size());
        for (size_t i = 0; i < a.items.size(); ++i) {
            EXPECT_EQ(a.items[i].x, b.items[i].x);
            EXPECT_EQ(a.items[i].y, b.items[i].y);
        }
        EXPECT_EQ(a.tweenValue, b.tweenValue);
        EXPECT_EQ(a.routineTicks, b.routineTicks);
    }
    // A tween and a routine of the test's own, on a play-field object.
    void StartWatchers() {
        engine::GameObject* go = m_scene->Create("Watcher");
        m_watcher = go->AddComponent<WatcherComponent>();
        m_watcher->ticks = &m_routineTicks;
        m_watcher->StartRoutine(m_watcher->Tick());
        engine::Tweens::Value(*go, 0.0f, 100.0f, 20.0f).OnUpdate([this](float v) { m_tweenValue = v; });
    }

    struct WatcherComponent : engine::Component {
        int* ticks = nullptr;
        engine::Routine Tick() {
            for (;;) {
                co_await engine::WaitSeconds{0.1f};
                ++*ticks;
            }
        }
    };
    WatcherComponent* m_watcher = nullptr;
    float m_tweenValue = 0;
    int m_routineTicks = 0;
};

TEST_F(PauseTest, BackgroundFreezesTheLevelSavesAndComesBackPausedUntilResumed) {
    Start();
    PlayLevel(3);
    StartWatchers();
    Seconds(4);
    ASSERT_GE(Items().size(), 1u);
    // A sound that is playing when the app leaves.
    SoundsController* sounds = SoundsController::Instance();
    ASSERT_NE(sounds, nullptr);
    SoundsController::Channel* ch = sounds->PlayClip(sounds->GetClips().showResults, 1, 1);
    ASSERT_NE(ch, nullptr);
    ASSERT_TRUE(ch->IsPlaying());
    Player().SetCurrCoins(4321);  // progress not yet saved by anything else

    const Snapshot before = Take();
    m_scene->SendAppEvent(engine::AppEvent::WillEnterBackground);
    EXPECT_TRUE(Pause().IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(ch->IsPlaying());
    EXPECT_FALSE(sounds->CollectItemsSource().IsPlaying());
    // The record went to the save file at once.
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 4321);

    Seconds(3);
    ExpectSame(before, Take());
    m_scene->SendAppEvent(engine::AppEvent::DidEnterForeground);
    Seconds(2);
    EXPECT_TRUE(Pause().IsPaused());
    EXPECT_TRUE(Visible(PausePanelObject()));
    ExpectSame(before, Take());
    // Presses on the field do nothing while the panel covers it.
    Stroke(Pos(Items().front()), {0, 0}, 5);
    ExpectSame(before, Take());

    Tap(Find(ScreenTemplates::RESUME_BUTTON));
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(Visible(PausePanelObject()));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Seconds(1);
    const Snapshot after = Take();
    EXPECT_NEAR(after.gameTime - before.gameTime, 1.0, 1e-3);
    EXPECT_GT(after.tweenValue, before.tweenValue);
    EXPECT_GT(after.routineTicks, before.routineTicks);
    EXPECT_NE(after.items.front().y, before.items.front().y);
}

TEST_F(PauseTest, ThePauseButtonIsATouchTargetAndThePanelLeadsBackToTheMenu) {
    Start();
    PlayLevel(2);
    Seconds(4);
    ASSERT_FALSE(Items().empty());
    engine::GameObject* button = Find(ScreenTemplates::PAUSE_BUTTON);
    ASSERT_NE(button, nullptr);
    const Vec2 size = engine::RectOf(button)->Size();
    EXPECT_GE(size.x, 130.0f);
    EXPECT_GE(size.y, 130.0f);
    Tap(button);
    ASSERT_TRUE(Pause().IsPaused());
    const Vec2 first = Pos(Items().front());
    Seconds(1);
    EXPECT_EQ(Pos(Items().front()).y, first.y);

    Tap(Find(ScreenTemplates::PAUSE_MENU_BUTTON));
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Visible(Find(ScreenTemplates::MENU)));
    EXPECT_FALSE(Visible(PausePanelObject()));
    EXPECT_TRUE(Items().empty());
}

TEST_F(PauseTest, MenuAndSummaryDoNotPauseButStillSave) {
    Start();
    // The splash and then the menu are up: no level is in play.
    m_scene->SendAppEvent(engine::AppEvent::WillEnterBackground);
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(std::filesystem::exists(SavedGame::SavePath()));

    PlayLevel(1);
    Seconds(1);
    LevelScore score;
    score.SetRecycleScore(9000);
    score.SetTotalAndBaseScores(6000, 10000);
    UIController::Instance()->GetScreens().levelSummary->Init(score, {});
    Seconds(0.5f);
    m_scene->SendAppEvent(engine::AppEvent::WillEnterBackground);
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(Visible(PausePanelObject()));
    const int counted = UIController::Instance()->GetScreens().levelSummary->GetParts().totalScore->Amount();
    Seconds(0.5f);
    EXPECT_GT(UIController::Instance()->GetScreens().levelSummary->GetParts().totalScore->Amount(), counted);
}

TEST_F(PauseTest, QuitSavesTheRecordOnceStartUpHasReadIt) {
    Start();
    Player().SetCurrCoins(77);
    m_scene->SendAppEvent(engine::AppEvent::Quit);
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 77);
}

TEST_F(PauseTest, LeavingBeforeStartUpHasReadTheSaveKeepsIt) {
    SavedGame::SetDataFolder(m_data.Path());
    User saved;
    saved.SetCurrCoins(999);
    ASSERT_TRUE(SavedGame::SaveGame(saved));
    m_renderer = engine::Renderer::CreateHeadless(1080, 1920);
    m_scene = std::make_unique<engine::Scene>();
    m_scene->GetSystem<engine::RenderSystem>().SetRenderer(m_renderer.get());
    m_scene->SetScreenSize(Vec2{1080, 1920});
    m_parts = BuildGameScene(*m_scene, GameSceneOptions{});
    // No frame has run: the data model has not read the save yet.
    m_scene->SendAppEvent(engine::AppEvent::WillEnterBackground);
    m_scene->SendAppEvent(engine::AppEvent::Quit);
    EXPECT_EQ(SavedGame::LoadGame().CurrCoins(), 999);
    Step(20);
    EXPECT_EQ(Player().CurrCoins(), 999);
}

TEST_F(PauseTest, TheSoundButtonOfThePanelSilencesEveryChannelAndIsRemembered) {
    Start();
    PlayLevel(2);
    Seconds(1);
    Tap(Find(ScreenTemplates::PAUSE_BUTTON));
    ASSERT_TRUE(Pause().IsPaused());
    EXPECT_EQ(engine::Audio::ListenerVolume(), 1.0f);
    Tap(Find(ScreenTemplates::PAUSE_SOUND_BUTTON));
    EXPECT_EQ(engine::Audio::ListenerVolume(), 0.0f);
    EXPECT_FALSE(Settings::Current().SoundOn());
    EXPECT_NE(ReadFile(Settings::SettingsPath()).find("\"sound\": false"), std::string::npos);
    std::filesystem::path shot = Shot("pause_panel");
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    Tap(Find(ScreenTemplates::PAUSE_SOUND_BUTTON));
    EXPECT_EQ(engine::Audio::ListenerVolume(), 1.0f);
    EXPECT_TRUE(Settings::Current().SoundOn());
}

}  // namespace

// "Restart level" starts the level in play again from its first item, unpaused; a level whose last
// item was just handled starts again too, and its summary does not open behind the new start.
TEST_F(PauseTest, RestartLevelStartsTheLevelAgainFromItsFirstItem) {
    Start();
    PlayLevel(2);
    Seconds(4);
    ASSERT_FALSE(Items().empty());
    ASSERT_GT(Game().ItemsCreated(), 0);
    Tap(Find(ScreenTemplates::PAUSE_BUTTON));
    ASSERT_TRUE(Pause().IsPaused());
    Tap(Find(ScreenTemplates::RESTART_LEVEL_BUTTON));
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(Visible(PausePanelObject()));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Game().CurrLevelIndex(), 2);
    EXPECT_EQ(Game().ItemsCreated(), 0);
    EXPECT_EQ(Game().GetScoringController()->CurrGameScore(), 0);
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Playing);
    Seconds(4);
    EXPECT_GT(Game().ItemsCreated(), 0) << "the level plays again";

    // Every item left alone until the level is about to end, then restarted in that moment.
    for (int i = 0; i < 6000 && Game().GetGameStatus() != GameManager::GameStatus::AllItemsDone; ++i)
        Seconds(0.1f);
    ASSERT_EQ(Game().GetGameStatus(), GameManager::GameStatus::AllItemsDone);
    ASSERT_TRUE(Pause().Pause());
    Tap(Find(ScreenTemplates::RESTART_LEVEL_BUTTON));
    Seconds(3);
    EXPECT_EQ(Game().GetGameStatus(), GameManager::GameStatus::Playing);
    EXPECT_FALSE(Visible(Find(ScreenTemplates::LEVEL_SUMMARY)));
}
