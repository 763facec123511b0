// The social network's answers as the old clients read them: the input is
// the text of every Graph and dialog answer (profile, permissions, friends
// with their pages, a post, a picture address) and the body of an
// achievement post's answer.
#include <filesystem>

#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"
#include "targets/SocialPlatform.hpp"

namespace fuzz {

using nk::Table;
using nk::Value;

void oldSocialAnswer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    NKFBV1::achievementCompleted(false, text);
    NKFBV1::achievementCompleted(true, text);
    auto runtime = makeRuntime();
    answerSocialRequestsWith(text);
    NKRequire::require(NKFBV1::kModulePath);
    NKRequire::require(NKFBV2::kModulePath);
    auto ignore = [](const Value&) {};
    NKFBV1::getUserInfo(ignore);
    NKFBV1::getUserFriends(ignore);
    NKFBV1::getUserFriendsWithApp(ignore);
    NKFBV1::postToWall(Value(Table::make()), ignore);
    NKFBV2::getUserInfo(Table::make(), ignore);
    NKFBV2::getUserFriendsWithApp(Table::make(), ignore);
    NKFBV2::postToWall(Table::make(), ignore);
    NKFBV2::getPicture(
        Table::record({{"requestParams", Table::record({{"width", 40}, {"height", 40}})}}), ignore);
    // Pages may ask again and again (the first client has no time-outs): a bounded run.
    runtime->runFor(2000, 250);
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
