/*
 * Gives scripts and native code method listeners, gradients, multi-line texts, and transitions and
 * timers that can be cut short with their end effect still applied. Listeners hold their object
 * weakly, so registering one does not keep the object alive. A skippable timer's callback is kept
 * per scope and tag in a runtime-wide table with weak keys; whichever of the timer event and
 * skipTimer comes first removes the entry and then calls it, so one start leads to at most one
 * call. The table built at the end exposes these to scripts with checked or defaulted arguments.
 */
#include "Util/Util.hpp"

#include <numeric>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace Util {

namespace {

// Entries run from index 1 to the table's length; a value that is not a table counts as an empty
// list, which lets callers pass optional fields straight in.
std::vector<nk::Value> listOf(const nk::Value& v) {
    std::vector<nk::Value> out;
    if (!v.isTable()) return out;
    for (std::size_t i = 1; i <= v.asTable()->length(); ++i) out.push_back(v.asTable()->get(static_cast<double>(i)));
    return out;
}

// The label with each directive replaced by the next argument: %s takes any
// value's text, the numeric directives a number; %% is a percent sign.
std::string formatLabel(const std::string& label, const std::vector<nk::Value>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '%') {
            out += label[i];
            continue;
        }
        // Skips flags, width and precision to reach the conversion letter: in "%5.1f" it stops at
        // "f" and the directive is all five characters. A label ending in a bare percent sign has
        // no letter and throws.
        std::size_t end = label.find_first_not_of("-+ #0123456789.", i + 1);
        if (end == std::string::npos) throw nk::Error("ERROR : Util : newMultiLineText - bad format '" + label + "'");
        if (label[end] == '%') {
            out += '%';
        } else {
            nk::Value arg = next < args.size() ? args[next] : nk::Value();
            ++next;
            std::string directive = label.substr(i, end - i + 1);
            out += label[end] == 's' ? arg.toString() : NKText::formatNumber(directive, arg.asNumber());
        }
        i = end;
    }
    return out;
}

bool sameColour(const nk::Value& a, const nk::Value& b) {
    return a == b || NKStyle::colorOf(a) == NKStyle::colorOf(b);
}

// The callbacks pending per scope, dropped with the scope.
struct PendingTimers {
    nk::TablePtr byScope = nk::Table::make(nk::Table::Weakness::Keys);
};

nk::TablePtr pendingOf(const nk::Value& scope) {
    auto& byScope = nk::rt().service<PendingTimers>().byScope;
    nk::Value pending = byScope->rawGet(scope);
    if (!pending.isTable()) {
        pending = nk::Table::make();
        byScope->rawSet(scope, pending);
    }
    return pending.asTable();
}

NKGameObject::GameObjectPtr controlsOf(const nk::Value& scope, const char* function) {
    auto object = NKGameObject::of(scope);
    if (!object) throw nk::Error(nk::errorText("Util", function, "scope without timer and transition controls"));
    return object;
}

}  // namespace

nk::FunctionPtr makeMethodListener(const nk::TablePtr& object, const std::string& methodName) {
    std::weak_ptr<nk::Table> weak = object;
    // The call's arguments keep their room between calls (NKArgumentRoom: a
    // listener heard in every frame allocates nothing); a call made while one
    // runs has its own.
    struct Room {
        nk::Values args;
        bool inUse = false;
    };
    auto room = std::make_shared<Room>();
    nk::Value name(methodName);
    return nk::makeFunction([weak, name, room](const nk::Values& args) -> nk::Values {
        nk::TablePtr self = weak.lock();
        if (!self) return {};
        // Looked up at each call, so a method replaced on the object after registration is the one
        // that runs.
        nk::Value method = self->get(name);
        nk::Values own;
        const bool outer = !room->inUse;
        nk::Values& callArgs = outer ? room->args : own;
        // The first two arguments are dropped and the object takes their place: (a, b, c) calls
        // method(object, c). With two or fewer only the object is passed.
        auto rest = args.size() > 2 ? args.begin() + 2 : args.end();
        NKArgumentRoom::refill(callArgs, nk::Value(self), rest, args.end());
        // Runs on return and when the method throws, so the shared room is given back either way;
        // a nested call releases only its own arguments and leaves the flag to the outer one.
        struct Release {
            Room& room;
            nk::Values& args;
            bool outer;
            ~Release() {
                NKArgumentRoom::release(args);
                if (outer) room.inUse = false;
            }
        } release{*room, callArgs, outer};
        room->inUse = true;
        return method.call(callArgs);
    }, methodName);
}

std::shared_ptr<nk::Group> newVerticalGradient(const nk::TablePtr& config) {
    nk::Value width = config ? config->get("width") : nk::Value();
    std::vector<nk::Value> heights = listOf(config ? config->get("heights") : nk::Value());
    std::vector<nk::Value> colors = listOf(config ? config->get("colors") : nk::Value());
    if (!width.isNumber() || !config->get("heights").isTable() || !config->get("colors").isTable() ||
        heights.size() != colors.size()) {
        throw nk::Error(kMalformedGradient);
    }
    auto group = nk::Group::create();
    double total = std::accumulate(heights.begin(), heights.end(), 0.0,
                                   [](double sum, const nk::Value& h) { return sum + h.asNumber(); });
    // Rows are stacked about the group's centre: heights 10 and 30 give top = -20, so the rows'
    // centres are at -15 and 5.
    double top = -total / 2;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        double h = heights[i].asNumber();
        auto row = nk::Rect::create(width.asNumber(), h);
        row->setPosition(0, top + h / 2);
        nk::Value a = nk::get(colors[i], "top"), b = nk::get(colors[i], "bottom");
        row->setFillColor(sameColour(a, b) ? nk::Paint::solid(NKStyle::colorOf(a))
                                           : nk::Paint::linear(NKStyle::colorOf(a), NKStyle::colorOf(b)));
        group->insert(row);
        top += h;
    }
    group->record().set("config", config);
    return group;
}

std::shared_ptr<nk::Group> newMultiLineText(const nk::TablePtr& params) {
    std::vector<nk::Value> labels = listOf(params->get("labels"));
    std::vector<nk::Value> vars = listOf(params->get("labelVars"));
    double spacing = params->get("lineSpacing").asNumber(0);
    nk::Value maxWidth = params->get("maxWidth");
    auto group = nk::Group::create();
    const double n = static_cast<double>(labels.size());
    // Spreads the lines evenly about 0: three lines with spacing 20 give b = 20 and positions -20,
    // 0 and 20. A single line takes 0, which also avoids dividing by n - 1 = 0.
    const double b = spacing * (n - 1) / 2;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        std::string label = formatLabel(labels[k].asString(""), listOf(k < vars.size() ? vars[k] : nk::Value()));
        auto text = NKStyle::newText(nk::Table::record({{"style", params->get("style")}, {"label", label}}));
        // This only narrows: a text 200 wide with maxWidth 150 is scaled to 0.75, one 100 wide
        // stays at 1. The width test avoids dividing by zero.
        if (maxWidth.isNumber() && text->width() > 0) text->setXScale(std::min(1.0, maxWidth.asNumber() / text->width()));
        const double i = static_cast<double>(k + 1);
        text->setPosition(0, n > 1 ? (-b * (n - i) + b * (i - 1)) / (n - 1) : 0);
        group->insert(text);
    }
    return group;
}

nk::Value skippableTransitionTo(const nk::Value& scope, const nk::Value& target, const nk::TablePtr& params,
                                const nk::Value& tag) {
    auto controls = controlsOf(scope, "skippableTransitionTo");
    // A throwaway rectangle tells display properties from transition options: only numeric entries
    // it can both read and write become final values.
    auto probe = nk::Rect::create(0, 0);
    probe->setVisible(false);
    std::vector<std::pair<std::string, double>> finals;
    params->forEach([&](const nk::Value& key, const nk::Value& value) {
        double current = 0;
        if (key.isString() && value.isNumber() && probe->getNumber(key.asString(), current) &&
            probe->setNumber(key.asString(), value.asNumber())) {
            finals.emplace_back(key.asString(), value.asNumber());
        }
    });
    std::weak_ptr<nk::PropertyTarget> weakTarget = target.as<nk::DisplayObject>();
    for (const char* event : {"onComplete", "onCancel"}) {
        nk::Value callback = params->get(event);
        // Completion and cancelling both put the final values in place before the caller's own
        // handler runs, so a cancelled transition ends where a finished one would. The handlers
        // are replaced in the caller's `params` itself, so passing one table twice wraps them
        // twice.
        params->set(event, nk::makeFunction([weakTarget, finals, callback](const nk::Values& args) -> nk::Values {
            if (auto t = weakTarget.lock()) {
                for (const auto& [name, value] : finals) t->setNumber(name, value);
            }
            return callback.isFunction() ? callback.call(args) : nk::Values{};
        }, event));
    }
    return controls->transitionTo(target, params, tag);
}

void skipTimer(const nk::Value& scope, const std::string& tag) {
    nk::TablePtr pending = pendingOf(scope);
    nk::Value callback = pending->get(tag);
    if (!callback.isFunction()) return;
    // The entry goes before the callback runs, so a callback that starts a timer with the same tag
    // does not have its new entry erased.
    pending->set(tag, nk::Value());
    controlsOf(scope, "skipTimer")->stopTimer(tag);
    callback.call();
}

void startSkippableTimer(const nk::Value& scope, const std::string& tag, double duration,
                         const nk::FunctionPtr& callback) {
    auto controls = controlsOf(scope, "startSkippableTimer");
    if (scope.isTable() && !scope.asTable()->get("skipTimer").isFunction()) {
        std::weak_ptr<nk::Table> weakScope = scope.asTable();
        // Called as a method, so argument 0 is the scope and argument 1 the tag. The scope is held
        // weakly because the function is stored in the scope itself.
        scope.asTable()->set("skipTimer", nk::makeFunction([weakScope](const nk::Values& args) -> nk::Values {
            if (auto s = weakScope.lock()) skipTimer(nk::Value(s), nk::arg(args, 1).asString(""));
            return {};
        }, "skipTimer"));
    }
    // A timer still pending under this tag is finished early, its callback run now, before the new
    // one takes the tag.
    skipTimer(scope, tag);
    pendingOf(scope)->set(tag, nk::Value(callback));
    std::weak_ptr<nk::Table> pendingWeak = pendingOf(scope);
    controls->startTimer(nk::Value(tag), duration, [pendingWeak, tag](const NKPausableTimer::TimerEvent&) {
        auto pending = pendingWeak.lock();
        if (!pending) return;
        nk::Value due = pending->get(tag);
        pending->set(tag, nk::Value());
        if (due.isFunction()) due.call();
    });
}

nk::Value moduleValue() {
    return nk::Table::record({
        {"makeMethodListener", nk::makeFunction1([](const nk::Values& a) {
             nk::Value object = nk::arg(a, 0);
             if (!object.isTable()) throw nk::Error(nk::errorText("Util", "makeMethodListener", "record expected"));
             return nk::Value(makeMethodListener(object.asTable(), nk::arg(a, 1).asString("")));
         }, "makeMethodListener")},
        {"newVerticalGradient", nk::makeFunction1([](const nk::Values& a) {
             nk::Value c = nk::arg(a, 0);
             // Anything but a table goes in as null and is rejected there as a malformed gradient,
             // while the text and transition entries below fall back to an empty table.
             return nk::Value(newVerticalGradient(c.isTable() ? c.asTable() : nullptr));
         }, "newVerticalGradient")},
        {"newMultiLineText", nk::makeFunction1([](const nk::Values& a) {
             nk::Value p = nk::arg(a, 0);
             return nk::Value(newMultiLineText(p.isTable() ? p.asTable() : nk::Table::make()));
         }, "newMultiLineText")},
        {"skippableTransitionTo", nk::makeFunction1([](const nk::Values& a) {
             nk::Value p = nk::arg(a, 2);
             return skippableTransitionTo(nk::arg(a, 0), nk::arg(a, 1), p.isTable() ? p.asTable() : nk::Table::make(),
                                          nk::arg(a, 3));
         }, "skippableTransitionTo")},
        {"startSkippableTimer", nk::makeFunction1([](const nk::Values& a) {
             startSkippableTimer(nk::arg(a, 0), nk::arg(a, 1).asString(""), nk::arg(a, 2).asNumber(),
                                 nk::arg(a, 3).isFunction() ? nk::arg(a, 3).asFunction() : nullptr);
             return nk::Value();
         }, "startSkippableTimer")},
    });
}

}  // namespace Util
