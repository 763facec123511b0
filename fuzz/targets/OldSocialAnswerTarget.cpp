// The social network's answers as the old clients read them: the input is
// the text of every Graph answer (profile, friends with their pages, a post)
// and the body of an achievement post's answer.
#include <filesystem>

#include "engine/core/ModuleLoader.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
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
         {"showDialog", answer("dialog")}}));
}

}  // namespace

void oldSocialAnswer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    NKFBV1::achievementCompleted(false, text);
    NKFBV1::achievementCompleted(true, text);
    auto runtime = makeRuntime();
    runtime->service<nk::ModuleLoader>().replaceModule("NKNFacebook",
                                                       [text](const std::string&) { return answeringPlatform(text); });
    NKRequire::require(NKFBV1::kModulePath);
    auto ignore = [](const Value&) {};
    NKFBV1::getUserInfo(ignore);
    NKFBV1::getUserFriends(ignore);
    NKFBV1::getUserFriendsWithApp(ignore);
    NKFBV1::postToWall(Value(Table::make()), ignore);
    // Pages may ask again and again (the first client has no time-outs): a bounded run.
    runtime->runFor(2000, 250);
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
