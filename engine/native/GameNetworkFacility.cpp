/*
 * Answers a script's game network calls from a scenario instead of a network. The constructor
 * reads how logins and unlocks turn out and how long answers take; init and request note each call
 * in the trace and deliver their answers through later. Scores and unlocked achievements gather in
 * memory, and show lists them in a native alert.
 */
#include "engine/native/GameNetworkFacility.hpp"

#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/time/TimerService.hpp"

namespace nk {

GameNetworkFacility::GameNetworkFacility(Runtime& runtime) : runtime_(runtime) {
    Value section = runtime.service<ServiceScenario>().section(kName);
    // A value the stand-in does not know keeps its default.
    std::string login = section["login"].asString(login_), unlock = section["unlock"].asString(unlock_);
    if (login == "accept" || login == "refuse" || login == "never") login_ = login;
    if (unlock == "ok" || unlock == "error" || unlock == "never") unlock_ = unlock;
    // A fraction, or a number outside 0 to kMaxDelayMs, gives no integer here and so becomes no
    // delay.
    delayMs_ = toInteger<int>(section["delayMs"].asNumber(), Fraction::Refuse, 0, ServiceScenario::kMaxDelayMs).value_or(0);
}

// Even without a delay the answer goes through the runtime's post and is not called directly from
// init or request.
void GameNetworkFacility::later(std::function<void()> answer) {
    if (delayMs_ > 0) {
        runtime_.service<TimerService>().performWithDelay(delayMs_, [answer](const TimerEvent&) { answer(); });
    } else {
        runtime_.post(std::move(answer));
    }
}

void GameNetworkFacility::init(const Value& network, const Value& listener) {
    runtime_.service<ServiceTrace>().call(kName, "init", {network});
    // The call is already in the trace at this point, so a login that gets no answer still shows
    // up there.
    if (login_ == "never" || !listener.isFunction()) return;
    bool in = login_ == "accept";
    later([this, listener, in] {
        runtime_.service<ServiceTrace>().report(kName, "login", Table::record({{"data", in}}));
        listener.call({Table::record({{"name", "init"}, {"data", in}})});
    });
}

void GameNetworkFacility::request(const std::string& kind, const Value& params) {
    // The listener stays out of the trace.
    runtime_.service<ServiceTrace>().call(kName, "request", {kind, kind == "setHighScore" ? params["localPlayerScore"] : params["achievement"]});
    // Kept for any kind of request, including those that get no answer below.
    requests_.emplace_back(kind, params);
    if (kind == "setHighScore") {
        Value score = params["localPlayerScore"];
        std::string category = score["category"].asString("");
        double value = score["value"].asNumber();
        // emplace stores the value only for a new category and otherwise returns the entry already
        // there, which the next line raises if the new score is higher. Scores of 50, 30 and 80
        // leave the best at 50, 50 and 80.
        auto [at, fresh] = scores_.emplace(category, value);
        if (!fresh && value > at->second) at->second = value;
        return;
    }
    if (kind != "unlockAchievement" || unlock_ == "never") return;
    // The identifier, outcome and listener are taken out now and copied into the answer, which
    // runs after this call's locals are gone.
    std::string identifier = params["achievement"]["identifier"].asString("");
    bool error = unlock_ == "error";
    Value listener = params["listener"];
    later([this, identifier, error, listener] {
        // Added when the answer arrives, not when it is requested, so a screen shown during the
        // delay does not list the achievement yet. It counts as unlocked even without a listener.
        if (!error) unlocked_.push_back(identifier);
        auto event = Table::record({{"type", "unlockAchievement"}, {"isError", error}, {"identifier", identifier}});
        runtime_.service<ServiceTrace>().report(kName, error ? "unlockFailed" : "unlocked", identifier);
        if (listener.isFunction()) listener.call({event});
    });
}

void GameNetworkFacility::show(const std::string& screen, const Value& options) {
    runtime_.service<ServiceTrace>().call(kName, "show", {screen, options});
    std::string text;
    if (screen == "leaderboards") {
        std::string only = options["leaderboard"]["category"].asString("");
        // The time scope appears in the heading alone; the scores listed below are the same for
        // each scope.
        text = only.empty() ? "Leaderboards" : "Leaderboard " + only + " (" +
                                                   options["leaderboard"]["timeScope"].asString("All") + ")";
        for (const auto& [category, best] : scores_) {
            // An empty category lets the whole list through, otherwise just the matching line is
            // added.
            if (only.empty() || only == category) text += "\n" + category + ": " + Value(best).toString();
        }
    } else {
        // Reached for any name other than "leaderboards", an empty one included.
        text = "Achievements";
        for (const auto& identifier : unlocked_) text += "\n" + identifier;
    }
    runtime_.service<NativeAlerts>().showAlert(kTitle, text, {kCloseButton});
}

// The functions capture this object, so it must outlive the table it returns. A kind or screen
// that is not a string arrives as an empty one: request then records it without an answer, and
// show falls to the achievements.
Value GameNetworkFacility::moduleValue() {
    return Table::record(
        {{"init", makeFunction([this](const Values& a) { init(arg(a, 0), arg(a, 1)); return Values{}; }, "init")},
         {"request", makeFunction([this](const Values& a) { request(arg(a, 0).asString(""), arg(a, 1)); return Values{}; }, "request")},
         {"show", makeFunction([this](const Values& a) { show(arg(a, 0).asString(""), arg(a, 1)); return Values{}; }, "show")}});
}

}  // namespace nk
