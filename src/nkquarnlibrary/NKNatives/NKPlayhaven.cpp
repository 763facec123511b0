/*
 * Connects an interstitial network that keeps one ad per screen to the shared wrapper base. Init
 * obtains the two credentials and starts the plugin; placementOf then turns screen names into
 * placements, which makes the base hold ads by screen instead of in its single slot.
 */
#include "nkquarnlibrary/NKNatives/NKPlayhaven.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKNatives/NKAdSecrets.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKPlayhaven {

namespace {

class Playhaven : public NKPluginNetwork::Wrapper {
public:
    explicit Playhaven(nk::Value plugin) : Wrapper(std::move(plugin), "playhaven", Banners::None) {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        registerMediation(callbacks);
        if (inited_) return true;
        nk::Value token = NKAdSecrets::secret(name_, "appToken", params);
        nk::Value secret = NKAdSecrets::secret(name_, "appSecret", params);
        // Checked before the plugin, so missing credentials throw on a build without it too.
        if (!NKPluginNetwork::present(token) || !NKPluginNetwork::present(secret))
            throw nk::Error("NKAds :: Error :: NKPlayhaven requires appToken and appSecret");
        if (!hasPlugin()) return false;
        call("init", {token, secret});
        registerReports(false, true);
        inited_ = true;
        return true;
    }

protected:
    // The screen MainMenu becomes the placement mainmenu; the base remembers the pair, so a report
    // for mainmenu is filed under MainMenu.
    std::optional<std::string> placementOf(const std::string& screen) const override {
        std::string placement = screen;
        // std::tolower is undefined for negative char values, hence the unsigned char parameter.
        std::transform(placement.begin(), placement.end(), placement.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return placement;
    }
};

}  // namespace

nk::Value moduleValue() { return NKPluginNetwork::moduleOver<Playhaven>(kPluginName); }

}  // namespace NKPlayhaven
