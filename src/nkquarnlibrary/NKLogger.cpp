/*
 * Sends log arguments to the console and to a log file, gated by the debug flag. The level
 * functions test that flag at every call and pass their arguments to customPrint, which has no
 * gate of its own. moduleValue tests it once more while loading and then fills its table with
 * either working functions or empty ones. `debug` of configNK must therefore be set before the
 * module loads, since setting it later leaves the empty functions in place.
 */
#include "nkquarnlibrary/NKLogger.hpp"

#include <cstdio>
#include <fstream>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKLogger {

namespace {

// Appends one line; a file that cannot be opened takes nothing.
void appendLine(const std::string& text) {
    std::ofstream out(nk::rt().pathForFile(kLogFileName, nk::Directory::Documents), std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
}

void critical(const nk::Values& args) {
    if (debugBuild()) customPrint("CRITICAL", args);
}

nk::FunctionPtr routine(void (*fn)(const nk::Values&), const char* name) {
    return nk::makeFunction([fn](const nk::Values& args) { fn(args); return nk::Values{}; }, name);
}

nk::FunctionPtr nothing(const char* name) {
    return nk::makeFunction([](const nk::Values&) { return nk::Values{}; }, name);
}

}  // namespace

bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }

void customPrint(const std::string& label, const nk::Values& args) {
    auto& console = nk::rt().console();
    console.print("");
    // A nil argument ends the output: {"a", nil, "b"} under INFO prints only "INFO:1: a".
    for (std::size_t i = 0; i < args.size() && !args[i].isNil(); ++i) {
        std::string prefix = label + ":" + std::to_string(i + 1) + ": ";
        if (args[i].isTable()) {
            console.print(prefix);
            NKUtil::printTable(args[i]);
            continue;
        }
        std::string text = args[i].toString();
        console.print(prefix + text);
        // The file gets the bare text, without the label and position that the console shows.
        appendLine(text);
    }
}

void info(const nk::Values& args) {
    if (debugBuild()) customPrint("INFO", args);
}
void warning(const nk::Values& args) {
    if (debugBuild()) customPrint("WARNING", args);
}
void error(const nk::Values& args) {
    if (debugBuild()) customPrint("ERROR", args);
}

void log(const nk::Values& args) {
    if (args.empty()) return;
    const nk::Value& level = args[0];
    // Skipping the first element needs at least one argument, which the early return above
    // guarantees.
    nk::Values rest(args.begin() + 1, args.end());
    if (level == nk::Value(kLoggerInfo)) return info(rest);
    if (level == nk::Value(kLoggerWarning)) return warning(rest);
    if (level == nk::Value(kLoggerError)) return error(rest);
    if (level == nk::Value(kLoggerCritical)) return critical(rest);
    // An unknown level is itself the message, and the arguments after it are dropped.
    info({level});
}

nk::Value moduleValue() {
    auto& runtime = nk::rt();
    runtime.setGlobal("customPrint", nk::makeFunction([](const nk::Values& args) {
        // With no arguments the range starts at begin() + 0, because begin() + 1 would lie past
        // the end.
        customPrint(nk::arg(args, 0).toString(), nk::Values(args.begin() + (args.empty() ? 0 : 1), args.end()));
        return nk::Values{};
    }, "customPrint"));
    runtime.setGlobal("kLoggerDebug", kLoggerDebug);
    runtime.setGlobal("kLoggerInfo", kLoggerInfo);
    runtime.setGlobal("kLoggerWarning", kLoggerWarning);
    runtime.setGlobal("kLoggerError", kLoggerError);
    runtime.setGlobal("kLoggerCritical", kLoggerCritical);
    auto value = nk::Table::make();
    if (debugBuild()) {
        // Unbuffered stdout lets each text out at once instead of holding it until a buffer fills.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        value->set("info", routine(info, "info"));
        value->set("warning", routine(warning, "warning"));
        value->set("error", routine(error, "error"));
        value->set("log", routine(log, "log"));
    } else {
        for (const char* name : {"info", "warning", "error", "log"}) value->set(name, nothing(name));
    }
    return value;
}

}  // namespace NKLogger
