#pragma once
// The gallery's "Meters" tab: a power bar that a tap stops (and starts again)
// above a loading bar moved by -10 and +10; a countdown shown as text with an
// animated label; a text field of at most 12 bytes; an alert limited to one
// showing per run whose "Never" turns it off for good (its counts live in
// "data.db" of the documents, opened through NKSettingsDB). Events: "power
// bar stopped at N", "loading bar at N", "countdown N", "label done", "text:
// T", "alert shown", "alert suppressed", "alert never again", "alert later".
#include "engine/core/Value.hpp"

namespace MetersTab {

nk::Value module();

}  // namespace MetersTab
