#pragma once
// ContentGameOver (module "Screens.ContentGameOver.ContentGameOver",
// `gameOverContentScriptFile`): the mission debriefing after every run. On
// start it counts the play (written, then announced to the interaction rules,
// which may push the feedback prompt), asks the ads front for the
// "GameOverScreen" interstitial and writes the medals the run won into the
// level's saved record at once. When the fade from black has cleared, the
// mission panel ("endgame.json", shared with the briefing) comes in: the
// medals held before stand, the new ones fly in one after another, then the
// score; "New best score!" follows 500 ms after it when the run beat the
// level's best. OK slides in and leads through the fade to the
// level map, selecting this level.
//
// After the intro level of the first play it takes back what the intro lent
// (IntroLoan), writes "firstPlay" false and tells the commander's story
// instead ("enter_endgame0", four speeches in turn); OK comes 400 ms after it.
#include <memory>
#include <string>
#include <vector>

#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/MenuCounters.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ContentGameOver {

inline constexpr const char* kModulePath = "Screens.ContentGameOver.ContentGameOver";

// The broadcast names the screen hands to its children; nothing sends them.
inline constexpr const char* kPauseObjects = "kContentGameOverPauseObjects";
inline constexpr const char* kResumeObjects = "kContentGameOverResumeObjects";
inline constexpr const char* kStopObjects = "kContentGameOverStopObjects";

// The wait after the panel's score before "New best score!", and after the
// story before OK comes, in ms.
inline constexpr double kNewBestDelay = 500, kStoryButtonDelay = 400;
// How OK slides in (after its delay) and out.
inline constexpr double kButtonTime = 150, kButtonDelay = 300, kButtonMargin = 8;

// The commander's story after the first play, in the order told.
inline constexpr const char* kStory[] = {
    "At ease, soldier!", "V.E.X.O.R. has become too powerful! We must retreat!",
    "Your old chopper was destroyed in the assault, but we've got a brand new one for you!",
    "With the right enhancements, it should be powerful enough to take V.E.X.O.R. down for good!"};

class GameOver : public ContentFade::Screen {
public:
    static std::shared_ptr<GameOver> create(const nk::Value& params);
    std::string typeName() const override { return "contentGameOver"; }

    void okButtonEvent();
    void softCurrencyButtonEvent();
    void hardCurrencyButtonEvent();

    nk::TablePtr params;
    bool newBestScore = false, firstPlay = false;
    // The medals the level held before this run, and those the run won that it
    // had not (0 boss, 1 survivors, 2 enemies).
    bool heldMedals[3] = {false, false, false};
    std::vector<std::size_t> newMedals;
    nk::DisplayObjectPtr title;
    // The mission panel: scores, medals, best score and the first play's story.
    NKSkeleton::SkeletonPtr panel;
    widget::WidgetPtr okButton;
    MenuCounters::Counters counters;  // coins (soft) and gems (hard)
    // True once OK has slid in.
    bool okReady = false;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void buildPanel();
    void countPlay(const NKContentStack::ContentStackPtr& stack);
    void saveMedals();
    // The entries, when the fade from black has cleared.
    void animate();
    void animateFirstPlay();
    void onStartAnimation(const std::string& animation);
    void onCompleteAnimation(const std::string& animation);
    void animateButtonIn();
    void finish();
};

nk::Value moduleValue();

}  // namespace ContentGameOver
