#include "nkquarnlibrary/NKStoreRedirector.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/UrlOpener.hpp"

namespace NKStoreRedirector {

void redirect(const nk::Value& params) {
    // No rate popup on this platform: the fallback applies whenever it would.
    bool amazon = nk::get(nk::rt().global("NKStore"), "amazon").truthy();
    std::string bundle = params["bundleID"].asString("");
    if (amazon && !bundle.empty()) nk::rt().service<nk::UrlOpener>().open(kAmazonStorePage + bundle);
}

nk::Value moduleValue() {
    return nk::Table::record({{"redirect", nk::makeFunction([](const nk::Values& a) {
                                   redirect(nk::arg(a, 0));
                                   return nk::Values{};
                               }, "NKStoreRedirector.redirect")}});
}

}  // namespace NKStoreRedirector
