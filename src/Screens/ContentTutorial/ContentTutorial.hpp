#pragma once
// ContentTutorial (module "Screens.ContentTutorial.ContentTutorial",
// `tutorialContentScriptFile`): the game's instructions as six pictures over
// "bg.png" and a box, one per tap; the tap after the last one closes it. It
// enters and leaves under the plain fade: hidden until the screen is black,
// then shown and taking touches; closed, it is hidden and taken off under
// black, where it calls `params.callback` (the first play's run) when given.
//
// It answers no back key by itself: on the first play the back key does not
// close it. Shown as help over another screen (`openAsHelp`), the back key
// closes it until it has closed.
#include <functional>
#include <memory>

#include "Screens/ContentTutorial/TutorialStateMachine.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace ContentTutorial {

inline constexpr double kFadeTime = 200;
inline constexpr double kBoxWidth = 370, kBoxHeight = 310;

class Tutorial : public NKContentStack::Content {
public:
    // `params.callback` (optional): a function of no arguments, called under
    // black once the tutorial has been taken off.
    static std::shared_ptr<Tutorial> create(const nk::Value& params);
    std::string typeName() const override { return "contentTutorial"; }

    // Closes the tutorial (once): stops taking touches and leaves under the plain fade.
    void finish();
    // Lets the back key close the tutorial while it is active (help over a screen).
    void closeOnBackKey();

    TutorialStateMachine::Machine& stateMachine() { return *stateMachine_; }
    const NKContentStack::ContentStackPtr& contentStack() const { return contentStack_; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void withdraw() override;

private:
    void build();
    void show();
    bool touch(const nk::DisplayEvent& event);
    void pushFade(std::function<void(Tutorial&)> atBlack);

    nk::Value callback_;
    std::unique_ptr<TutorialStateMachine::Machine> stateMachine_;
    NKContentStack::ContentStackPtr contentStack_;
    nk::ListenerId touchListener_ = 0;
    nk::FunctionPtr backKeyClose_;
};

// Pushes the tutorial without a callback over what `stack` shows and lets the
// back key close it: the map's help.
std::shared_ptr<Tutorial> openAsHelp(const NKContentStack::ContentStackPtr& stack);

nk::Value moduleValue();

}  // namespace ContentTutorial
