/*
 * Posts a tweet by one of two routes, chosen by platform. `tweet` checks its request, records the
 * analytics hit, then either shows the sharing sheet, which reports its outcome through a
 * listener, or opens the address built by `composeURL` and calls back before returning. No state
 * is kept between calls.
 */
#include "nkquarnlibrary/NKTwitter.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/SharingSheet.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKTwitter {

namespace {

nk::Value callBack(const nk::Value& callback, const nk::TablePtr& outcome) {
    return callback.isFunction() ? callback.call1({outcome}) : nk::Value();
}

std::string joined(const nk::Value& list) {
    std::string out;
    if (!list.isTable()) return out;
    // Lists count from 1. A value that is no table gives an empty string, which `composeURL`
    // leaves out of the query.
    for (std::size_t i = 1, n = list.asTable()->length(); i <= n; ++i) {
        out += (i > 1 ? "," : "") + list.asTable()->get(static_cast<double>(i)).toString();
    }
    return out;
}

}  // namespace

bool canTraceTweet() { return NKDevices::platform().ios; }

std::optional<std::string> composeURL(const nk::Value& requestParams) {
    std::string host = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), "twitterWebHost").asString("");
    if (auto fault = nk::secureAddressFault(host)) {
        nk::rt().console().print(nk::errorText("NKTwitter", "tweet", "the compose page's host " + host + " " + *fault));
        return std::nullopt;
    }
    std::string query;
    auto add = [&query](const char* name, const std::string& value) {
        // The first parameter present opens the query with "?" and later ones follow with "&", so
        // a request with only a url gives "?url=...".
        if (!value.empty()) query += (query.empty() ? "?" : "&") + std::string(name) + "=" + nk::percentEncode(value);
    };
    add("text", requestParams["message"].isNil() ? "" : requestParams["message"].toString());
    add("url", requestParams["url"].isNil() ? "" : requestParams["url"].toString());
    add("hashtags", joined(requestParams["hashtags"]));
    return host + "/intent/tweet" + query;
}

nk::Value tweet(const nk::Value& request) {
    nk::Value params = request["requestParams"], callback = request["callback"];
    if (!params.isTable()) throw nk::Error(nk::errorText("NKTwitter", "tweet", "requestParams is required"));
    NKAnalytics::sendSocialHit("Twitter", "NK-Post Tweet");
    if (canTraceTweet()) {
        auto post = nk::Table::record({{"service", "twitter"}, {"message", params["message"]}, {"url", params["url"]},
                                       {"hashtags", params["hashtags"]}});
        // The callback is captured by value because the sheet may report after this function has
        // returned. The true returned below says only that the sheet was asked for.
        nk::rt().service<nk::SharingSheet>().show(post, [callback](const std::string& action) {
            callBack(callback, nk::Table::record({{"isError", action != "sent"}, {"traceable", true}}));
        });
        return true;
    }
    // An address refused by `composeURL` opens nothing, yet the callback still runs, and its
    // result becomes the return value.
    if (auto url = composeURL(params)) (void)nk::rt().service<nk::UrlOpener>().open(*url);
    return callBack(callback, nk::Table::record({{"traceable", false}}));
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"canTraceTweet", nk::makeFunction1([](const nk::Values&) { return nk::Value(canTraceTweet()); }, "canTraceTweet")},
         {"tweet", nk::makeFunction1([](const nk::Values& a) { return tweet(nk::arg(a, 0)); }, "tweet")}});
}

}  // namespace NKTwitter
