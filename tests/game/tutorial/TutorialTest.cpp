// The tutorial (level 0) played with the pointer on the real scene: its three phases, their
// messages, what counts as a success or a failure in each, the end that loads level 1, and a
// second run that starts from nothing.
#include "../boosts/PlayFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/analytics/Analytics.h"
#include "engine/assets/Assets.h"
#include "engine/i18n/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/AnalyticsController.h"
#include "game/items/PointerController.h"
#include "game/scene/ScreenTemplates.h"
#include "game/ui/InstructionsBoxView.h"

using namespace game;

namespace {

using Phase = TutorialController::TutorialPhase;

std::string T(const char* key) {
    return engine::Localization::Get(key);
}
std::string Lines(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) {
        if (!out.empty()) out += '\n';
        out += T(k);
    }
    return out;
}

class TutorialTest : public PlayFixture {
  protected:
    void SetUp() override { Start(); }
    TutorialController& Tutorial() { return *TutorialController::Instance(); }

    // From the menu's tutorial button (past the splash, whose first tap starts the tutorial too;
    // the analytics events are counted from the tutorial on).
    void OpenTutorial() {
        UIController::Instance()->SplashScreenClicked();
        Step(2);
        UIController::Instance()->BackToMenuClicked();
        Step(2);
        m_services.analytics.Reset();
        Tap(Find(ScreenTemplates::TUTORIAL_BUTTON));
    }
    // The one item in play once it has ridden down into easy reach.
    GarbageItemView* ItemInReach() {
        for (int i = 0; i < 60 * 15; ++i) {
            auto items = Items();
            if (items.size() == 1 && items[0] && Pos(items[0]).y < 4.5f) return items[0];
            Step();
        }
        // Thrown, not null: the callers use the item at once, and a null there would end the
        // whole test program rather than fail this test (the test framework reports the throw).
        throw std::runtime_error("no item came into reach");
    }
    BinView* Green() const { return BinOf(BinTypes::Green); }
    BinView* Red() const { return BinOf(BinTypes::Red); }
    // A flick pressed on the item, at the green bin.
    void SwipeItem(GarbageItemView* item) { FlickTowards(Pos(item), item, Green()); }
    // A flick pressed 2.5 units beside the item, in the direction from the item to the green bin.
    void SwipeBeside(GarbageItemView* item) { FlickTowards(Pos(item) + Vec2{-2.5f, 0}, item, Green()); }
    // Steps until the item has reached a bin or left the field (a thrown item has already left
    // the list of items in play).
    void UntilHandled(GarbageItemView* item) {
        engine::Ref<GarbageItemView> ref(item);
        for (int i = 0; i < 180 && ref && ref->GetItemStatus() != Status::InBin; ++i) Step();
        Step(2);
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : m_services.analytics.Recent()) {
            std::string line = e["event"].get<std::string>();
            if (e["params"].contains("level")) {
                line += ' ';
                line += std::to_string(e["params"]["level"].get<int>());
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(TutorialTest, ThreePhasesEachWithItsMessagesSuccessesAndFailuresThenLevelOne) {
    OpenTutorial();
    ASSERT_TRUE(Tutorial().IsInTutorial());
    EXPECT_EQ(Tutorial().Phase(), Phase::Drag);
    EXPECT_EQ(Instructions(), T("getTheItemToTheBin"));
    const std::string firstEntry = ModelManager::Instance()->Levels()[0].Items().at(0);

    // Drag: a swipe is refused and the item goes back to its belt; a press away from it does nothing.
    GarbageItemView* item = ItemInReach();
    ASSERT_NE(item, nullptr);
    const std::string name = item->GarbageItemModel()->Name();
    SwipeItem(item);
    EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
    SwipeBeside(item);
    EXPECT_EQ(item->GetItemStatus(), Status::OnBelt);
    EXPECT_EQ(PointerController::Instance()->ClosestGarbageItemView(), nullptr);
    EXPECT_EQ(Tutorial().Phase(), Phase::Drag);
    // Any bin will do, whatever the item's colour.
    DropInto(item, Red());
    EXPECT_EQ(Instructions(), T("great"));
    EXPECT_EQ(Items().size(), 0u);
    Seconds(1.1f);
    EXPECT_EQ(Tutorial().Phase(), Phase::Swipe);
    EXPECT_EQ(Instructions(), T("swipeTheItemToTheBin"));

    // Swipe: a dropped item is not a swipe; a thrown item that misses every bin leaves the message.
    item = ItemInReach();
    EXPECT_EQ(item->GarbageItemModel()->Name(), name)
        << "every tutorial item is the first entry, " << firstEntry;
    DropInto(item, Green());
    EXPECT_EQ(Instructions(), Lines({"swipeTheItemToTheBin", "dontDragSwipe"}));
    EXPECT_EQ(Tutorial().Phase(), Phase::Swipe);
    item = ItemInReach();
    Stroke(Pos(item), Pos(item) + Vec2{0, 1.5f}, 3);  // up, away from every bin
    EXPECT_TRUE(Tutorial().SwipeDetected());
    UntilHandled(item);
    EXPECT_FALSE(Tutorial().SwipeDetected());
    EXPECT_EQ(Instructions(), Lines({"swipeTheItemToTheBin", "dontDragSwipe"}));
    item = ItemInReach();
    SwipeItem(item);
    UntilHandled(item);
    EXPECT_EQ(Instructions(), T("super"));
    Seconds(1.1f);
    EXPECT_EQ(Tutorial().Phase(), Phase::NoTouchSwipe);
    EXPECT_EQ(Instructions(), Lines({"lastThing", "swipeAnywhereOnTheScreen", "toGetTheItemInTheBin"}));
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(
        engine::CanvasGroup::AlphaOf(game::InstructionsBoxView::Instance()->GetParts().group->gameObject()),
        1.0f)
        << "a message shown as the praise fades ends fully visible";

    // No-touch swipe: a swipe that starts on the item does not count; one beside it ends the tutorial.
    item = ItemInReach();
    SwipeItem(item);
    UntilHandled(item);
    EXPECT_EQ(Instructions(), Lines({"swipeAnywhereOnTheScreen", "dontTouchTheItem"}));
    item = ItemInReach();
    SwipeBeside(item);
    UntilHandled(item);
    EXPECT_EQ(Instructions(), Lines({"awesome", "letsStartPlaying"}));
    EXPECT_EQ(Game().CurrLevelIndex(), 0);
    Seconds(2.1f);
    EXPECT_FALSE(Tutorial().IsInTutorial());
    EXPECT_EQ(Game().CurrLevelIndex(), 1);
    EXPECT_EQ(Instructions(), T("swipeToRecycle"));
    const std::vector<std::string> events{"level_started 0", "tutorial_completed", "level_started 1"};
    EXPECT_EQ(Events(), events);
}

// With no item in play (the menu, no tutorial), the helper ends the test it is in instead of
// handing its callers a null item.
TEST_F(TutorialTest, NoItemInReachFailsTheTestInsteadOfGivingNull) {
    UIController::Instance()->SplashScreenClicked();
    Step(2);
    UIController::Instance()->BackToMenuClicked();
    Step(2);
    EXPECT_THROW(ItemInReach(), std::runtime_error);
}

TEST_F(TutorialTest, ASecondRunStartsFromNothingAndLeavingDropsAPendingPhaseChange) {
    // First run: through to the swipe phase with a swipe detected, then leave during the praise.
    OpenTutorial();
    DropInto(ItemInReach(), Green());
    Seconds(1.1f);
    GarbageItemView* item = ItemInReach();
    SwipeItem(item);
    UntilHandled(item);
    ASSERT_EQ(Instructions(), T("super"));
    ASSERT_TRUE(Tutorial().SwipeDetected());
    UIController::Instance()->BackToMenuClicked();
    Seconds(1.5f);
    EXPECT_EQ(Tutorial().Phase(), Phase::Swipe) << "the praise's phase change is dropped";
    EXPECT_EQ(Game().NumCurrGarbageItemViews(), 0u) << "and so is its new item";

    // Second run: a dropped item in the swipe phase is still not a swipe.
    Tap(Find(ScreenTemplates::TUTORIAL_BUTTON));
    EXPECT_EQ(Tutorial().Phase(), Phase::Drag);
    EXPECT_FALSE(Tutorial().SwipeDetected());
    EXPECT_FALSE(Tutorial().NoTouchSwipeDetected());
    EXPECT_FALSE(Tutorial().m_noTouchSwipeStarted);
    DropInto(ItemInReach(), Green());
    Seconds(1.1f);
    ASSERT_EQ(Tutorial().Phase(), Phase::Swipe);
    DropInto(ItemInReach(), Green());
    EXPECT_EQ(Instructions(), Lines({"swipeTheItemToTheBin", "dontDragSwipe"}));
    EXPECT_EQ(Tutorial().Phase(), Phase::Swipe);
}

TEST(TermKeys, EveryLanguageFileHoldsEveryKeyTheGameUses) {
    const char* keys[] = {"swipeToRecycle",
                          "speedIncreased",
                          "level",
                          "howToPlay",
                          "getTheItemToTheBin",
                          "great",
                          "swipeTheItemToTheBin",
                          "super",
                          "lastThing",
                          "swipeAnywhereOnTheScreen",
                          "toGetTheItemInTheBin",
                          "dontDragSwipe",
                          "awesome",
                          "letsStartPlaying",
                          "dontTouchTheItem",
                          "holdAndDragToItsBin"};
    for (const char* lang : {"en", "de", "es", "fr"}) {
        SCOPED_TRACE(lang);
        std::ifstream in(engine::Assets::PathOf(std::string("Localization/") + lang + ".json"));
        ASSERT_TRUE(in.good());
        const nlohmann::json texts = nlohmann::json::parse(in);
        for (const char* key : keys) {
            ASSERT_TRUE(texts.contains(key)) << key;
            EXPECT_FALSE(texts[key].get<std::string>().empty()) << key;
        }
    }
}

}  // namespace
