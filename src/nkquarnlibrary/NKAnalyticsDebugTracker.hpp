#pragma once
// The tracker of debug builds: in place of the web-analytics tracker, each
// operation prints its label followed by its arguments, each after a tab.
// `isDryRunEnabled` answers true; `setSessionTimeout` prints its label too.
#include "engine/core/Value.hpp"

namespace NKAnalyticsDebugTracker {

// {newTracker, setScreenName, sendViewHit, ..., sendErrorHit, logEvent}
nk::Value moduleValue();

}  // namespace NKAnalyticsDebugTracker
