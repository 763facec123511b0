#pragma once
// The executable's developer options (test facilities, not game features).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nk {

struct CommandLine {
    bool headless = false;
    std::optional<double> runForMs;  // advance the clock this far, then exit 0
    std::optional<std::uint64_t> seed;
    std::string documentsDir;
    std::string resourceDir;
    std::string screenshot;  // PNG of the last frame when the run ends
    std::string script;      // timed input to replay
    std::string record;      // script file of every input the run takes
    std::string device;      // JSON device profile
    std::string services;    // JSON services scenario: plugins present, HTTP answers, the trace
    std::optional<double> wallClockStart;  // seconds since the epoch: the run's wall clock at its start
    // --content PATH[:ARG]: the content module to start with instead of the home screen, and its argument.
    std::string contentPath;
    std::optional<std::string> contentArg;
    std::string audioCapture;  // WAV file of what a headless run mixed, written at its end

    // "YYYY-MM-DDTHH:MM:SS" in local time (time zone from TZ) as seconds since the epoch.
    static std::optional<double> parseLocalTime(const std::string& text);
    // The same form of a time (whole seconds).
    static std::string formatLocalTime(double secondsSinceEpoch);

    // Whether "--help" or "-h" stands anywhere on the line.
    static bool asksForHelp(const std::vector<std::string>& args);
    // Nothing and an error text on a malformed command line.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

}  // namespace nk
