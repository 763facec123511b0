#pragma once
// Analytics: error hits. Modules report file and network failures here and go
// on. A debug build (`debug` of `configNK`) prints the hit; otherwise it is
// sent, which on this platform means recorded in the runtime's sink.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKAnalytics {

void sendErrorHit(const std::string& description);

// The hits sent so far in this runtime, oldest first.
struct ErrorHitSink {
    std::vector<std::string> hits;
};
const std::vector<std::string>& sentErrorHits();

// The module's value {sendErrorHit}. Loading it does not touch the settings
// store, so the store can load it while it is itself loading.
nk::Value moduleValue();

}  // namespace NKAnalytics
