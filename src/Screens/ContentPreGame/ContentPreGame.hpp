#pragma once
// ContentPreGame (module "Screens.ContentPreGame.ContentPreGame",
// `preGameContentScriptFile`): the mission briefing between the hangar and
// the run of the level record `level`: "Mission %02d", the level's best
// score, the medals already won and the commander's speech naming the next
// goal, on the mission panel ("endgame.json", shared with the debriefing)
// that comes in when the fade from black has cleared. "Start Mission" slides
// in after it; its tap locks the screen, plays the panel's exit and, when that
// has ended, starts the run. Back returns to the hangar.
#include <memory>
#include <string>

#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/MenuCounters.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"
#include "Screens/MissionPanel.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ContentPreGame {

// How the Start button slides.
inline constexpr double kButtonTime = 150, kButtonDelay = 150, kButtonMargin = 8;
// The mission panel's one animation state.
inline constexpr const char* kPanelState = MissionPanel::kState;
// The label fits the general OK button.
inline constexpr double kStartLabelSize = 15;

// The medals won on a level, from its saved record (an absent flag counts as not won).
struct Medals {
    bool bosses = false, survivors = false, enemies = false;
};
Medals medalsOf(const nk::Value& level);
// The commander's speech for the medals won: the next goal, or the area cleared.
const char* makeSpeech(const Medals& medals);

class PreGame : public ContentFade::Screen {
public:
    static std::shared_ptr<PreGame> create(const nk::Value& params);
    std::string typeName() const override { return "contentPreGame"; }

    void startButtonEvent();
    void backButtonEvent();
    void softCurrencyButtonEvent();
    void hardCurrencyButtonEvent();

    nk::TablePtr level;
    Medals medals;
    long long bestScore = 0;
    std::string speech;
    MenuCounters::Counters counters;
    widget::WidgetPtr backButton, startButton;
    nk::DisplayObjectPtr title;
    NKSkeleton::SkeletonPtr panel;
    // True once the Start button has slid in.
    bool startReady = false;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void buildPanel();
    // The entering steps, when the fade from black has cleared.
    void animate();
    void onStartAnimation(const std::string& animation);
    void onCompleteAnimation(const std::string& animation);
    void finish(const char* next);
};

nk::Value moduleValue();

}  // namespace ContentPreGame
