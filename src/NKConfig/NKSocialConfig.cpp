/*
 * Builds two independent tables: the Facebook client's settings, which mix fixed texts with values
 * from the build settings, and a fixed set of registration links.
 */
#include "NKConfig/NKSocialConfig.hpp"

#include "nkquarnlibrary/NKBuildSettingsInfo.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKSocialConfig {

using nk::Table;

nk::Value facebook() {
    // The two share records differ only in their name, and each call makes a table of its own.
    auto share = [](const char* name) {
        return Table::record({{"name", name},
                              {"caption", "Plumes of Dorvane"},
                              {"link", "https://nkquarn.example/plumesofdorvane"},
                              {"description", "Fly with me over Dorvane!"}});
    };
    // The application id is a build setting; the repository holds a placeholder.
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    // This setting and the two page addresses are passed on as read, without a default, so a
    // reader must cope with a missing value.
    nk::Value appId = nk::get(settings, "facebookAppId");
    return Table::record({{"appId", appId},
                          {"graphAddress", "https://graph.facebook.com/"},
                          // The game's page: its app link (opened in the app) and web address, https settings.
                          {"pageAppLink", nk::get(settings, "facebookPageAppLink")},
                          {"pageAddress", nk::get(settings, "facebookPageAddress")},
                          {"permissions", Table::list({"public_profile", "user_friends", "publish_actions"})},
                          {"shareInfo", share("Plumes of Dorvane")},
                          {"shareScore", share("My score in Plumes of Dorvane")}});
}

// Reads no build settings, unlike facebook(), so the contents are the same on each call.
nk::Value registration() {
    return Table::record({{"iOS", "https://nkquarn.example/register/ios"},
                          {"android", "https://nkquarn.example/register/android"},
                          {"amazon", "https://nkquarn.example/register/amazon"}});
}

}  // namespace NKSocialConfig
