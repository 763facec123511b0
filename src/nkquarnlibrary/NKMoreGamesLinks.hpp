#pragma once
// What the more-games page does with an address its web view is asked to
// load: close itself ("quarn:close..."), leave for a store's app (an App Store
// or Google Play link of the configured store hosts), load it (https on the
// page's own host) or refuse it (anything else: the page stays).
#include <string>

namespace NKMoreGamesLinks {

inline constexpr const char* kCloseScheme = "quarn:close";

struct Hosts {
    std::string appStore;   // the App Store's web host
    std::string playStore;  // Google Play's web host
    std::string page;       // the host of the page opened
};

struct Decision {
    enum class Kind { Close, AppStore, PlayStore, Load, Refuse };
    Kind kind = Kind::Refuse;
    std::string outside;  // the store app's address, for the two store kinds
    std::string reason;   // why a refused address is refused
};

// A Google Play app id is letters, digits, dots and underscores.
bool validAppId(const std::string& id);

Decision decide(const std::string& url, const Hosts& hosts);

// The host of an https address; empty for any other text.
std::string httpsHost(const std::string& url);

}  // namespace NKMoreGamesLinks
