/*
 * Shows the native rating pop-up and, when it reports failure in an Amazon build, opens the app's
 * web page instead. Both `redirect` and direct callers go through showRatingPopup, so the fallback
 * rule is kept in one place.
 */
#include "nkquarnlibrary/NKStoreRedirector.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/RatePopup.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKStoreRedirector {

namespace {

bool amazonBuild() { return nk::get(nk::rt().global("NKStore"), "amazon").truthy(); }

// The Amazon page of the app, when the build sets a usable address.
bool openAmazonPage(const std::string& bundle) {
    // The package name is appended to this setting as it stands, so the setting must already end
    // with whatever separates the two.
    std::string page =
        nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), kAmazonStorePageSetting).asString("");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; an absent setting reads as an empty string and fails it.
    if (page.rfind("https://", 0) != 0) {
        nk::rt().console().print(nk::warningText("NKStoreRedirector", "redirect",
                                                 "no https address in the build setting \"amazonStorePage\""));
        return false;
    }
    if (bundle.empty()) return false;
    return nk::rt().service<nk::UrlOpener>().open(page + bundle);
}

}  // namespace

bool showRatingPopup(const AppIds& ids) {
    bool amazon = amazonBuild();
    auto options = nk::Table::record({{"iOSAppId", ids.appleID},
                                      {"nookAppEAN", ids.nookAppEAN},
                                      {"androidAppPackageName", ids.bundleID},
                                      {"supportedAndroidStores", nk::Table::list({amazon ? "amazon" : "google"})}});
    // The pop-up's success ends the work. After a failure, a build for the other store answers
    // false without touching the browser.
    if (nk::rt().service<nk::NativeRatePopup>().show(nk::Value(options))) return true;
    return amazon && openAmazonPage(ids.bundleID.asString(""));
}

void redirect(const nk::Value& params) {
    (void)showRatingPopup({params["appleID"], params["nookAppEAN"], params["bundleID"]});
}

nk::Value moduleValue() {
    return nk::Table::record({{"redirect", nk::makeFunction([](const nk::Values& a) {
                                   redirect(nk::arg(a, 0));
                                   return nk::Values{};
                               }, "NKStoreRedirector.redirect")}});
}

}  // namespace NKStoreRedirector
