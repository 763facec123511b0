/*
 * Builds the four demos of a gallery tab, each a factory that takes a report callback and returns
 * a display group, and hands them over by name in module(). Inside a demo, taps and runtime events
 * drive a widget, and the outcome goes out as a short line through report. The power bar and the
 * countdown hear runtime events through whileShown, which ties the listener to a display object;
 * their closures hold the widget weakly and lock it on each call. The alert demo also keeps state
 * beyond its group, in a flag held as a runtime service.
 */
#include "Gallery/MetersTab.hpp"

#include <cmath>
#include <cstdio>

#include "Constants.hpp"
#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKAlert.hpp"
#include "nkquarnlibrary/NKAnimatedLabel.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKChronometer.hpp"
#include "nkquarnlibrary/NKLoadingBar.hpp"
#include "nkquarnlibrary/NKPowerBar.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTextField.hpp"

namespace MetersTab {

using GalleryTab::button;
using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

constexpr const char* kFont = "muroslant";
// Also the key of the alert: registering it, displaying it and turning it off all pass this title,
// so the three calls must keep using one constant.
constexpr const char* kAlertTitle = "Meters tip";
constexpr nk::Color kCream{1, 0.95f, 0.8f, 1};
constexpr nk::Color kInk{0.14f, 0.1f, 0.07f, 1};

// A builder of rounded w x h plates in one colour, with a dark rim.
Value plates(double w, double h, nk::Color fill) {
    // Wrapped as a function, so each call makes a new plate instead of sharing one object. The
    // corner radius is a third of the shorter side: 6 for the 220 x 18 plate.
    return Value(nk::makeFunction1([=](const nk::Values&) {
        auto r = nk::RoundedRect::create(w, h, std::min(w, h) / 3);
        r->setFillColor(fill);
        r->setStrokeColor(kInk);
        r->setStrokeWidth(1.5);
        return Value(r);
    }));
}

nk::DisplayObjectPtr text(const std::string& s, double size, double x, double y) {
    auto t = NKBitmapText::displayNewText(
        Table::record({{"text", s}, {"font", kFont}, {"fontSize", size}}));
    t->setFillColor(kCream);
    t->setAnchor(0.5, 0.5);
    t->setPosition(x, y);
    return t;
}

// Listens to a runtime event for as long as `owner` is shown.
void whileShown(const nk::DisplayObjectPtr& owner, const std::string& event,
                nk::RuntimeEvents::Listener listener) {
    auto& events = nk::rt().service<nk::RuntimeEvents>();
    // The listener is moved into the service, so the id is kept as the handle for taking it out
    // again. Without that, the service would go on holding it after the owner is gone.
    auto id = events.addEventListener(event, std::move(listener));
    owner->onRemoved([id](nk::DisplayObject&) {
        nk::rt().service<nk::RuntimeEvents>().removeEventListener(id);
    });
}

nk::DisplayObjectPtr bars(const Report& report) {
    auto group = nk::Group::create();
    auto power = NKPowerBar::create(
        Table::record({{"backgroundImage", plates(220, 18, {0.09f, 0.11f, 0.15f, 1})},
                       {"markerImage", plates(10, 30, {0.98f, 0.76f, 0.2f, 1})},
                       {"markerInsetLeft", 6},
                       {"markerInsetRight", 6},
                       {"orientation", Table::record({{"x", 1}, {"y", 0}})},
                       {"animationTimes", 1000}}));
    power->setPosition(0, -48);
    group->insert(power);
    std::weak_ptr<NKPowerBar::PowerBar> weakPower = power;
    // Shared by the event listener, which writes it, and the tap handler, which reads it to choose
    // between stop and start. It follows the phases the bar announces rather than the taps
    // themselves.
    auto running = std::make_shared<bool>(false);
    whileShown(power, NKPowerBar::kEventName, [weakPower, running, report](const nk::TablePtr& e) {
        auto bar = weakPower.lock();
        // The event goes through the runtime and not through one bar, so the target is compared to
        // ignore other power bars, and a bar already gone fails the lock.
        if (!bar || e->get("target").as<NKPowerBar::PowerBar>() != bar) return;
        std::string phase = e->get("phase").asString();
        if (phase == "stop") {
            *running = false;
            report("power bar stopped at " +
                   std::to_string(static_cast<int>(std::lround(e->get("value").asNumber()))));
        } else if (phase == "start") {
            *running = true;
        }
    });
    // A tap on the bar stops the marker, or starts it again.
    auto hit = nk::Rect::create(240, 44);
    // Larger than the 220 x 18 plate, so the thin bar is easier to hit. Being invisible, it is
    // made hit-testable explicitly.
    hit->setPosition(0, -48);
    hit->setVisible(false);
    hit->setHitTestable(true);
    hit->addEventListener("tap", [weakPower, running](nk::DisplayEvent&) {
        if (auto bar = weakPower.lock()) *running ? bar->stop() : bar->start();
        return true;
    });
    group->insert(hit);
    // Started after the listener is registered, so a start phase sent from within this call still
    // sets the flag; otherwise the first tap could start the bar instead of stopping it.
    power->start();
    group->insert(GalleryTab::caption("power bar: tap to stop", 0, -20));

    auto loading = NKLoadingBar::create(Table::record(
        {{"x", 0},
         {"y", 18},
         {"initialValue", 50},
         {"backgroundImage", plates(208, 28, {0.09f, 0.11f, 0.15f, 1})},
         {"fillImages",
          Table::list({Value(Table::record(
              {{"image", plates(200, 20, {0.35f, 0.78f, 0.42f, 1})}, {"speed", 0.4}}))})},
         {"mask", std::string(Constants::generalResourcesFolder) + "mask_loading_bar"}}));
    group->insert(loading);
    std::weak_ptr<NKLoadingBar::LoadingBar> weakLoading = loading;
    auto step = [weakLoading, report](double by) {
        return [weakLoading, report, by] {
            auto bar = weakLoading.lock();
            if (!bar) return;
            // Clamped to 0..100 before use: at 95, +10 gives 105 and becomes 100. The callback
            // captures this target, so the report names the value asked for and not one read from
            // the bar later.
            double value = std::fmin(100, std::fmax(0, bar->value + by));
            bar->setValue(value, true, [report, value] {
                report("loading bar at " + std::to_string(static_cast<int>(value)));
            });
        };
    };
    group->insert(button("-10", -70, 60, step(-10)));
    group->insert(button("+10", 70, 60, step(10)));
    return group;
}

std::string clockText(double seconds) {
    // Rounded up so a second counts until it has fully passed: 29.2 shows as 0:30, and 0:00
    // appears once nothing is left. 75 gives 1:15.
    int whole = static_cast<int>(std::ceil(seconds));
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", whole / 60, whole % 60);
    return buffer;
}

nk::DisplayObjectPtr clock(const Report& report) {
    auto group = nk::Group::create();
    auto shown = text(clockText(30), 28, -80, -20);
    group->insert(shown);
    group->insert(GalleryTab::caption("countdown", -80, 20));
    auto chronometer =
        NKChronometer::create(Table::record({{"countdown", true}, {"initialTime", 30}}));
    // Both are weak in the listener below. The strong reference to the chronometer that this
    // function leaves behind is the one in the removal handler, so that handler must keep
    // capturing it by value.
    std::weak_ptr<NKChronometer::Chronometer> weakClock = chronometer;
    std::weak_ptr<nk::DisplayObject> weakText = shown;
    whileShown(shown, NKChronometer::kChronometerEvent,
               [weakClock, weakText, report](const nk::TablePtr& e) {
                   auto c = weakClock.lock();
                   auto t = weakText.lock();
                   if (!c || !t || e->get("target").as<NKChronometer::Chronometer>() != c) return;
                   std::string now = clockText(e->get("time").asNumber());
                   // The old text doubles as the record of the last report, so the comparison has
                   // to come before the overwrite. Further events within the same displayed second
                   // are silent.
                   if (NKText::textOf(*t) != now) report("countdown " + now);
                   NKText::setTextOf(*t, now);
                   if (e->get("phase").asString() == "timeUp") c->stop();
               });
    chronometer->start();
    // The chronometer lives with its text.
    shown->onRemoved([chronometer](nk::DisplayObject&) { chronometer->stop(); });

    auto style = Table::record(
        {{"font", kFont}, {"size", 22}, {"color", Table::list({0.98, 0.76, 0.2, 1})}});
    auto label = NKAnimatedLabel::create(
        Table::record({{"label", "+50"}, {"defaultStyle", style}, {"x", 80}, {"y", -20}}));
    group->insert(label);
    std::weak_ptr<NKAnimatedLabel::AnimatedLabel> weakLabel = label;
    group->insert(button("Bonus", 80, 40, [weakLabel, report] {
        auto l = weakLabel.lock();
        if (!l) return;
        // Puts back the opacity, scale and starting y, so a repeated play begins from the same
        // look wherever the last one left the label.
        l->setAlpha(1);
        l->setScale(1, 1);
        l->setY(-20);
        l->play([report] { report("label done"); });
    }));
    return group;
}

nk::DisplayObjectPtr textField(const Report& report) {
    auto group = nk::Group::create();
    // Lives on inside the callback. It begins empty, so a first callback with no text is silent,
    // while clearing the field after typing reports an empty text.
    auto last = std::make_shared<std::string>();
    NKTextField::create(
        Table::record({{"group", Value(group)},
                       {"x", 0},
                       {"y", -10},
                       {"width", 220},
                       {"size", 16},
                       {"font", kFont},
                       {"color", Table::list({1, 0.95, 0.8})},
                       {"backgroundColor", Table::list({0.09, 0.11, 0.15, 1})},
                       {"maxLength", 12},
                       {"callback", Value(nk::makeFunction([report, last](const nk::Values& a) {
                            // Every edit calls back; the strip shows the changes.
                            std::string now = nk::arg(a, 0).toString();
                            if (now != *last) report("text: " + now);
                            *last = now;
                            return nk::Values{};
                        }))}}));
    group->insert(GalleryTab::caption("tap the field and type: 12 bytes at most", 0, 30));
    return group;
}

// Registered once a run, so choosing the demo again keeps the run's count.
struct AlertRegistered {
    bool done = false;
};

nk::DisplayObjectPtr alert(const Report& report) {
    auto& registered = nk::rt().service<AlertRegistered>();
    if (!registered.done) {
        // The alerts' counts live in "data.db" of the documents, opened into `db`.
        NKRequire::require("nkquarnlibrary.NKSettingsDB");
        if (NKRequire::require(NKAlert::kModulePath).isNil())
            nk::stopWith("the limited alerts did not load");
        NKAlert::addAlert(kAlertTitle, "Meters are ready. See this again?", {"Never", "Later"},
                          [report](const nk::AlertEvent& e) {
                              // Index 1 is the first button, Never, as the index counts from 1.
                              // Later, and an action other than a click, fall to the else branch
                              // and leave the alert enabled.
                              if (e.action == nk::AlertEvent::Action::Clicked && e.index == 1) {
                                  NKAlert::dontShowAgain(kAlertTitle);
                                  report("alert never again");
                              } else {
                                  report("alert later");
                              }
                          });
        registered.done = true;
    }
    auto group = nk::Group::create();
    group->insert(button("Alert", 0, -10, [report] {
        report(NKAlert::displayAlert(kAlertTitle) ? "alert shown" : "alert suppressed");
    }));
    group->insert(GalleryTab::caption("once a run; Never: for good", 0, 30));
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord(
        {{"bars", bars}, {"clock", clock}, {"text", textField}, {"alert", alert}});
}

}  // namespace MetersTab
