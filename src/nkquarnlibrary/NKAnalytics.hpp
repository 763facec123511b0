#pragma once
// Analytics: event hits and error hits. Modules report file and network
// failures here and go on. A debug build (`debug` of `configNK`) prints a hit;
// otherwise it is sent, which on this platform means recorded in the runtime's
// sink. Every install counts as in the client-side sample of event hits.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKAnalytics {

struct EventHit {
    std::string category, action;
    nk::Value label, value;
};

// One event hit; label and value may be nil.
void sendEventHit(const std::string& category, const std::string& action, const nk::Value& label = {},
                  const nk::Value& value = {});
// {category = {action = {label, value}}}: one event hit per category and action.
void sendMultipleHits(const nk::Value& hits);
void sendErrorHit(const std::string& description);
// A purchase hit (store id, price, currency code); never sampled.
void sendPurchaseHit(const std::string& storeId, double price, const std::string& currency);

// The hits sent so far in this runtime, oldest first.
struct ErrorHitSink {
    std::vector<std::string> hits;
};
struct EventHitSink {
    std::vector<EventHit> hits;
};
struct PurchaseHit {
    std::string storeId;
    double price;
    std::string currency;
};
struct PurchaseHitSink {
    std::vector<PurchaseHit> hits;
};
const std::vector<std::string>& sentErrorHits();
const std::vector<EventHit>& sentEventHits();
const std::vector<PurchaseHit>& sentPurchaseHits();

// The module's value {sendEventHit, sendMultipleHits, sendErrorHit, sendPurchaseHit}. Loading
// it does not touch the settings store, so the store can load it while it is
// itself loading.
nk::Value moduleValue();

}  // namespace NKAnalytics
