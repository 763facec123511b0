#pragma once
// TutorialStateMachine: the tutorial's pages as states. State k (1 to n, the
// initial state 1) shows page k, centred on the screen in the tutorial's
// group, and plays `Tutorial`; the input "Next" leads to k + 1. State n + 1
// calls `onEnd` with the machine and accepts no input.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"

namespace TutorialStateMachine {

inline constexpr const char* kNext = "Next";

class Machine : public NKStateMachine::Machine {
public:
    struct Params {
        std::vector<std::string> pages;  // image names, in order
        nk::Group* content = nullptr;    // where pages are shown; it owns the machine
        std::function<void(Machine&)> onEnd;
    };
    explicit Machine(Params params);

    const std::vector<std::string>& pages() const { return params_.pages; }
    // The page image on screen; null before the first page.
    const nk::DisplayObjectPtr& page() const { return page_; }
    // The number of the page on screen (0 before the first and after the last).
    std::size_t pageNumber() const;

    void addPage(std::size_t number);
    void removePage();

private:
    static NKStateMachine::DefinitionPtr definitionFor(std::size_t pages);

    Params params_;
    nk::DisplayObjectPtr page_;
};

}  // namespace TutorialStateMachine
