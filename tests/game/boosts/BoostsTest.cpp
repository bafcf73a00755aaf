// Coins caught in the lot bag become boosts that fly to the tray; a tapped boost throws its items
// into their bin. Played through the real scene with the pointer.
#include "PlayFixture.h"

#include <algorithm>
#include <cmath>

#include <fstream>
#include <sstream>

#include "engine/i18n/Localization.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/field/ManagerView.h"
#include "game/model/Settings.h"
#include "game/ui/BoostHintView.h"
#include "game/ui/EffectsView.h"

using namespace game;

namespace {

using Pair = std::pair<int, int>;
const Pair EMPTY{-1, -1};

class BoostsTest : public PlayFixture {
  protected:
    // Level 3: one still belt down the middle; red, green, orange and yellow bins, the lot bag on
    // the right at (3.4, 0.6).
    static constexpr int LEVEL = 3;

    BinView* LotBag() const { return BinOf(BinTypes::LotBag); }
    // A saved player holding `boosts` in the given slots.
    static User WithBoosts(const std::vector<std::pair<int, Boost>>& boosts) {
        User user;
        for (const auto& [slot, b] : boosts) {
            user.Powerups()[static_cast<size_t>(slot)] = static_cast<int>(b.BoostType());
            user.PowerupsIndex()[static_cast<size_t>(slot)] = b.BoostItemInternalIndex();
        }
        return user;
    }
    std::shared_ptr<engine::Sprite> CatalogueSprite(BinTypes type, int index) {
        return ModelManager::Instance()->GarbageModel().at(type).at(static_cast<size_t>(index))->Sprite();
    }
};

TEST_F(BoostsTest, ACoinFliesFromTheLotBagIntoTheFirstSlotAndIsSavedAtOnce) {
    Start();
    StartLevel(LEVEL);
    GarbageItemView* coin = Spawn("RedCoin_2", {0, 3});
    DropInto(coin, LotBag());

    // Recorded and saved the moment it is caught; the slot waits for its comet.
    const std::vector<Pair> record{{0, 2}, EMPTY, EMPTY, EMPTY, EMPTY};
    EXPECT_EQ(RecordContents(Player()), record);
    EXPECT_EQ(RecordContents(SavedGame::LoadGame()), record);
    EXPECT_TRUE(Tray().IsReserved(0));
    EXPECT_EQ(Tray().ViewAt(0), nullptr);
    EXPECT_EQ(Tray().GetOpenSlotIndex(), 1);
    EXPECT_EQ(Comets(), 1);

    Seconds(2.5f);
    EXPECT_EQ(Comets(), 0);
    BoostView* view = Tray().ViewAt(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameObject()->Parent(), Slot(0));
    EXPECT_EQ(view->BoostIndex(), 0);
    // The icon is the tray picture of the item it sweeps, tinted with its bin's colour.
    EXPECT_EQ(view->BoostIcon()->GetSprite(),
              engine::SpriteAssets::Load(BoostView::TrayIconPath(
                  BinTypes::Red, ModelManager::Instance()->GarbageModel().at(BinTypes::Red).at(2)->Name())));
    EXPECT_EQ(view->BoostIcon()->GetColor(), ManagerView::GetBinSplashSprayColor(BinTypes::Red));
    // Its arrival plays the boost effect over the slot.
    EXPECT_EQ(EffectsView::Instance()->GetParts().boostEffectsHolder->Children().size(), 1u);
    EXPECT_EQ(TrayContents(), record);
}

TEST_F(BoostsTest, DiamondsMakeNoBoostAndAFullTrayTakesNoMore) {
    const Boost held(BoostTypes::Green, 1);
    struct Case {
        const char* name;
        std::optional<User> saved;
        const char* entry;
        size_t newBoosts;  // records added to the collected boosts
    } cases[] = {
        {"diamond", std::nullopt, "Diamond", 0},
        {"full tray", WithBoosts({{0, held}, {1, held}, {2, held}, {3, held}, {4, held}}), "YellowCoin_0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene.reset();
        Start(c.saved);
        StartLevel(LEVEL);
        const User before = Player();
        const auto trayBefore = TrayContents();
        const size_t boostsBefore = ModelManager::Instance()->CurrBoosts().size();
        DropInto(Spawn(c.entry, {0, 3}), LotBag());
        EXPECT_EQ(ModelManager::Instance()->CurrBoosts().size(), boostsBefore + c.newBoosts);
        EXPECT_EQ(Comets(), 0);
        Seconds(2.5f);
        EXPECT_EQ(RecordContents(Player()), RecordContents(before));
        EXPECT_EQ(TrayContents(), trayBefore);
    }
}

TEST_F(BoostsTest, TwoCoinsOfOneKindKeepTheirOwnItemsTakeTwoSlotsAndComeBackAfterARestart) {
    Start();
    StartLevel(LEVEL);
    // Both on screen at once: each shows, and later sweeps, the item it was created with.
    GarbageItemView* first = Spawn("RedCoin_2", {0, 3});
    GarbageItemView* second = Spawn("RedCoin_5", {0, 5});
    auto badge = [](GarbageItemView* coin) {
        return coin->BoostIndication()->Child(0)->GetComponent<engine::SpriteRenderer>()->GetSprite();
    };
    EXPECT_EQ(first->GarbageItemModel()->InternalIndex(), 2);
    EXPECT_EQ(badge(first), CatalogueSprite(BinTypes::Red, 2));
    EXPECT_EQ(badge(second), CatalogueSprite(BinTypes::Red, 5));

    DropInto(first, LotBag());
    DropInto(second, LotBag());
    // Caught a moment apart: the second gets the next slot while the first comet still flies.
    const std::vector<Pair> both{{0, 2}, {0, 5}, EMPTY, EMPTY, EMPTY};
    EXPECT_EQ(RecordContents(Player()), both);
    EXPECT_EQ(Comets(), 2);
    Seconds(2.5f);
    EXPECT_EQ(TrayContents(), both);

    Restart();
    EXPECT_EQ(TrayContents(), both);
    EXPECT_EQ(RecordContents(Player()), both);
}

TEST_F(BoostsTest, LeavingTheLevelWhileTheCometFliesStillPutsTheBoostInItsSlot) {
    Start();
    StartLevel(LEVEL);
    DropInto(Spawn("OrangeCoin_1", {0, 3}), LotBag());
    ASSERT_EQ(Comets(), 1);
    UIController::Instance()->BackToMenuClicked();
    Step(2);
    EXPECT_EQ(Comets(), 0);
    EXPECT_EQ(TrayContents(), RecordContents(Player()));
    EXPECT_EQ(TrayContents()[0], Pair(static_cast<int>(BoostTypes::Orange), 1));
    Seconds(3);  // the flight's own arrival, had it survived, would not add it twice
    EXPECT_EQ(TrayContents()[1], EMPTY);
}

TEST_F(BoostsTest, ARedBoostThrowsOnlyItsOwnRedItemIntoTheFirstRedBin) {
    Start(WithBoosts({{2, Boost(BoostTypes::Red, 2)}}));
    StartLevel(LEVEL);
    GarbageItemView* red2 = Spawn("RED_2", {0, 4});
    GarbageItemView* red5 = Spawn("RED_5", {0, 2});
    GarbageItemView* green2 = Spawn("GRN_2", {0, 6});
    TapSlot(2);

    EXPECT_EQ(red2->GetItemStatus(), Status::Flying);
    EXPECT_EQ(red2->AutoSwipeToBinActive(), BinTypes::Red);
    EXPECT_EQ(red5->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(green2->GetItemStatus(), Status::OnBelt);
    // Used up: slot emptied in the tray, the record and the file; the effect plays over the slot.
    EXPECT_EQ(Tray().ViewAt(2), nullptr);
    EXPECT_EQ(Slot(2)->Children().size(), 0u);
    EXPECT_EQ(RecordContents(Player())[2], EMPTY);
    EXPECT_EQ(RecordContents(SavedGame::LoadGame())[2], EMPTY);
    EXPECT_EQ(EffectsView::Instance()->GetParts().boostEffectsHolder->Children().size(), 1u);

    Seconds(1);
    EXPECT_EQ(red2->GetItemStatus(), Status::InBin);
    EXPECT_EQ(Items(), (std::vector<GarbageItemView*>{red5, green2}));
}

// Each boost kind sweeps its colours; a boost that catches nothing (its colour has no bin in the
// level) is not used up and stays in its slot.
TEST_F(BoostsTest, EachBoostTypeSweepsItsColoursAndABoostWithoutABinIsKept) {
    // Level 5 has a bin of every type; level 3 has no purple bin.
    struct Case {
        int level;
        BoostTypes type;
        std::vector<std::string> flying;
    } cases[] = {
        {5, BoostTypes::Red, {"RED_1"}},
        {5, BoostTypes::Green, {"GRN_1"}},
        {5, BoostTypes::Orange, {"ORN_1"}},
        {5, BoostTypes::Yellow, {"YEL_1"}},
        {5, BoostTypes::Purple, {"PUR_1"}},
        {5, BoostTypes::BreakMachine, {"RED_1"}},
        {5, BoostTypes::WildCard, {"RED_1", "GRN_1", "ORN_1", "YEL_1", "Diamond_1"}},
        {3, BoostTypes::Purple, {}},
    };
    const std::vector<std::string> entries{"RED_1", "GRN_1", "ORN_1", "YEL_1", "PUR_1", "Diamond_1", "RED_2"};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(static_cast<int>(c.type)));
        StartLevel(c.level);
        std::vector<GarbageItemView*> items;
        for (size_t i = 0; i < entries.size(); ++i)
            items.push_back(Spawn(entries[i], {-1.5f + 0.0f * i, 7.0f - 1.2f * static_cast<float>(i)}));
        ASSERT_NE(Tray().AddBoost(Boost(c.type, 1)), nullptr);
        const int slot = 0;
        TapSlot(slot);
        for (size_t i = 0; i < entries.size(); ++i) {
            const bool flies = std::find(c.flying.begin(), c.flying.end(), entries[i]) != c.flying.end();
            EXPECT_EQ(items[i]->GetItemStatus(), flies ? Status::Flying : Status::OnBelt) << entries[i];
        }
        EXPECT_EQ(Tray().ViewAt(slot) == nullptr, !c.flying.empty());
    }
}

}  // namespace

namespace {

// A boost tapped with nothing on the field for it to catch is not spent: its button swings side
// to side in game time and comes back to rest, and the boost stays armed in its slot, in the
// player's record and in the file. Once its item is in play, a tap uses it as before; a second
// boost of the same kind then has nothing new to catch (its item is already on the way).
TEST_F(BoostsTest, ABoostWithNothingToCatchShakesAndStaysInTheTrayAndTheSave) {
    Start(WithBoosts({{1, Boost(BoostTypes::Red, 2)}, {2, Boost(BoostTypes::Red, 2)}}));
    StartLevel(LEVEL);
    // Red, but another item; the item, but green.
    Spawn("RED_5", {0, 4});
    Spawn("GRN_2", {0, 2});
    const std::vector<Pair> saved = RecordContents(Player());
    BoostView* view = Tray().ViewAt(1);
    ASSERT_NE(view, nullptr);
    auto effects = [] { return EffectsView::Instance()->GetParts().boostEffectsHolder->Children().size(); };

    TapSlot(1);
    EXPECT_EQ(Tray().ViewAt(1), view);
    EXPECT_TRUE(view->HasAction());
    EXPECT_TRUE(view->Shaking());
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(RecordContents(Player()), saved);
    EXPECT_EQ(RecordContents(SavedGame::LoadGame()), saved);
    float widest = 0;
    for (int frame = 0; frame < static_cast<int>(BoostView::SHAKE_TIME * 60) + 2; ++frame) {
        widest = std::max(widest, std::fabs(view->transform().LocalPosition().x));
        Step();
    }
    EXPECT_GT(widest, BoostView::SHAKE_DISTANCE * 0.5f);
    EXPECT_FALSE(view->Shaking());
    EXPECT_EQ(view->transform().LocalPosition(), Vec2(0, 0));
    // Paused, the shake waits with the game's clock.
    TapSlot(1);
    const Vec2 during = view->transform().LocalPosition();
    engine::Time::SetTimeScale(0);
    Step(30);
    EXPECT_TRUE(view->Shaking());
    EXPECT_EQ(view->transform().LocalPosition(), during);
    engine::Time::SetTimeScale(1);
    Seconds(BoostView::SHAKE_TIME + 0.1f);

    GarbageItemView* red2 = Spawn("RED_2", {0, 6});
    TapSlot(1);
    EXPECT_EQ(red2->GetItemStatus(), Status::Flying);
    EXPECT_EQ(Tray().ViewAt(1), nullptr);
    EXPECT_EQ(RecordContents(SavedGame::LoadGame())[1], EMPTY);
    EXPECT_EQ(effects(), 1u);
    TapSlot(2);
    ASSERT_NE(Tray().ViewAt(2), nullptr);
    EXPECT_TRUE(Tray().ViewAt(2)->Shaking());
    EXPECT_EQ(RecordContents(SavedGame::LoadGame())[2], Pair(0, 2));
}

}  // namespace

namespace {

class BoostHintTest : public BoostsTest {
  protected:
    BoostHintView& Hint() const { return *Tray().Hint(); }
    // A coin caught in the lot bag, and its comet's flight to the tray.
    void EarnABoost() {
        DropInto(Spawn("RedCoin_1", {0, 3}), LotBag());
        Seconds(2.5f);
    }
    std::string HintText() const { return Hint().GetParts().text->GetText(); }
    static std::string SettingsFile() {
        std::ifstream in(Settings::SettingsPath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The first boost a player earns explains itself, once: the hint shows beside its slot in the
// language in use, for its time, and takes no touches (a tap on the boost under the hand uses
// it). It is kept in settings.json, written by a version that knew nothing of it, beside the
// player's other choices: later boosts of the same run and of the next run show no hint.
TEST_F(BoostHintTest, TheFirstBoostEarnedShowsTheHintOnceAcrossRuns) {
    SavedGame::SetDataFolder(m_data.Path());
    std::ofstream(Settings::SettingsPath(), std::ios::binary)
        << R"({"sound":false,"language":"de","colourBlindSymbols":true,"fullscreen":false})";
    Start();
    ASSERT_FALSE(Settings::Current().BoostHintShown());
    StartLevel(LEVEL);
    ASSERT_FALSE(Hint().Showing());
    EarnABoost();
    ASSERT_NE(Tray().ViewAt(0), nullptr);
    EXPECT_TRUE(Hint().Showing());
    Seconds(BoostHintView::FADE_TIME);
    Shot("boost_hint_de");
    EXPECT_EQ(HintText(), engine::Localization::Get("boostHint"));
    EXPECT_NE(HintText().find("Boost"), std::string::npos) << HintText();
    const auto saved = Settings::Parse(SettingsFile());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->BoostHintShown());
    EXPECT_FALSE(saved->SoundOn());
    EXPECT_EQ(saved->Language(), "de");
    // Beside the boost's slot, not over it.
    const Vec2 plate = testutil::ScreenCentre(Hint().GetParts().plate);
    EXPECT_GT(plate.x, testutil::ScreenCentre(Slot(0)).x + BoostTemplates::SLOT_SIZE * 0.5f);

    // The boost is tapped through the hint's hand: used, and the hint goes.
    GarbageItemView* red1 = Spawn("RED_1", {0, 5});
    TapSlot(0);
    EXPECT_EQ(red1->GetItemStatus(), Status::Flying);
    EXPECT_EQ(Tray().ViewAt(0), nullptr);
    Seconds(BoostHintView::FADE_TIME + 0.1f);
    EXPECT_FALSE(Hint().Showing());

    // The next boost of this run: no hint.
    EarnABoost();
    ASSERT_NE(Tray().ViewAt(0), nullptr);
    EXPECT_FALSE(Hint().Showing());

    // Nor in the next run on the same data folder.
    Restart();
    EXPECT_TRUE(Settings::Current().BoostHintShown());
    StartLevel(LEVEL);
    EarnABoost();
    ASSERT_NE(Tray().ViewAt(1), nullptr);
    EXPECT_FALSE(Hint().Showing());
}

// Left alone, the hint stays for its time and fades; where it goes depends on the slot, always
// beside it over the longer row of the other slots.
TEST_F(BoostHintTest, TheHintFadesByItselfAndSitsBesideTheBoostsSlot) {
    Start(WithBoosts({{0, Boost(BoostTypes::Green, 1)}, {1, Boost(BoostTypes::Green, 1)}}));
    StartLevel(LEVEL);
    EarnABoost();
    ASSERT_NE(Tray().ViewAt(2), nullptr);
    ASSERT_TRUE(Hint().Showing());
    Shot("boost_hint_slot2");
    Seconds(BoostHintView::HINT_TIME - 1);
    EXPECT_TRUE(Hint().Showing());
    Seconds(1.2f);
    EXPECT_FALSE(Hint().Showing());

    const std::pair<int, BoostHintView::Span> spans[] = {
        {0, {1, 4}}, {1, {2, 4}}, {2, {3, 4}}, {3, {0, 2}}, {4, {0, 3}}};
    for (const auto& [slot, span] : spans) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(BoostHintView::PlateSpan(slot).first, span.first);
        EXPECT_EQ(BoostHintView::PlateSpan(slot).last, span.last);
    }
}

}  // namespace
