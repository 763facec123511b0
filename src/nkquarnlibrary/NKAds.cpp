#include "nkquarnlibrary/NKAds.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKAds {

namespace {
struct State {
    std::string url;
    nk::Value configuration;
    bool showingBanner = false;
};
State& state() { return nk::rt().service<State>(); }

std::string storeURL(const nk::Value& adsConfig) {
    nk::Value store = nk::rt().global("NKStore");
    if (store["google"].truthy()) return adsConfig["urlAndroid"].asString("");
    if (store["apple"].truthy()) return adsConfig["urliOS"].asString("");
    if (store["amazon"].truthy()) return adsConfig["urlAmazon"].asString("");
    return "";
}
}  // namespace

void load() {
    nk::Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    NKRequire::require(lib + "NKCredits");
    nk::Value adsConfig = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKAdsConfig");
    nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationSuspend) hideBanner();
    });
    auto& st = state();
    st.url = storeURL(adsConfig);
    if (st.url.empty()) {
        nk::rt().console().print(kDownloadFailed);
        return;
    }
    nk::rt().service<nk::Http>().request(st.url, "GET", [](const nk::HttpResponse& answer) {
        std::optional<nk::Value> doc;
        if (!answer.isError) doc = nk::json::decode(answer.body);
        if (!doc || !doc->isTable()) {
            nk::rt().console().print(kDownloadFailed);
            return;
        }
        state().configuration = *doc;
    });
}

const std::string& requestedURL() { return state().url; }
const nk::Value& adsConfiguration() { return state().configuration; }
bool showingBanner() { return state().showingBanner; }
void hideBanner() { state().showingBanner = false; }

nk::Value moduleValue() {
    return nk::Table::record({{"hideBanner", nk::makeFunction([](const nk::Values&) {
                                   hideBanner();
                                   return nk::Values{};
                               }, "NKAds.hideBanner")}});
}

}  // namespace NKAds
