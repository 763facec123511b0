// The popups on the real runtime after a real start-up, on the virtual clock:
// pause, revive, missing credit and shop pushed as the run and the screens
// push them, with the stack's contents and the back-key list checked after
// every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/CreditButton.hpp"
#include "Screens/PopupBase.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Error.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/store/StoreSimulator.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// The name of a table's case.
template <class Case>
void printCase(const Case& c, std::ostream* os) {
    *os << c.name;
}

// One notification the run heard from a popup's hook, and the stack as it stood then.
struct Heard {
    std::string signal;
    // What followed the first argument, which the listener drops; a hook that passes two empty
    // values still leaves two entries here.
    nk::Values args;
    // Taken through overHome(), so it starts at the run rather than at the home screen.
    std::string contents;
    bool stackLocked;
    std::size_t backKeys;
};

// Records what popups tell the run. The listeners stand beside the run's own, so a test can check
// the message and the state of the stack at that moment, not just the state after some frames.
class Popups : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        // The mixer has to keep its events from here on, as playedSince() reads them back by
        // index.
        runtime.service<nk::Mixer>().keepHistory();
        for (const char* signal : {"kResumeGame", "kExitGame"}) {
            // `signal` is captured as a pointer, which is fine because it points at a string
            // literal; `this` ties the listener to the fixture's lifetime.
            listeners.push_back(NKNotification::defaultCenter().registerListener(signal, [this, signal](const nk::Values& a) {
                // The snapshot is made inside the notification, so it shows the stack in the
                // middle of the closing step. Skipping the first argument needs the list to hold
                // at least one.
                heard.push_back({signal, nk::Values(a.begin() + 1, a.end()), overHome(), stackLocked(), backKeys()});
                return nk::Values{};
            }));
        }
    }
    // The listeners write into `heard` through `this`, so they are taken out while the fixture
    // still exists and before the base tears down. The list does not say which signal a listener
    // belongs to, so each one is offered to both.
    void TearDown() override {
        for (const char* signal : {"kResumeGame", "kExitGame"})
            for (const auto& l : listeners) NKNotification::defaultCenter().deregister(signal, l);
        GameRunFixture::TearDown();
    }

    // The stack's contents above the home screen the runs are pushed over.
    std::string overHome() {
        std::string all = contents();
        const std::string home = "contentHome ";
        // Searching backwards from position 0 matches at the very start and nowhere else:
        // "contentHome Game popupBottom " becomes "Game popupBottom ". Without that prefix the
        // whole string comes back, so a failing comparison shows the real stack.
        return all.rfind(home, 0) == 0 ? all.substr(home.size()) : all;
    }
    // Returns what the dispatch reports; the tests take true to mean that some listener answered
    // the key.
    static bool pressBack() { return NKBackKeyListeners::dispatch("up", "back"); }
    static std::size_t backKeys() { return NKBackKeyListeners::listeners().size(); }
    static bool stackLocked() { return NKTouchLocker::touchLock(*Main::globalStack()) != nullptr; }
    // A frame runs after the press and another after the release, so the two phases reach the
    // runtime in separate frames. Both use touch id 0 and the same point.
    void tap(double x, double y) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    // The screen point of a button's centre.
    static std::pair<double, double> centreOf(const nk::DisplayObjectPtr& button) {
        nk::Bounds b = button->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    static std::string label(const widget::WidgetPtr& button) { return widget_button::asButton(button)->getLabel(); }
    // The files played since `from` (an index of the mixer's history).
    std::vector<std::string> playedSince(std::size_t from) {
        // Take `from` with historyMark() before the action under test. The result keeps the order
        // of playing and is empty if nothing was played since.
        std::vector<std::string> out;
        const auto& history = runtime.service<nk::Mixer>().history();
        for (std::size_t i = from; i < history.size(); ++i) {
            // Events of other kinds are skipped, and the directory is cut off so that the names
            // compare with fileOf().
            if (history[i].kind == nk::MixerEvent::Kind::Play)
                out.push_back(std::filesystem::path(history[i].file).filename());
        }
        return out;
    }
    // Looks the file up in the audio configuration, so a test names a sound by its key and
    // survives a change of the file behind it.
    static std::string fileOf(const char* sound) {
        return std::filesystem::path(NKAudioConfig::sound(sound)["file"].asString("")).filename();
    }

    // A running level 1, touched once; the pause popup (as the pause button
    // asks for it) or the revive offer, opened.
    std::shared_ptr<ContentGame::Game> runLevel() {
        // The level gets its first touch and then 100 ms, so popups open over a run that is
        // already going.
        auto game = push(level1());
        firstTouch();
        run(100);
        return game;
    }
    void openPause() {
        // Sent as a one-entry list, the form the run listens for; the 500 ms after it let the
        // popup finish opening.
        NKNotification::defaultCenter().notify(Value(Table::list({"kPauseGame"})));
        run(500);
    }
    void openRevive(ContentGame::Game& game) {
        // Asks the run directly instead of playing until the offer comes up, so the run itself
        // supplies the product and the price.
        game.showRevivePopup();
        run(500);
    }

    // In order of arrival; tests that expect no hook check that it stays empty.
    std::vector<Heard> heard;
    std::vector<nk::FunctionPtr> listeners;
};

// ---- closing: the hook once, after the popup; back key and taps swallowed ----

struct Closing {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must be unique in the table.
    const char* name;
    const char* popup;  // "pause" or "revive"
    // Called twice by the test, the second time while the popup is already closing, so it must
    // bear being repeated.
    std::function<void(Popups&)> act;
    const char* signal;
    // The two arguments expected after the dropped first one.
    Value first, second;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Closing& c, std::ostream* os) { printCase(c, os); }

class PopupClosing : public Popups, public ::testing::WithParamInterface<Closing> {};

// Opens the popup, acts on it, acts again at 200 ms, then steps through the end of the closing one
// millisecond at a time. The repeated action must neither restart the 400 ms nor send a second
// notification.
TEST_P(PopupClosing, RunsItsHookOnceAfterThePopupLeftWithTheBackKeyAndTapsSwallowedMeanwhile) {
    const Closing& c = GetParam();
    // Enough for the first offer's price of 10, so accepting buys the revive at once instead of
    // leading to the missing credit popup.
    NKCredits::setCredits("kCreditHardCurrency", Value(100));
    auto game = runLevel();
    // Counted with the run already going, so the run's own listener is part of the base and the
    // later sums count popups alone.
    std::size_t keysBefore = backKeys();
    bool pause = std::string(c.popup) == "pause";
    if (pause) openPause(); else openRevive(*game);
    const char* type = pause ? "popupPause" : "popupRevive";
    // An assertion that ends the test, because the steps below act on whatever is on top.
    ASSERT_EQ(overHome(), std::string("Game popupBottom ") + type + " ");
    EXPECT_EQ(backKeys(), keysBefore + (pause ? 1 : 0)) << "only the pause popup answers the back key";
    EXPECT_FALSE(stackLocked()) << "opened";

    // Kept for the whole test, so the comparisons at 399 and 400 ms are against a living object
    // and not an address that might have been reused.
    auto popup = top<PopupBase::Popup>();
    c.act(*this);
    // Read right after the action with no frame between, so the closing is timed from its very
    // start.
    double start = runtime.now();
    run(200);
    EXPECT_TRUE(stackLocked()) << "closing";
    // For the pause popup the count is the same as when it was open, one handler having replaced
    // the other; for the revive offer it has grown by one.
    EXPECT_EQ(backKeys(), keysBefore + 1) << "only the swallowing handler: the popup's own went first";
    // The press is answered but must not count as a second RESUME; the single entry in `heard`
    // further down proves it.
    EXPECT_TRUE(pressBack());
    c.act(*this);  // a second RESUME, QUIT, NO THANKS or purchase while closing
    EXPECT_EQ(overHome(), std::string("Game popupBottom ") + type + " ");
    // The 400 ms of the closing, to the millisecond.
    while (runtime.now() < start + 399) runtime.frame(1);
    EXPECT_EQ(top<PopupBase::Popup>(), popup) << "still shrinking at 399 ms";
    EXPECT_TRUE(heard.empty());
    runtime.frame(1);
    // The top may now be something that is not a popup at all, in which case the cast gives null,
    // and that passes as well.
    EXPECT_NE(top<PopupBase::Popup>(), popup) << "gone at 400 ms: " << contents();
    // Stops the test if nothing was heard, since the lines below read entry 0.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].signal, c.signal);
    EXPECT_EQ(heard[0].args, (nk::Values{c.first, c.second}));
    EXPECT_EQ(heard[0].contents, "Game popupBottom ") << "the popup had gone, the backdrop was being stopped";
    EXPECT_FALSE(heard[0].stackLocked);
    EXPECT_EQ(heard[0].backKeys, keysBefore) << "nothing of the popup is left in the back-key list";
    // Time for a late second notification to show up, had the repeated action queued one.
    run(100);
    EXPECT_EQ(heard.size(), 1u);
}

// A free function, because the table of cases is built outside the fixture. Gives null when the
// top is of another type.
template <class P>
std::shared_ptr<P> topPopup() {
    return std::dynamic_pointer_cast<P>(Main::globalStack()->peekContent());
}
// An action on the popup on top, while it is still the top.
template <class P>
std::function<void(Popups&)> onTop(void (P::*action)()) {
    // Looks the popup up at the time of the call, not when the table is built. If another content
    // is on top by then, the action does nothing.
    return [action](Popups&) {
        if (auto p = topPopup<P>()) (*p.*action)();
    };
}

// Both ways out of the revive offer send kResumeGame and differ in the second value alone: false
// for declining, true for a purchase. RESUME and the back key must give the same result, with two
// empty values.
INSTANTIATE_TEST_SUITE_P(
    PauseAndRevive, PopupClosing,
    ::testing::Values(
        Closing{"PauseResume", "pause", onTop(&PopupPause::Pause::resumeButtonEvent), "kResumeGame", Value(), Value()},
        Closing{"PauseBackKey", "pause", [](Popups&) { NKBackKeyListeners::dispatch("up", "back"); }, "kResumeGame",
                Value(), Value()},
        Closing{"PauseQuit", "pause", onTop(&PopupPause::Pause::exitButtonEvent), "kExitGame", Value(), Value(false)},
        Closing{"ReviveNoThanks", "revive", onTop(&PopupRevive::Revive::declineButtonEvent), "kResumeGame", Value(),
                Value(false)},
        Closing{"ReviveBought", "revive", onTop(&PopupRevive::Revive::acceptButtonEvent), "kResumeGame", Value(),
                Value(true)}),
    [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// The first press goes to the popup and closes it; the second finds the run's listener in charge
// again and opens a new pause. A handler left behind by the closing would swallow that second
// press.
TEST_F(Popups, AfterThePauseClosedTheBackKeyReachesTheRunAgain) {
    runLevel();
    openPause();
    EXPECT_TRUE(pressBack());
    run(500);
    EXPECT_EQ(overHome(), "Game ");
    EXPECT_TRUE(pressBack());
    run(500);
    EXPECT_EQ(overHome(), "Game popupBottom popupPause ") << "the run paused with its popup again";
}

TEST_F(Popups, APopupOverAnotherWithoutBackdropRunsNoHookAndTheLowerOneStays) {
    // Less than the price of 10, so accepting the offer leads to the missing credit popup.
    NKCredits::setCredits("kCreditHardCurrency", Value(5));
    auto game = runLevel();
    openRevive(*game);
    std::size_t keys = backKeys();
    auto revive = top<PopupRevive::Revive>();
    revive->acceptButtonEvent();
    run(500);
    EXPECT_EQ(overHome(), "Game popupBottom popupRevive popupMissingCredit ") << "no second backdrop";
    EXPECT_EQ(backKeys(), keys + 1);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 5) << "nothing taken";
    // Goes to the popup opened last, so only the missing credit popup closes. The revive offer
    // stays without a hook, and the run must still be paused under it.
    EXPECT_TRUE(pressBack());
    run(500);
    EXPECT_EQ(overHome(), "Game popupBottom popupRevive ");
    EXPECT_EQ(backKeys(), keys);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(game->gameObject().isPaused());
}

// ---- revive ----

TEST_F(Popups, TheReviveLabelCarriesThePriceAfterItsBlanks) {
    // The number is right-aligned in a label of 12 characters: "YES!", five blanks and "X10", or
    // four blanks and "X640". The blanks give way as digits are added.
    const std::pair<double, const char*> prices[] = {
        {10, "YES!     X10"}, {80, "YES!     X80"}, {640, "YES!    X640"}, {999, "YES!    X999"}};
    for (const auto& [price, expected] : prices) {
        // The price is written into a copy, not into the table the product lookup handed out.
        auto product = NKTable::copy(NKProducts::getProduct("kProductRevive"));
        product->get("chargeCredits")[1].asTable()->set("quantity", price);
        // Built without being pushed on the stack; the label is already set once create() returns.
        auto revive = PopupRevive::Revive::create(Value(Table::record({{"product", product}})));
        EXPECT_EQ(label(revive->acceptButton), expected);
    }
}

TEST_F(Popups, TheEighthAndLaterOffersOfARunCost999) {
    auto game = runLevel();
    // Seven offers already made, so the one opened next is the eighth.
    game->reviveCount = 7;
    openRevive(*game);
    auto revive = top<PopupRevive::Revive>();
    ASSERT_TRUE(revive) << contents();
    EXPECT_EQ(label(revive->acceptButton), "YES!    X999");
    // The label and the charge are checked apart, since the player must pay the same number that
    // the button shows.
    EXPECT_EQ(NKProducts::chargedCreditsOfType(revive->product, "kCreditHardCurrency"), 999);
}

// Follows the gems through the whole detour: 5 do not cover the price of 10, a pack brings them to
// 25, and the second YES takes 10 and leaves 15.
TEST_F(Popups, GemsBoughtThroughGetMoreLeaveTheOfferAndItsPriceThenYesRevives) {
    NKCredits::setCredits("kCreditHardCurrency", Value(5));
    auto& store = runtime.service<nk::store::StoreSimulator>();
    auto game = runLevel();
    openRevive(*game);
    auto revive = top<PopupRevive::Revive>();
    std::size_t keys = backKeys();
    revive->acceptButtonEvent();
    run(500);
    top<PopupMissingCredit::MissingCredit>()->shopButtonEvent();
    // Stops in the middle of the change, while the missing credit popup is still closing and the
    // shop already lies below it.
    run(200);
    EXPECT_EQ(overHome(), "Game popupBottom popupRevive popupShop popupMissingCredit ") << "built under it";
    // Counted from the top, -2 is the content just below it, here the shop.
    EXPECT_FALSE(Main::globalStack()->peekContent(-2)->isVisible()) << "hidden until started";
    run(500);
    auto shop = top<PopupShop::Shop>();
    ASSERT_TRUE(shop) << contents();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(shop->credit, "kCreditHardCurrency");
    EXPECT_EQ(backKeys(), keys + 1) << "the shop's close, the missing credit's gone";

    // The simulator must know the outcome before the purchase is made, so this comes before the
    // buy button.
    store.scriptPurchase(nk::store::Outcome::Purchase);
    shop->buyButtonEvent(0);
    run(1000);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 25);
    EXPECT_EQ(top<PopupShop::Shop>(), shop) << "a purchase leaves the shop open";
    EXPECT_TRUE(heard.empty()) << "a gem pack is no revive";
    shop->closeButtonEvent();
    run(500);
    EXPECT_EQ(overHome(), "Game popupBottom popupRevive ");
    EXPECT_EQ(backKeys(), keys);
    EXPECT_EQ(label(revive->acceptButton), "YES!     X10") << "the price is unchanged";
    // The same popup object as at the start, now with enough gems: this time the purchase goes
    // through, the hook runs and the backdrop leaves as well.
    revive->acceptButtonEvent();
    run(500);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 15);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].args, (nk::Values{Value(), Value(true)}));
    EXPECT_EQ(overHome(), "Game ");
}

// ---- missing credit and shop over a screen ----

TEST_F(Popups, GetMoreOverABackdropPutsTheShopInItsPlaceAndClosingItTakesTheBackdrop) {
    std::size_t keys = backKeys();
    // This backdrop belongs to the missing credit popup, unlike the one under a revive offer. It
    // has to be pushed first so that it lies below.
    Main::globalStack()->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    Main::globalStack()->pushContentAndStart(Value(Constants::popupMissingCreditScriptFile),
                                             {Value(Table::record({{"missingCredit", "kCreditSoftCurrency"}}))});
    run(500);
    auto missing = top<PopupMissingCredit::MissingCredit>();
    ASSERT_TRUE(missing);
    EXPECT_EQ(NKText::textOf(*widget_button::asButton(missing->shopButton)->label()), "GET MORE!");
    missing->shopButtonEvent();
    // Long enough for the missing credit popup to close and the shop to open after it.
    run(900);
    EXPECT_EQ(contents(), "contentHome popupBottom popupShop ");
    EXPECT_EQ(top<PopupShop::Shop>()->credit, "kCreditSoftCurrency");
    EXPECT_EQ(Main::globalStack()->peekContent(-2)->alpha(), 1) << "the backdrop stayed";
    // The shop has inherited the backdrop, so closing it with the back key must remove both.
    EXPECT_TRUE(pressBack());
    run(500);
    EXPECT_EQ(contents(), "contentHome ");
    EXPECT_EQ(backKeys(), keys);
}

// There is no shop data for kCreditTrials, so the button has nothing to open. The popup must then
// still go together with its backdrop and its back-key handler.
TEST_F(Popups, GetMoreWithoutShopDataClosesThePopupAsItsCloseButtonDoes) {
    std::size_t keys = backKeys();
    Main::globalStack()->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    Main::globalStack()->pushContentAndStart(Value(Constants::popupMissingCreditScriptFile),
                                             {Value(Table::record({{"missingCredit", "kCreditTrials"}}))});
    run(500);
    top<PopupMissingCredit::MissingCredit>()->shopButtonEvent();
    run(500);
    EXPECT_EQ(contents(), "contentHome ") << "nothing hidden is left to swallow touches";
    EXPECT_EQ(backKeys(), keys);
}

struct Cell {
    const char* name;
    const char* credit;
    // Counts from 0, in the order of the shop's cells.
    std::size_t index;
    const char* description;
    // Empty when the pack has no promotion.
    const char* promo;
};

void PrintTo(const Cell& c, std::ostream* os) { printCase(c, os); }

class ShopCells : public Popups, public ::testing::WithParamInterface<Cell> {};

TEST_P(ShopCells, ShowWhatTheProductGrantsItsPromotionAndTheStoresPrice) {
    const Cell& c = GetParam();
    CreditButton::openShop(Main::globalStack(), c.credit);
    run(500);
    auto shop = top<PopupShop::Shop>();
    ASSERT_TRUE(shop) << contents();
    // Ends the test on a wrong number of cells, as the index below goes up to 3.
    ASSERT_EQ(shop->cellPrices.size(), 4u);
    EXPECT_EQ(NKText::textOf(*shop->descriptions[c.index]), c.description);
    EXPECT_EQ(NKText::textOf(*shop->promos[c.index]), c.promo);
    // Looks at the currency sign alone, which shows that a store price arrived without fixing the
    // amounts.
    for (const auto& cell : shop->cellPrices) EXPECT_EQ(NKText::textOf(*cell.text).substr(0, 1), "$") << cell.storeId;
}

// The two ends of the list, cell 0 and cell 3, one per currency and one each without and with a
// promotion.
INSTANTIATE_TEST_SUITE_P(BothCurrencies, ShopCells,
                         ::testing::Values(Cell{"FirstCoinPack", "kCreditSoftCurrency", 0, "2000 coins", ""},
                                           Cell{"LastGemPack", "kCreditHardCurrency", 3, "400 gems", "SAVE 50%!"}),
                         [](const ::testing::TestParamInfo<Cell>& info) { return std::string(info.param.name); });

TEST_F(Popups, TheShopPausesARunningGameWithoutItsPausePopupAndNothingWithoutARun) {
    CreditButton::openShop(Main::globalStack(), "kCreditHardCurrency");
    run(500);
    EXPECT_EQ(contents(), "contentHome popupBottom popupShop ") << "no run, nothing paused";
    top<PopupShop::Shop>()->closeButtonEvent();
    run(500);
    // The same call as before, now with a run below: the run must pause, yet the stack must hold
    // the shop and no popupPause.
    auto game = runLevel();
    CreditButton::openShop(Main::globalStack(), "kCreditHardCurrency");
    run(500);
    EXPECT_TRUE(game->gameObject().isPaused());
    EXPECT_EQ(overHome(), "Game popupBottom popupShop ");
}

TEST_F(Popups, ABadPackOrAMissingShopDataPathOpensNothing) {
    // Names a product that does not exist, while the other fields are filled in, so the product is
    // what the error is about.
    auto pack = Table::record({{"productName", "kProductNoSuchPack"}, {"promo", ""}, {"imageName", "icon_coinpack1"}});
    try {
        PopupShop::Shop::create(Value(Table::record({{"credit", "kCreditSoftCurrency"}, {"cells", Table::list({pack})}})));
        // Reached only if create() did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "built";
    } catch (const nk::Error& e) {
        // The message must give both the unknown value and the field it stands in, so that a wrong
        // entry can be found in the data.
        EXPECT_NE(std::string(e.what()).find("kProductNoSuchPack"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("productName"), std::string::npos) << e.what();
    }
    // Not even the backdrop may be pushed, as it would stay behind with no popup to close it.
    CreditButton::openShop(Main::globalStack(), "kCreditTrials");
    run(100);
    EXPECT_EQ(contents(), "contentHome ");
}

// ---- pause toggles ----

TEST_F(Popups, ThePauseTogglesSwitchSoundsOffSilentlyAndMusicOnOnlyForTheResumedRun) {
    // Music is off before the level starts, so turning it on in the popup is the first chance for
    // the run's music to be heard.
    NKAudio::setEnableBgm(false);
    runLevel();
    openPause();
    auto pause = top<PopupPause::Pause>();
    // Taken after the popup has opened, which leaves out the sounds of the level and of the
    // opening.
    std::size_t mark = historyMark();
    pause->sfxButtonEvent();
    EXPECT_FALSE(NKAudio::getEnableSfx());
    EXPECT_EQ(playedSince(mark), std::vector<std::string>{}) << "effects off plays no click";
    pause->sfxButtonEvent();
    // Still counted from the first mark, so the list covers both presses: silence for switching
    // off, one click for switching on.
    EXPECT_EQ(playedSince(mark), std::vector<std::string>{fileOf("CheckboxOn")});
    mark = historyMark();
    // Effects are on again by now, so this toggle is expected to click.
    pause->bgmButtonEvent();
    EXPECT_TRUE(NKAudio::getEnableBgm());
    run(300);
    EXPECT_EQ(playedSince(mark), std::vector<std::string>{fileOf("CheckboxOn")}) << "no music while paused";
    pause->resumeButtonEvent();
    run(600);
    auto played = playedSince(mark);
    // The level names its music by a sound key, which fileOf() turns into the file that the mixer
    // records.
    std::string levelMusic = fileOf(level1()->get("bgm").asString("").c_str());
    // Searched for rather than compared as a whole list, since the click and other sounds of
    // resuming may be in it too.
    EXPECT_NE(std::find(played.begin(), played.end(), levelMusic), played.end()) << "the run's music again";
}

// ---- currency counters ----

TEST_F(Popups, CountersShowTheCreditAndRefreshOnPurchasesAndDailyRewardsWhileStarted) {
    NKCredits::setCredits("kCreditSoftCurrency", Value(120));
    NKCredits::setCredits("kCreditHardCurrency", Value(7));
    // Builds a counter from the general stylesheet without putting it on a screen, so the test has
    // to start and stop it by hand.
    auto counter = [](const char* credit) {
        auto button = Table::record({{"style", NKRequire::require("GeneralStylesheet")["button"]["SoftCurrency"]}});
        return CreditButton::Counter::create(Value(Table::record({{"button", button}, {"credit", credit}})));
    };
    auto coins = counter("kCreditSoftCurrency"), gems = counter("kCreditHardCurrency"), unset = counter("kCreditUnset");
    for (const auto& c : {coins, gems, unset}) c->gameObject_start();
    EXPECT_EQ(label(coins->button), "120");
    EXPECT_EQ(label(gems->button), "7");
    EXPECT_EQ(label(unset->button), "0") << "a credit never set";
    // The purchase comes as a plain string and the daily rewards as two-entry lists; counters must
    // refresh on all four.
    const Value signals[] = {Value("ShopNotificationDidBuy"), Value(Table::list({"kDailyReward", "claimed"})),
                             Value(Table::list({"kDailyReward", "started"})), Value(Table::list({"kDailyReward", "expired"}))};
    // The first round sets 200 coins and 201 gems, sees the coins still at 120, then 200 and 201
    // after the notification. The next round begins with 300 and 301 and expects the old 200 until
    // notified.
    int amount = 200;
    std::string shown = "120";
    for (const Value& signal : signals) {
        NKCredits::setCredits("kCreditSoftCurrency", Value(amount));
        NKCredits::setCredits("kCreditHardCurrency", Value(amount + 1));
        EXPECT_EQ(label(coins->button), shown) << "not refreshed before a notification";
        NKNotification::defaultCenter().notify(signal);
        shown = std::to_string(amount);
        EXPECT_EQ(label(coins->button), shown) << signal.toString();
        EXPECT_EQ(label(gems->button), std::to_string(amount + 1)) << "one notification, both counters";
        amount += 100;
    }
    coins->gameObject_stop();
    NKCredits::setCredits("kCreditSoftCurrency", Value(5));
    NKNotification::defaultCenter().notify("ShopNotificationDidBuy");
    EXPECT_NE(label(coins->button), "5") << "a stopped counter no longer listens";
    // The first counter is already stopped; the other two are stopped here so that they do not go
    // on listening after the test.
    for (const auto& c : {gems, unset}) c->gameObject_stop();
}

TEST_F(Popups, ATapInTheDebriefingCountersAreaOpensItsShopAndThePurchaseRaisesIt) {
    NKCredits::setCredits("kCreditSoftCurrency", Value(300));
    // A bare level with an empty medals table, enough to open the debriefing of a lost run.
    auto level = Table::record({{"savedInfos", Table::record({{"medals", Table::make()}})}});
    Main::globalStack()->pushContentAndStart(
        Value(Constants::gameOverContentScriptFile),
        {Value(Table::record({{"level", level}, {"won", false}, {"totalScore", 0}}))});
    run(500);
    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(debriefing) << contents();
    EXPECT_EQ(label(debriefing->counters.soft->button), "300");
    // The touch area is larger than the drawn button, so the tap is placed from the centre
    // outwards: half of the area's width and height, less 3 units to stay just inside.
    auto [x, y] = centreOf(debriefing->counters.soft->button);
    // Near the corner of the 93 x 50 area, off the coin's image.
    tap(x + CreditButton::kTouchWidth / 2 - 3, y + CreditButton::kTouchHeight / 2 - 3);
    run(500);
    auto shop = top<PopupShop::Shop>();
    ASSERT_TRUE(shop) << contents();
    EXPECT_EQ(shop->credit, "kCreditSoftCurrency");
    runtime.service<nk::store::StoreSimulator>().scriptPurchase(nk::store::Outcome::Purchase);
    shop->buyButtonEvent(0);
    run(1000);
    // The 300 coins at the start plus the 2000 of the first pack. The counter lies under the open
    // shop and must refresh there too.
    EXPECT_EQ(label(debriefing->counters.soft->button), "2300");
    EXPECT_EQ(top<PopupShop::Shop>(), shop);
}

// ---- the base's configuration ----

TEST_F(Popups, TheBaseTakesAnyConfigurationAndKeepsADeepCopy) {
    std::vector<std::string> calls;
    // Makes a callback that logs its name and whether it was given a popup first and a stack
    // second, so a wrong or swapped argument changes the text.
    auto record = [&](const char* name) {
        return nk::makeFunction([&calls, name](const nk::Values& a) {
            calls.push_back(std::string(name) + (nk::arg(a, 0).as<PopupBase::Popup>() ? " popup" : " ?") +
                            (NKContentStack::stackOf(nk::arg(a, 1)) ? " stack" : ""));
            return nk::Values{};
        });
    };
    auto callbacks = Table::record({{"onStart", record("start")}, {"onStop", record("stop")}});
    auto nested = Table::record({{"deep", 1}});
    // Wrong types at several depths: no table at all, a number for the callbacks, for one callback
    // and for a notification. The last entry alone has working callbacks.
    const Value configs[] = {Value(), Value(5), Value("popup"), Value(Table::record({{"gameObjectCallbacks", 3}})),
                             Value(Table::record({{"gameObjectCallbacks", Table::record({{"onStart", 4}})}})),
                             Value(Table::record({{"gameObjectNotifications", Table::record({{"pause", 7}})}})),
                             Value(Table::record({{"gameObjectCallbacks", callbacks}, {"nested", nested}}))};
    for (const Value& config : configs) {
        // Adds the configuration to any failure inside the loop, which would otherwise not show
        // which round it came from.
        SCOPED_TRACE(config.toString());
        auto popup = std::dynamic_pointer_cast<PopupBase::Popup>(
            Main::globalStack()->pushContentAndStart(Value(PopupBase::kModulePath), {config}));
        ASSERT_TRUE(popup);
        ASSERT_TRUE(popup->config());
        // Changes the caller's table after the push. A popup sharing it would now read 2;
        // configurations without "nested" pass this check in any case.
        nested->set("deep", 2);
        EXPECT_NE(popup->config()->get("nested")["deep"], Value(2)) << "a deep copy";
        run(500);
        popup->finish();
        run(500);
        EXPECT_EQ(contents(), "contentHome ");
        // Put back for the next round, as the last configuration would otherwise be copied with
        // the 2 already in it.
        nested->set("deep", 1);
    }
    // One start and one stop from the last configuration, in that order; the ill-typed ones before
    // it added nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"start popup stack", "stop popup stack"}));
}

}  // namespace
