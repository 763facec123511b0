// The social network's answers as the client reads them: the input is the
// text of every Graph and dialog answer, read by each operation's processing
// (profile, lists with their pages, pictures, the invite dialog's codes).
#include <filesystem>

#include "engine/core/ModuleLoader.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {

using nk::Table;
using nk::Value;

// A platform interface that grants every log-in and answers every request with `text`.
Value answeringPlatform(const std::string& text) {
    auto listener = std::make_shared<Value>();
    auto later = [listener](Value event) {
        nk::rt().service<nk::TimerService>().performWithDelay(0, [listener, event](const nk::TimerEvent&) {
            if (listener->isFunction()) listener->call({event});
        });
    };
    auto answer = [later, text](const char* type) {
        return nk::makeFunction([later, text, type](const nk::Values& a) {
            later(Value(Table::record({{"type", type}, {"isError", false}, {"response", text},
                                       {"tag", nk::get(nk::arg(a, 0), "tag")}})));
            return nk::Values{};
        });
    };
    return Value(Table::record(
        {{"login", nk::makeFunction([listener, later](const nk::Values& a) {
              *listener = nk::arg(a, 1);
              later(Value(Table::record({{"type", "session"}, {"phase", "login"}, {"token", "t"}})));
              return nk::Values{};
          })},
         {"logout", nk::makeFunction([](const nk::Values&) { return nk::Values{}; })},
         {"request", answer("request")},
         {"showDialog", answer("dialog")},
         {"publishInstall", nk::makeFunction([](const nk::Values&) { return nk::Values{}; })}}));
}

}  // namespace

void socialAnswer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto runtime = makeRuntime();
    runtime->service<nk::ModuleLoader>().replaceModule("NKNFacebook",
                                                       [text](const std::string&) { return answeringPlatform(text); });
    NKRequire::require("nkquarnlibrary.NKFB");
    auto ignore = [](const Value&) {};
    NKFBGraph::getUserInfo(Table::make(), ignore);
    NKFBGraph::getUserFriends(Table::record({{"fields", Table::list({"id", "name"})}}), ignore);
    NKFBGraph::getReceivedRequests(Table::make(), ignore);
    NKFBGraph::getPicture(Table::record({{"requestParams", Table::record({{"width", 40}, {"height", 40}})}}), ignore);
    NKFBGraph::showInviteFriendsWithoutAppDialog(Table::make(), ignore);
    NKFBGraph::postToWall(Table::make(), ignore);
    // Pages may ask again and again: the time-outs bound the run.
    runtime->runFor(65000, 250);
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
