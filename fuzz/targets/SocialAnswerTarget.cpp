// The social network's answers as the client reads them: the input is the
// text of every Graph and dialog answer, read by each operation's processing
// (profile, lists with their pages, pictures, the invite dialog's codes).
#include <filesystem>

#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"
#include "targets/SocialPlatform.hpp"

namespace fuzz {

using nk::Table;
using nk::Value;

void socialAnswer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto runtime = makeRuntime();
    answerSocialRequestsWith(text);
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
