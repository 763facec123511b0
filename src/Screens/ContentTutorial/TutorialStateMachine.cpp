/*
 * Turns a list of image names into a chain of numbered states that swap one picture in the
 * tutorial's group. Entering a page state plays the sound and calls addPage; entering the state
 * after the last page calls onEnd.
 */
#include "Screens/ContentTutorial/TutorialStateMachine.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentTutorial/ContentTutorialStylesheet.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace TutorialStateMachine {

// For 6 pages this makes states 1 to 7: "Next" in state 6 leads to 7, the end. With no pages,
// state 1 is itself the end, so entering it calls onEnd at once.
NKStateMachine::DefinitionPtr Machine::definitionFor(std::size_t pages) {
    auto definition = std::make_shared<NKStateMachine::Definition>();
    definition->initialState = nk::Value(1);
    for (std::size_t number = 1; number <= pages; ++number) {
        NKStateMachine::State page;
        page.onEnter = [number](NKStateMachine::Machine& m, const nk::Values&) {
            NKAudio::playSound(NKAudioConfig::sound("Tutorial"));
            static_cast<Machine&>(m).addPage(number);
        };
        page.on(nk::Value(kNext), nk::Value(static_cast<double>(number + 1)));
        definition->states[nk::Value(static_cast<double>(number))] = std::move(page);
    }
    NKStateMachine::State end;
    end.onEnter = [](NKStateMachine::Machine& m, const nk::Values&) {
        // The last page stays on screen under the closing fade.
        auto& machine = static_cast<Machine&>(m);
        if (machine.params_.onEnd) machine.params_.onEnd(machine);
    };
    definition->states[nk::Value(static_cast<double>(pages + 1))] = std::move(end);
    return definition;
}

Machine::Machine(Params params) : params_(std::move(params)) { addStateMachine(definitionFor(params_.pages.size())); }

std::size_t Machine::pageNumber() const {
    if (!page_) return 0;
    // In the end state the last picture is still there, but its number, 7 of 6, is out of range
    // and gives 0.
    return nk::toInteger<std::size_t>(state().asNumber(0), nk::Fraction::Refuse, 1, params_.pages.size()).value_or(0);
}

void Machine::addPage(std::size_t number) {
    // The old page goes first, so a number out of range leaves no page on screen.
    removePage();
    if (!params_.content || number < 1 || number > params_.pages.size()) return;
    const auto& screen = NKScreenDimensions::screen();
    page_ = ContentTutorialStylesheet::image(params_.pages[number - 1], screen.centerX, screen.centerY);
    if (page_) params_.content->insert(page_);
}

void Machine::removePage() {
    // The picture may already have been removed along with its group; it is then only let go.
    if (page_ && !page_->removed()) page_->removeSelf();
    page_.reset();
}

}  // namespace TutorialStateMachine
