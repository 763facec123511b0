#pragma once
// ContentGameOver (module "Screens.ContentGameOver.ContentGameOver",
// `gameOverContentScriptFile`): the mission debriefing after every run. It
// shows the outcome, the three score bonuses, the total, the level's best
// score before the run (and "New best score!" when the run beat it) and the
// three medals, writes the medals the run won into the level's saved record
// and counts the play. After the intro level of the first play it takes
// back what the intro lent, giving back the coins, gems and upgrades the
// player held before it (IntroLoan), and writes "firstPlay" false. CONTINUE
// leaves through the fade to the home screen.
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentGameOver {

inline constexpr const char* kModulePath = "Screens.ContentGameOver.ContentGameOver";

class GameOver : public NKContentStack::Content {
public:
    static std::shared_ptr<GameOver> create(const nk::Value& params);
    std::string typeName() const override { return "contentGameOver"; }

    void continueButtonEvent();

    nk::TablePtr params;
    bool newBestScore = false, firstPlay = false;
    nk::DisplayObjectPtr title;
    widget::WidgetPtr continueButton;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void saveMedals();
    NKContentStack::ContentStackPtr stack_;
};

nk::Value moduleValue();

}  // namespace ContentGameOver
