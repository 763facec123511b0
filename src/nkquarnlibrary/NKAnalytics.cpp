#include "nkquarnlibrary/NKAnalytics.hpp"

#include "engine/core/Runtime.hpp"

namespace NKAnalytics {

namespace {
bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }
}  // namespace

void sendErrorHit(const std::string& description) {
    if (debugBuild()) {
        nk::rt().console().print("NKAnalytics :: debug :: Sending error hit " + description);
        return;
    }
    nk::rt().service<ErrorHitSink>().hits.push_back(description);
}

const std::vector<std::string>& sentErrorHits() { return nk::rt().service<ErrorHitSink>().hits; }

nk::Value moduleValue() {
    return nk::Table::record({{"sendErrorHit", nk::makeFunction([](const nk::Values& a) {
                                   sendErrorHit(nk::arg(a, 0).asString(""));
                                   return nk::Values{};
                               }, "sendErrorHit")}});
}

}  // namespace NKAnalytics
