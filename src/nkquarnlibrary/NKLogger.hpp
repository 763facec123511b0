#pragma once
// The leveled logger of development builds: every logged text goes to the
// console and is appended, one line each, to "log.txt" in the documents
// directory. In other builds `info`, `warning`, `error` and `log` do nothing;
// `customPrint` and the level names work in every build.
#include <string>

#include "engine/core/Value.hpp"

namespace NKLogger {

inline constexpr const char* kLoggerDebug = "LoggerInfo";  // debug messages are logged as information
inline constexpr const char* kLoggerInfo = "LoggerInfo";
inline constexpr const char* kLoggerWarning = "LoggerWarning";
inline constexpr const char* kLoggerError = "LoggerError";
inline constexpr const char* kLoggerCritical = "LoggerCritical";
inline constexpr const char* kLogFileName = "log.txt";

// An empty console line, then each argument up to the first absent one under
// "<label>:<position>: ". Records are printed with printTable and never reach
// the file; anything else is printed and its text appended to the log file.
void customPrint(const std::string& label, const nk::Values& args);

// True when `debug` of `configNK` is set.
bool debugBuild();

void info(const nk::Values& args);
void warning(const nk::Values& args);
void error(const nk::Values& args);
// By the level in front: info, warning, error or critical with the rest; any
// other first argument is logged alone as information.
void log(const nk::Values& args);

// Load-time work: binds `customPrint` and the level globals; the module's
// value holds `info`, `warning`, `error` and `log`.
nk::Value moduleValue();

}  // namespace NKLogger
