// The feedback prompt and the rating panel on the real runtime after start-up,
// opened as a game over opens them (the game's rule on the global stack), and
// answered with real touches, the back key, and presses of the native alerts:
// the events on the rules' center, the analytics hits, the mail composer, the
// store's rating pop-up and "kNKRatingStatus". Screenshots of both prompts at
// rest go to $TMPDIR/plumes-screens.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/KeyInput.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/MailComposer.hpp"
#include "engine/native/RatePopup.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRating.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKRateDialogue.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// Opens the feedback prompt or the rating panel in a started game, answers it, and checks what
// each answer leaves behind. prompt() brings up the feedback content and voteWith() turns a star
// into that star's action; in these tests stars 1 to 3 lead to a mail alert and 4 and 5 to the
// rating panel, where the second answer is given. The posted events and the analytics hits are
// compared separately, because an answer such as later sends a hit but posts no event. Openings
// and closings are animated, so a step that depends on one has to run the game past it first.
class PromptFlows : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        // The clock is set before the base set-up, so that start-up already runs at this time.
        runtime.setWallTime(1800000000);
        GameRunFixture::SetUp();
        // Counted after start-up, so that hits sent while the game was starting stay out of
        // hits().
        hitsBefore = NKAnalytics::sentEventHits().size();
        for (const char* event : {"displayedFeedbackContent", "acceptedFeedback", "cancelFeedback", "displayedMailDialogue",
                                  "acceptedMail", "refusedMail", "displayedRateDialogue", "acceptedRating",
                                  "refusedRating"}) {
            // The names land in one vector in the order of posting, which lets a test compare a
            // whole sequence. The lambda captures this, so the listener must not outlive the
            // fixture.
            NKNotification::listen(scope, NKInteractionManager::notificationCenter(), event, [this, event](const nk::Values&) {
                events.push_back(event);
                return nk::Values{};
            });
        }
    }
    void TearDown() override {
        // The listeners go before the base class takes the game down, so nothing posted during
        // that can still write to events.
        scope.cancelAll();
        GameRunFixture::TearDown();
    }

    // The prompt of the fifth game over, at rest.
    std::shared_ptr<NKContentFeedback::Feedback> prompt() {
        NKInteractionManager::notify("playCount", 5);
        // The prompt goes on the stack handed over here, the global one, which is where top()
        // looks for it below. A failed expectation does not end the test, so callers assert the
        // returned pointer before using it.
        EXPECT_TRUE(NKInteractionManager::perform("feedbackInteraction",
                                                  Table::record({{"contentStack", Value(Main::globalStack())}})));
        run(600);
        return top<NKContentFeedback::Feedback>();
    }
    // Where star `n` (from 1) is on the screen.
    static nk::Point starAt(const NKContentFeedback::Feedback& f, std::size_t n) {
        // Stars count from 1 and the vector from 0, so star 3 is stars()[2]. An n of 0 would wrap
        // around to a huge index.
        return f.stars()[n - 1]->localToContent(0, 0);
    }
    // One frame runs after each phase, so the game has handled a touch before the next one or the
    // next check.
    void touch(nk::TouchPhase phase, nk::Point p) {
        runtime.service<nk::TouchInput>().touch(phase, p.x, p.y);
        run(kFrameMs);
    }
    void tap(nk::Point p) {
        touch(nk::TouchPhase::Began, p);
        touch(nk::TouchPhase::Ended, p);
    }
    // Touches the object's local origin, not the middle of its bounds, so the origin has to lie
    // where the object accepts touches.
    void tap(const nk::DisplayObject& o) { tap(o.localToContent(0, 0)); }
    // Down and up are dispatched together before the frame runs; a test sees one complete key
    // press.
    void backKey() {
        runtime.service<nk::KeyInput>().dispatch({"down", "back"});
        runtime.service<nk::KeyInput>().dispatch({"up", "back"});
        run(kFrameMs);
    }
    // One character for each star from left to right: with the third star chosen out of five the
    // result is "***..".
    std::string lit(const NKContentFeedback::Feedback& f) {
        std::string out;
        for (std::size_t i = 1; i <= f.stars().size(); ++i) out += f.starLit(i) ? '*' : '.';
        return out;
    }
    // The hits sent with category "NK-General" since start-up, as "action/label[/value]".
    std::vector<std::string> hits() {
        // A hit without a value has no third part: a vote for two stars reads
        // "Feedback/Confirm/2", the back key "Feedback/Later". Other categories are left out, so
        // unrelated analytics cannot upset the comparisons.
        std::vector<std::string> out;
        const auto& sent = NKAnalytics::sentEventHits();
        for (std::size_t i = hitsBefore; i < sent.size(); ++i) {
            const auto& h = sent[i];
            if (h.category != "NK-General") continue;
            std::string text = h.action + "/" + h.label.toString();
            if (!h.value.isNil()) text += "/" + h.value.toString();
            out.push_back(text);
        }
        return out;
    }
    nk::NativeAlerts& alerts() { return runtime.service<nk::NativeAlerts>(); }
    // Read again on each call, so an expectation sees the status as the latest answer left it.
    nk::Value status() { return NKSettings::read(NKRating::kStatusKey); }
    // Vote with star `n`: the prompt closes, then its action runs.
    void voteWith(NKContentFeedback::Feedback& f, std::size_t n) {
        // The star has to come first, because Vote does nothing without one. The 600 ms cover the
        // closing, after which the action runs; on return the alert or the panel can be looked up.
        // The caller's shared pointer keeps the prompt alive although it has left the stack.
        tap(starAt(f, n));
        tap(*f.confirmButton());
        run(600);
    }

    // Owns the listeners registered in SetUp; cancelling it removes them together.
    nk::Scope scope;
    std::vector<std::string> events;
    std::size_t hitsBefore = 0;
};

TEST_F(PromptFlows, VoteLightsWithTheFirstStarAndTheStarsFollowTheFinger) {
    auto f = prompt();
    ASSERT_TRUE(f) << contents();
    shot("feedback-prompt.png");
    EXPECT_EQ(events, std::vector<std::string>{"displayedFeedbackContent"});
    EXPECT_EQ(f->confirmButton()->currentState(), Value("off"));
    tap(*f->confirmButton());
    EXPECT_EQ(top<NKContentFeedback::Feedback>(), f) << "Vote does nothing before a star";

    // Choosing a star lights it and those before it. Going back from star 3 to star 1 must
    // therefore also put out stars 2 and 3, not only change the text.
    tap(starAt(*f, 3));
    EXPECT_EQ(lit(*f), "***..");
    EXPECT_EQ(NKText::textOf(*f->starText()), "\"Good.\"");
    EXPECT_EQ(f->confirmButton()->currentState(), Value("on"));
    tap(starAt(*f, 1));
    EXPECT_EQ(lit(*f), "*....");
    EXPECT_EQ(NKText::textOf(*f->starText()), "\"Awful.\"");

    // A drag without a release in between: the stars already follow at the Moved phase, so four
    // are lit before the finger lifts. selectedIndex() counts from 1, hence 5 for the last star.
    touch(nk::TouchPhase::Began, starAt(*f, 2));
    touch(nk::TouchPhase::Moved, starAt(*f, 4));
    EXPECT_EQ(lit(*f), "****.");
    touch(nk::TouchPhase::Moved, starAt(*f, 5));
    touch(nk::TouchPhase::Ended, starAt(*f, 5));
    EXPECT_EQ(f->selectedIndex(), 5u);
    shot("feedback-prompt-five-stars.png");
}

TEST_F(PromptFlows, TheBackKeyIsLaterWhileActiveAndTheNextListenerOnceClosing) {
    auto f = prompt();
    ASSERT_TRUE(f);
    int below = 0;
    auto next = nk::makeFunction1([&](const nk::Values&) {
        ++below;
        return Value(true);
    });
    // Position 2 places this listener behind the prompt's own, so it hears the key only when the
    // prompt leaves it unanswered.
    NKBackKeyListeners::insertBackKeyListener(next, 2);
    backKey();
    EXPECT_EQ(events, (std::vector<std::string>{"displayedFeedbackContent", "cancelFeedback"}));
    EXPECT_EQ(hits(), std::vector<std::string>{"Feedback/Later"});
    EXPECT_EQ(below, 0);
    backKey();  // closing: the prompt no longer answers
    EXPECT_EQ(below, 1);
    EXPECT_EQ(events.size(), 2u);
    run(600);
    EXPECT_TRUE(homeOnTop()) << contents();
    // The listener refers to the local counter below, so it must be gone before the test returns.
    NKBackKeyListeners::removeBackKeyListener(next);
}

TEST_F(PromptFlows, ALowRatingOffersTheMailAndSureOpensTheComposer) {
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 2);
    EXPECT_TRUE(homeOnTop()) << "the prompt has gone before its action runs: " << contents();
    auto alert = alerts().front();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Help us Improve!");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"No, thanks.", "Not now.", "Sure!"}));
    shot("feedback-mail-alert.png");
    // Alert buttons are numbered from 1 in the order shown: 1 is "No, thanks.", 2 "Not now." and 3
    // "Sure!".
    EXPECT_TRUE(alerts().press(alert, 3));
    const auto& mails = runtime.service<nk::NativeMailComposer>().shown();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["subject"].asString(), "Plumes of Dorvane - Feedback Mail");
    EXPECT_EQ(mails[0]["to"].asString(), "feedback@nkquarn.example");
    EXPECT_NE(mails[0]["body"].asString().find("App Version: 1.0<br>"), std::string::npos);
    // The vote is accepted before the mail alert is announced, and the mail only after the press;
    // comparing the full vector pins this order and rules out extra posts.
    EXPECT_EQ(events, (std::vector<std::string>{"displayedFeedbackContent", "acceptedFeedback", "displayedMailDialogue",
                                                "acceptedMail"}));
    EXPECT_EQ(hits(), (std::vector<std::string>{"Feedback/Confirm/2", "Mail Plumes of Dorvane - Feedback Mail/Ok"}));
    EXPECT_EQ(status()["kRatingCanceled"], Value(true)) << "a mail is the player's answer";
    EXPECT_EQ(status()["kRatingVersion"].asNumber(), 1);
}

TEST_F(PromptFlows, EachMailButtonRunsItsOwnRoleEvenWithOneLabelForTwo) {
    auto f = prompt();
    ASSERT_TRUE(f);
    // Later and cancel with one label: the press is matched by position.
    auto mailAlert = f->params()->get("stars")[1]["action"]["params"]["mailAlert"].asTable();
    mailAlert->set("mailCancelButton", "Not now.");
    voteWith(*f, 1);
    ASSERT_TRUE(alerts().front());
    EXPECT_TRUE(alerts().press(alerts().front(), 2));  // the later role
    EXPECT_EQ(hits().back(), "Mail Plumes of Dorvane - Feedback Mail/Later");
    // Later leaves the question open: neither the cancelled mark nor a refusal may appear. Had the
    // press been matched by its label, the first "Not now." could have run the cancel role
    // instead.
    EXPECT_TRUE(status()["kRatingCanceled"].isNil());
    EXPECT_EQ(std::count(events.begin(), events.end(), "refusedMail"), 0);
}

TEST_F(PromptFlows, WithoutACancelLabelTheMailAlertHasTwoButtonsAndNeverRefuses) {
    auto f = prompt();
    ASSERT_TRUE(f);
    // A nil label drops the button and moves the others up: "Not now." becomes button 1 and
    // "Sure!" button 2.
    f->params()->get("stars")[3]["action"]["params"]["mailAlert"].asTable()->set("mailCancelButton", Value());
    voteWith(*f, 3);
    ASSERT_TRUE(alerts().front());
    EXPECT_EQ(alerts().front()->buttons(), (std::vector<std::string>{"Not now.", "Sure!"}));
    // Closes the alert without pressing a button, which must count as later and not as a refusal.
    alerts().cancelAlert(alerts().front());
    EXPECT_EQ(hits().back(), "Mail Plumes of Dorvane - Feedback Mail/Later") << "a dismissal is later";
}

TEST_F(PromptFlows, NoThanksRefusesTheMail) {
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 1);
    ASSERT_TRUE(alerts().press(alerts().front(), 1));
    EXPECT_EQ(events.back(), "refusedMail");
    EXPECT_EQ(hits().back(), "Mail Plumes of Dorvane - Feedback Mail/Never");
    // Refusing sets the same mark as accepting the mail does; the two differ in their event, their
    // hit and whether the composer opens.
    EXPECT_EQ(status()["kRatingCanceled"], Value(true));
    EXPECT_TRUE(runtime.service<nk::NativeMailComposer>().shown().empty());
}

TEST_F(PromptFlows, WithoutMailTheErrorAlertShowsAndTheDialogueIsAnnouncedAllTheSame) {
    runtime.service<nk::NativeMailComposer>().setAvailable(false);
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 2);
    ASSERT_TRUE(alerts().front());
    EXPECT_EQ(alerts().front()->title(), "Mail Alert");
    EXPECT_EQ(alerts().front()->buttons(), std::vector<std::string>{"Close"});
    // The dialogue's event is posted even though the player sees the error alert, so this event
    // alone does not prove that a mail was offered.
    EXPECT_EQ(events.back(), "displayedMailDialogue");
    alerts().press(alerts().front(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "acceptedMail"), 0);
}

TEST_F(PromptFlows, AHighRatingOpensTheRatingPanelAndLetsDoItRatesTheApp) {
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 5);
    // The panel lives on the rate dialogue's own stack and not on the global one, so top() would
    // not find it.
    auto panelStack = NKRateDialogue::contentStack();
    ASSERT_TRUE(panelStack) << "the game's rule opens the panel through the rate dialogue";
    auto panel = std::dynamic_pointer_cast<NKContentRating::Rating>(panelStack->peekContent());
    ASSERT_TRUE(panel);
    run(600);  // up
    shot("rating-panel.png");
    ASSERT_EQ(panel->buttons().size(), 3u);
    EXPECT_EQ(events.back(), "displayedRateDialogue");
    // The panel's buttons count from 0 and stand in another order than the mail alert's: 0 is
    // later, 1 refuses and 2 rates.
    tap(*panel->buttons()[2]);
    run(600);
    EXPECT_TRUE(panelStack->isEmpty());
    const auto& asked = runtime.service<nk::NativeRatePopup>().requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["androidAppPackageName"].asString(), "com.nkquarn.plumesofdorvane");
    EXPECT_EQ(asked[0]["supportedAndroidStores"][1].asString(), "google");
    EXPECT_EQ(events.back(), "acceptedRating");
    EXPECT_EQ(hits(), (std::vector<std::string>{"Feedback/Confirm/5", "Rating/Ok"}));
    EXPECT_EQ(status()["kApplicationRated"], Value(true));
    // Reads by the literal key on purpose: status() goes through the constant, and would still
    // pass if the stored name changed.
    EXPECT_EQ(NKSettings::read("kNKRatingStatus")["kApplicationRated"], Value(true));

    // A second prompt reuses the dialogue's stack.
    NKRateDialogue::newDialogue(Value(Table::record({{"rateAlert", NKRequire::require("NKConfig.NKRatingConfig")}})));
    EXPECT_EQ(NKRateDialogue::contentStack(), panelStack);
    EXPECT_EQ(panelStack->numContents(), 1u);
}

TEST_F(PromptFlows, APopUpThatIsNotShownPostsNoAcceptance) {
    // The pop-up stays available but reports that it was not shown, unlike setAvailable(false),
    // which keeps the panel from opening at all.
    runtime.service<nk::NativeRatePopup>().setShows(false);
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 4);
    auto panel = std::dynamic_pointer_cast<NKContentRating::Rating>(NKRateDialogue::contentStack()->peekContent());
    ASSERT_TRUE(panel);
    run(600);
    tap(*panel->buttons()[2]);
    // The hit records the press, while the event and the rated mark need the pop-up to have been
    // shown. The player therefore does not count as having rated.
    EXPECT_EQ(std::count(events.begin(), events.end(), "acceptedRating"), 0);
    EXPECT_EQ(hits().back(), "Rating/Ok");
    EXPECT_TRUE(status()["kApplicationRated"].isNil());
    EXPECT_TRUE(runtime.service<nk::UrlOpener>().opened().empty()) << "no page fallback outside an Amazon build";
}

TEST_F(PromptFlows, TheBackKeyIsInertWhileThePanelScalesInThenActsAsNotNow) {
    NKRateDialogue::newDialogue(Value(Table::record({{"rateAlert", NKRequire::require("NKConfig.NKRatingConfig")}})));
    auto stack = NKRateDialogue::contentStack();
    // At 300 ms the panel is still on its way in, so the key must change nothing. The further 400
    // ms bring the total past the 600 ms the other tests wait, and the same key then closes it.
    run(300);  // fading in, the panel not yet up
    backKey();
    EXPECT_EQ(stack->numContents(), 1u);
    EXPECT_TRUE(hits().empty());
    run(400);
    backKey();
    run(600);
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(hits(), std::vector<std::string>{"Rating/Later"});
    EXPECT_EQ(events, std::vector<std::string>{"displayedRateDialogue"}) << "later posts nothing to the rules";
}

TEST_F(PromptFlows, NoThanksRefusesTheRating) {
    NKRateDialogue::newDialogue(Value(Table::record({{"rateAlert", NKRequire::require("NKConfig.NKRatingConfig")}})));
    run(600);
    auto panel = std::dynamic_pointer_cast<NKContentRating::Rating>(NKRateDialogue::contentStack()->peekContent());
    ASSERT_TRUE(panel);
    tap(*panel->buttons()[1]);
    // Checked straight after the tap: the answer is recorded at once and does not wait for the
    // panel to close.
    EXPECT_EQ(events.back(), "refusedRating");
    EXPECT_EQ(hits().back(), "Rating/Never");
    EXPECT_EQ(status()["kRatingCanceled"], Value(true));
}

TEST_F(PromptFlows, ARateAlertWithoutCancelShowsTwoButtonsSideBySideAndCentred) {
    // The label is removed from a copy, so the configuration table shared through NKRequire keeps
    // its cancel button.
    auto texts = NKTable::copy(NKRequire::require("NKConfig.NKRatingConfig").asTable());
    texts->set("rateCancelButton", Value());
    NKRateDialogue::newDialogue(Value(Table::record({{"rateAlert", texts}})));
    run(600);
    auto panel = std::dynamic_pointer_cast<NKContentRating::Rating>(NKRateDialogue::contentStack()->peekContent());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->buttons().size(), 2u);
    auto left = panel->buttons()[0]->contentBounds(), right = panel->buttons()[1]->contentBounds();
    // Checks the gap between the two buttons, then that the middle of the pair lies on the box's
    // centre. With outer edges at 140 and 340, for example, that centre would have to be 240.
    EXPECT_NEAR(right.xMin - left.xMax, 5, 0.5);
    double centre = panel->boxGroup()->localToContent(0, 0).x;
    EXPECT_NEAR((left.xMin + right.xMax) / 2, centre, 0.5);
}

TEST_F(PromptFlows, RatingImpossibleShowsTheRateAlert) {
    runtime.service<nk::NativeRatePopup>().setAvailable(false);
    auto f = prompt();
    ASSERT_TRUE(f);
    voteWith(*f, 5);
    ASSERT_TRUE(alerts().front());
    EXPECT_EQ(alerts().front()->title(), "Rate Alert");
    EXPECT_EQ(alerts().front()->message(), "Rate is unavailable at the moment.");
    // The alert replaces the panel: the dialogue has not even created its stack.
    EXPECT_FALSE(NKRateDialogue::contentStack());
}

TEST_F(PromptFlows, AnAmazonBuildWithoutThePopUpOpensTheStorePage) {
    // The store flags are read from this global table, so swapping them turns the running game
    // into an Amazon build.
    runtime.global("NKStore").asTable()->set("google", false);
    runtime.global("NKStore").asTable()->set("amazon", true);
    runtime.service<nk::NativeRatePopup>().setShows(false);
    NKRateDialogue::newDialogue(Value(Table::record({{"rateAlert", NKRequire::require("NKConfig.NKRatingConfig")}})));
    run(600);
    auto panel = std::dynamic_pointer_cast<NKContentRating::Rating>(NKRateDialogue::contentStack()->peekContent());
    ASSERT_TRUE(panel);
    tap(*panel->buttons()[2]);
    EXPECT_EQ(runtime.service<nk::UrlOpener>().opened(),
              std::vector<std::string>{"https://www.amazon.com/gp/mas/dl/android?p=com.nkquarn.plumesofdorvane"});
    // The pop-up is still asked first, with "amazon" as the store; the page opens because it was
    // not shown.
    EXPECT_EQ(runtime.service<nk::NativeRatePopup>().requests()[0]["supportedAndroidStores"][1].asString(), "amazon");
    EXPECT_EQ(events.back(), "acceptedRating") << "the page was shown";
}

}  // namespace
