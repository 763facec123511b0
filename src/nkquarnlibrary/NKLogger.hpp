#pragma once
// NKLogger, in its least form until the logging tools are built: the module
// value is a record whose `log(text)` prints to the console while the logger
// is active, which it is only when `debug` of `configNK` is set.
#include <string>

#include "engine/core/Value.hpp"

namespace NKLogger {

bool active();
void log(const std::string& text);

nk::Value moduleValue();

}  // namespace NKLogger
