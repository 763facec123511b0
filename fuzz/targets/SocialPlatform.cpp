/*
 * Builds a table of plugin functions that answer with one fixed text, and sets it in place of a
 * module in the current runtime. The functions share one listener cell: login fills it, and login,
 * request and dialog events all go to the function it holds when their timer fires. Make the
 * runtime first, as the replacement belongs to the one current at the call.
 */
#include "targets/SocialPlatform.hpp"

#include <memory>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"

namespace fuzz {

namespace {

using nk::Table;
using nk::Value;

Value answeringPlatform(const std::string& text) {
    // Holds no function until login stores one, so an event that fires before then is dropped.
    auto listener = std::make_shared<Value>();
    auto later = [listener](Value event) {
        // Answering from a timer lets the plugin call return before the listener runs.
        nk::rt().service<nk::TimerService>().performWithDelay(
            0, [listener, event](const nk::TimerEvent&) {
                if (listener->isFunction()) listener->call({event});
            });
    };
    auto answer = [later, text](const char* type) {
        return nk::makeFunction([later, text, type](const nk::Values& a) {
            later(Value(Table::record({{"type", type},
                                       {"isError", false},
                                       {"response", text},
                                       {"tag", nk::get(nk::arg(a, 0), "tag")}})));
            return nk::Values{};
        });
    };
    return Value(Table::record(
        {{"login", nk::makeFunction([listener, later](const nk::Values& a) {
              *listener = nk::arg(a, 1);
              later(
                  Value(Table::record({{"type", "session"}, {"phase", "login"}, {"token", "t"}})));
              return nk::Values{};
          })},
         {"logout", nk::makeFunction([](const nk::Values&) { return nk::Values{}; })},
         {"request", answer("request")},
         {"showDialog", answer("dialog")},
         {"publishInstall", nk::makeFunction([](const nk::Values&) { return nk::Values{}; })}}));
}

}  // namespace

void answerSocialRequestsWith(const std::string& text) {
    nk::rt().service<nk::ModuleLoader>().replaceModule(
        "NKNFacebook", [text](const std::string&) { return answeringPlatform(text); });
}

}  // namespace fuzz
