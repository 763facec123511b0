/*
 * Turns the program's arguments into a CommandLine value, or into an error text for the first
 * argument that does not fit. parse walks the list once, and options with a value consume the
 * following argument too. It does not know the help flags and would call them unknown, so
 * asksForHelp has to be consulted first. The two time functions convert between local time text
 * and seconds since the epoch, and both depend on the process's time zone.
 */
#include "engine/app/CommandLine.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace nk {

namespace {
// Succeeds only when the whole text is one number: "12x", an empty text, a leading space or plus
// sign and a value too large for T are all refused.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Kept by hand beside parse, so a new option has to be added in both.
const char* CommandLine::usage() {
    return "usage: plumes-of-dorvane [--help] [--headless] [--run-for MS] [--seed N] [--documents DIR]\n"
           "                         [--resources DIR] [--screenshot FILE.png] [--script FILE]\n"
           "                         [--record FILE] [--device FILE.json] [--wall-clock YYYY-MM-DDTHH:MM:SS]\n"
           "                         [--content PATH[:ARG]] [--audio-capture FILE.wav] [--services FILE.json]";
}

std::optional<double> CommandLine::parseLocalTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, end = 0;
    // %n stores how many characters were read and is not counted among the 6 results. Comparing it
    // with the text's size refuses trailing characters, and the fixed length of 19 refuses short
    // forms such as "2024-1-5T10:00:00".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &end) != 6 ||
        end != static_cast<int>(text.size()) || text.size() != 19)
        return std::nullopt;
    // A first check that takes 31 days for every month; dates a month lacks are caught after
    // mktime.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1970) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // mktime rewrites its argument, so the entered fields are kept for comparison. 31 April comes
    // back as 1 May, and both day and month differ.
    std::tm given = tm;
    std::time_t t = std::mktime(&tm);
    // A date that does not exist (31 April) comes back normalised to another day.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != given.tm_mday || tm.tm_mon != given.tm_mon) return std::nullopt;
    return static_cast<double>(t);
}

std::string CommandLine::formatLocalTime(double secondsSinceEpoch) {
    // Rounds down before the epoch too: -0.5 becomes -1, where a plain cast would give 0.
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

// Looks at each argument without parsing, so help is found even on a line that parse would refuse.
bool CommandLine::asksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one starting with "--", and moves i past it
        // so the loop does not read it as an option. The name a was bound before that, so error
        // texts still show the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--run-for") {
            double ms = 0;
            if (!value(v)) return std::nullopt;
            // The number parser accepts "inf" and "nan", hence the finite check. 0 is allowed and
            // gives a run without frames.
            if (!parseNumber(v, ms) || !std::isfinite(ms) || ms < 0) {
                error = "--run-for expects milliseconds, got '" + v + "'";
                return std::nullopt;
            }
            c.runForMs = ms;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return std::nullopt;
            // Being unsigned and 64 bits wide, the seed refuses "-1" and anything above
            // 18446744073709551615.
            if (!parseNumber(v, seed)) {
                error = "--seed expects a whole number, got '" + v + "'";
                return std::nullopt;
            }
            c.seed = seed;
        } else if (a == "--documents") {
            if (!value(c.documentsDir)) return std::nullopt;
        } else if (a == "--resources") {
            if (!value(c.resourceDir)) return std::nullopt;
            std::error_code ec;
            // The error_code form reports a failed lookup as false instead of throwing, so a
            // missing folder ends in the message below. This is the one path checked here; the
            // others are stored as given.
            if (!std::filesystem::is_directory(c.resourceDir, ec)) {
                error = "--resources names no folder: '" + c.resourceDir + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(c.script)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(c.record)) return std::nullopt;
        } else if (a == "--device") {
            if (!value(c.device)) return std::nullopt;
        } else if (a == "--services") {
            if (!value(c.services)) return std::nullopt;
        } else if (a == "--audio-capture") {
            if (!value(c.audioCapture)) return std::nullopt;
        } else if (a == "--wall-clock") {
            if (!value(v)) return std::nullopt;
            c.wallClockStart = parseLocalTime(v);
            if (!c.wallClockStart) {
                error = "--wall-clock expects a local time YYYY-MM-DDTHH:MM:SS, got '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--content") {
            if (!value(v)) return std::nullopt;
            // Splits at the first colon only: "a.b:x:y" gives path "a.b" and argument "x:y".
            // Without a colon the whole text is the path and the argument stays unset, while
            // "a.b:" sets an empty one. ":x" has no path and is refused.
            auto colon = v.find(':');
            c.contentPath = v.substr(0, colon);
            if (colon != std::string::npos) c.contentArg = v.substr(colon + 1);
            if (c.contentPath.empty()) {
                error = "--content expects a module path PATH[:ARG], got '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace nk
