/*
 * Builds four button demos, each by a function that takes a report callback and returns a new
 * group with its buttons and captions. The functions share no state: whatever a press needs later
 * is copied into its handler, since the building function has returned by then. Looks come from
 * GalleryStyle, behaviour from the library's button modules, and every handler ends in a line of
 * text for the report. module() hands the four functions over under the names by which the demos
 * are listed.
 */
#include "Gallery/ButtonsTab.hpp"

#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKRadioButtons.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTimedButton.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "nkquarnlibrary/NKWidget/ButtonMultiState.hpp"

namespace ButtonsTab {

using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

// The same figure is written out as text in the "timed fired" report and in the caption, so the
// three have to change together.
constexpr double kTimedCoolDownMs = 2000;

// Wraps a handler that only acts into a function value that returns no results, which lets a plain
// lambda sit in a parameter record.
Value action(std::function<void(const nk::Values&)> f) {
    return Value(nk::makeFunction([f = std::move(f)](const nk::Values& a) {
        f(a);
        return nk::Values{};
    }));
}

nk::DisplayObjectPtr basicAndThreeState(const Report& report) {
    auto group = nk::Group::create();
    auto basic = ButtonBasic::newButton(Table::record({{"contents", GalleryStyle::frameBuilder("gl_face")},
                                                       {"onPress", action([report](auto&) { report("basic pressed"); })},
                                                       {"onRelease", action([report](auto&) { report("basic released"); })}}));
    basic->setPosition(-90, -10);
    group->insert(basic);
    group->insert(GalleryTab::caption("basic", -90, 40));

    static const char* const kStates[] = {"one", "two", "three"};
    auto builders = Table::make();
    for (int i = 0; i < 3; ++i) {
        // The modulo closes the ring of states: for i = 2 the next index is (2 + 1) % 3 = 0, so
        // "three" leads back to "one".
        std::string name = kStates[i], next = kStates[(i + 1) % 3];
        std::string face = "gl_state_" + std::to_string(i + 1);
        // The builder runs after this loop pass is over, so it copies name, next, face and the
        // report; references to the loop's strings would dangle.
        builders->set(name, Value(nk::makeFunction1([=](const nk::Values&) {
                          auto onRelease = action([=](const nk::Values& a) {
                              report("three-state " + name + " -> " + next);
                              // The handler finds the multi-state button in its first argument
                              // instead of capturing it, because the builders are made before that
                              // button exists. If the argument is something else, the report is
                              // still written but the state stays as it was.
                              if (auto b = nk::arg(a, 0).as<ButtonMultiState::MultiStateButton>()) b->setState(next);
                          });
                          return Value(ButtonBaseBasic::newBase(Table::record(
                              {{"contents", GalleryStyle::frameBuilder(face)}, {"onRelease", onRelease}})));
                      })));
    }
    auto multi = ButtonMultiState::newButton(
        Table::record({{"width", 64}, {"height", 64}, {"stateBuilders", builders}, {"initialState", "one"}}));
    multi->setPosition(90, -10);
    group->insert(multi);
    group->insert(GalleryTab::caption("three-state", 90, 40));
    return group;
}

nk::DisplayObjectPtr radioRow(const Report& report) {
    static const char* const kLabels[] = {"Red", "Green", "Blue"};
    auto pairs = Table::make();
    for (const char* label : kLabels) {
        pairs->append(Value(GalleryStyle::radioLooks(label)));
    }
    // Makes one handler for each kind of event, differing only in the closing word. The labels
    // need no capture because the array is static.
    auto said = [report](const char* what) {
        return action([report, what](const nk::Values& a) {
            // The button's index is the second argument and counts from 1, so 2 reads kLabels[1],
            // "Green". A missing index becomes 0 and is reported as "?" instead of reading outside
            // the array.
            int i = nk::arg(a, 1).asInt(0);
            report(std::string("radio ") + (i >= 1 && i <= 3 ? kLabels[i - 1] : "?") + " " + what);
        });
    };
    auto radio = NKRadioButtons::newRadioButtons(Table::record({{"buttonsParams", pairs},
                                                                {"onSelectButton", said("selected")},
                                                                {"onDeselectButton", said("deselected")}}));
    radio->setPosition(-100, 0);
    auto group = nk::Group::create();
    group->insert(radio);
    group->insert(GalleryTab::caption("radio row", 0, 36));
    return group;
}

nk::DisplayObjectPtr timed(const Report& report) {
    // The release handler has to reach a button that can only be made from the parameters holding
    // that handler. This shared slot breaks the circle: the handler copies it now and it is filled
    // once the button exists. The slot is weak so that the button's own handler does not keep the
    // button alive.
    auto holder = std::make_shared<std::weak_ptr<NKTimedButton::TimedButton>>();
    auto enabled = GalleryStyle::look("gl_timed", "Fire");
    enabled->set("onRelease", action([report, holder](auto&) {
                     report("timed fired: cooling down 2000 ms");
                     // Starts the cool-down by hand after the report; an empty slot or a button
                     // already gone is passed over.
                     if (auto b = holder->lock()) b->delay();
                 }));
    auto disabled = GalleryStyle::look("gl_timed_disabled", "Wait");
    disabled->set("onRelease", action([report](auto&) { report("timed still cooling down"); }));
    auto button = NKTimedButton::newButton(Table::record({{"enabledButtonParams", enabled},
                                                          {"disabledButtonParams", disabled},
                                                          {"fillImage", GalleryStyle::frameImage("gl_fill")},
                                                          {"fillMask", GalleryStyle::kFillMask},
                                                          {"fillInitialOffsetY", 0},
                                                          {"fillFinalOffsetY", 0},
                                                          {"delayTime", kTimedCoolDownMs}}));
    *holder = button;
    auto group = nk::Group::create();
    group->insert(button);
    group->insert(GalleryTab::caption("timed, 2000 ms", 0, 36));
    return group;
}

nk::DisplayObjectPtr popUpOpener(const Report& report) {
    auto params = GalleryStyle::look("gl_button", "Pop-up");
    params->set("onRelease", action([report](auto&) {
                    report("popup opened");
                    // Turns the C++ callback into a function value, since the pop-up gets its
                    // parameters as a record. The key "report" is the one DemoPopUp looks up, and
                    // a missing text arrives as an empty line.
                    auto reportValue = Value(nk::makeFunction([report](const nk::Values& a) {
                        report(nk::arg(a, 0).asString(""));
                        return nk::Values{};
                    }));
                    NKPopUp::openPopUp("Gallery.DemoPopUp", Value(Table::record({{"report", reportValue}})));
                }));
    auto group = nk::Group::create();
    group->insert(NKStyle::newButton(params));
    group->insert(GalleryTab::caption("modal pop-up", 0, 36));
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"basic", basicAndThreeState},
                                     {"radio", radioRow},
                                     {"timed", timed},
                                     {"popup", popUpOpener}});
}

}  // namespace ButtonsTab
