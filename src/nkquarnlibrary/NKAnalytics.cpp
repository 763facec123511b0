#include "nkquarnlibrary/NKAnalytics.hpp"

#include "engine/core/Runtime.hpp"

namespace NKAnalytics {

namespace {
bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }
}  // namespace

void sendEventHit(const std::string& category, const std::string& action, const nk::Value& label,
                  const nk::Value& value) {
    if (debugBuild()) {
        nk::rt().console().print("NKAnalytics :: debug :: Sending event hit " + category + " / " + action + " / " +
                                 label.toString() + " / " + value.toString());
        return;
    }
    nk::rt().service<EventHitSink>().hits.push_back({category, action, label, value});
}

void sendMultipleHits(const nk::Value& hits) {
    if (!hits.isTable()) return;
    for (const auto& [category, actions] : hits.asTable()->entries()) {
        if (!actions.isTable()) continue;
        for (const auto& [action, detail] : actions.asTable()->entries()) {
            sendEventHit(category.toString(), action.toString(), detail["label"], detail["value"]);
        }
    }
}

void sendErrorHit(const std::string& description) {
    if (debugBuild()) {
        nk::rt().console().print("NKAnalytics :: debug :: Sending error hit " + description);
        return;
    }
    nk::rt().service<ErrorHitSink>().hits.push_back(description);
}

void sendPurchaseHit(const std::string& storeId, double price, const std::string& currency) {
    if (debugBuild()) {
        nk::rt().console().print("NKAnalytics :: debug :: Sending purchase hit " + storeId + " / " +
                                 nk::Value(price).toString() + " / " + currency);
        return;
    }
    nk::rt().service<PurchaseHitSink>().hits.push_back({storeId, price, currency});
}

const std::vector<PurchaseHit>& sentPurchaseHits() { return nk::rt().service<PurchaseHitSink>().hits; }

const std::vector<std::string>& sentErrorHits() { return nk::rt().service<ErrorHitSink>().hits; }
const std::vector<EventHit>& sentEventHits() { return nk::rt().service<EventHitSink>().hits; }

nk::Value moduleValue() {
    return nk::Table::record(
        {{"sendEventHit", nk::makeFunction([](const nk::Values& a) {
              sendEventHit(nk::arg(a, 0).toString(), nk::arg(a, 1).toString(), nk::arg(a, 2), nk::arg(a, 3));
              return nk::Values{};
          }, "sendEventHit")},
         {"sendMultipleHits", nk::makeFunction([](const nk::Values& a) {
              sendMultipleHits(nk::arg(a, 0));
              return nk::Values{};
          }, "sendMultipleHits")},
         {"sendErrorHit", nk::makeFunction([](const nk::Values& a) {
              sendErrorHit(nk::arg(a, 0).asString(""));
              return nk::Values{};
          }, "sendErrorHit")},
         {"sendPurchaseHit", nk::makeFunction([](const nk::Values& a) {
              sendPurchaseHit(nk::arg(a, 0).toString(), nk::arg(a, 1).asNumber(), nk::arg(a, 2).asString(""));
              return nk::Values{};
          }, "sendPurchaseHit")}});
}

}  // namespace NKAnalytics
