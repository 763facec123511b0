#pragma once
// ContentGameOver (module "Screens.ContentGameOver.ContentGameOver",
// `gameOverContentScriptFile`): the mission debriefing after every run. It
// shows the outcome, the three score bonuses, the total, the level's best
// score before the run (and "New best score!" when the run beat it) and the
// three medals, writes the medals the run won into the level's saved record
// and counts the play. After the intro level of the first play it takes
// back what the intro lent, giving back the coins, gems and upgrades the
// player held before it (IntroLoan), and writes "firstPlay" false. The coin
// and gem counters at the top right open their shops. CONTINUE leaves
// through the fade to the home screen.
#include <memory>

#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/MenuCounters.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentGameOver {

inline constexpr const char* kModulePath = "Screens.ContentGameOver.ContentGameOver";

// The broadcast names the screen hands to its children; nothing sends them.
inline constexpr const char* kPauseObjects = "kContentGameOverPauseObjects";
inline constexpr const char* kResumeObjects = "kContentGameOverResumeObjects";
inline constexpr const char* kStopObjects = "kContentGameOverStopObjects";

class GameOver : public ContentFade::Screen {
public:
    static std::shared_ptr<GameOver> create(const nk::Value& params);
    std::string typeName() const override { return "contentGameOver"; }

    void continueButtonEvent();
    void softCurrencyButtonEvent();
    void hardCurrencyButtonEvent();

    nk::TablePtr params;
    bool newBestScore = false, firstPlay = false;
    nk::DisplayObjectPtr title;
    widget::WidgetPtr continueButton;
    MenuCounters::Counters counters;  // coins (soft) and gems (hard)

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void saveMedals();
};

nk::Value moduleValue();

}  // namespace ContentGameOver
