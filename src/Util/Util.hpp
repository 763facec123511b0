#pragma once
// Util (module "Util.Util"): the run's small utilities. `makeMethodListener`
// turns a record's method into a notification handler; the others are the
// vertical gradient, the multi-line text, and transitions and timers that can
// be skipped to their end.
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace Util {

inline constexpr const char* kModulePath = "Util.Util";
inline constexpr const char* kMalformedGradient = "Warning : malformed config for newVerticalGradient";

// A handler (observer, center, args...) that calls `object[methodName]`, looked
// up at call time, with (object, args...) and answers the method's results.
nk::FunctionPtr makeMethodListener(const nk::TablePtr& object, const std::string& methodName);

// Rows {width, heights[i]} stacked downwards, centred on the origin, each a
// flat fill or a top-to-bottom gradient of colors[i] {top, bottom}. The group's
// record keeps `config`. Stops with kMalformedGradient on a malformed config.
std::shared_ptr<nk::Group> newVerticalGradient(const nk::TablePtr& config);

// One text per label, built by NKStyle::newText with `style` and the label
// formatted with its `labelVars` entry, `lineSpacing` apart and centred on the
// origin; with `maxWidth`, wider lines are squeezed to it.
std::shared_ptr<nk::Group> newMultiLineText(const nk::TablePtr& params);

// Starts the scope's transition `tag` of `target` (a display object); on its
// completion or cancellation the params that are display properties are set
// on the target first, then the caller's callback runs, so a cancelled
// transition leaves the target at its end state. `scope` carries a game object.
nk::Value skippableTransitionTo(const nk::Value& scope, const nk::Value& target, const nk::TablePtr& params,
                                const nk::Value& tag);

// Starts the scope's named timer `tag`; a timer pending under the tag is
// skipped first. A record scope gains the method `skipTimer(tag)`.
void startSkippableTimer(const nk::Value& scope, const std::string& tag, double duration, const nk::FunctionPtr& callback);
// When a callback is pending under the tag: forgets it, stops the timer and runs it now.
void skipTimer(const nk::Value& scope, const std::string& tag);

nk::Value moduleValue();

}  // namespace Util
