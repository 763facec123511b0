// An address the more-games page's web view is asked to load (the maker's
// page, or a link on it): what the page does, and that a store link leaves
// only for the configured store with a well-formed app id.
#include <cstdlib>

#include "nkquarnlibrary/NKMoreGamesLinks.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void moreGamesLink(const std::uint8_t* data, std::size_t size) {
    using Kind = NKMoreGamesLinks::Decision::Kind;
    const NKMoreGamesLinks::Hosts hosts{"itunes.apple.com", "play.google.com", "games.example.com"};
    std::string url = inputText(data, size);
    auto decision = NKMoreGamesLinks::decide(url, hosts);
    const std::string market = "market://details?id=";
    bool sound = true;
    switch (decision.kind) {
        case Kind::PlayStore:
            sound = decision.outside.rfind(market, 0) == 0 &&
                    NKMoreGamesLinks::validAppId(decision.outside.substr(market.size()));
            break;
        case Kind::AppStore:
            sound = decision.outside.rfind("itms-apps://itunes.apple.com/", 0) == 0;
            break;
        case Kind::Load: sound = NKMoreGamesLinks::httpsHost(url) == hosts.page; break;
        case Kind::Close:
        case Kind::Refuse: break;
    }
    if (!sound) std::abort();
}

}  // namespace fuzz
