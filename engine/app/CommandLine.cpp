#include "engine/app/CommandLine.hpp"

#include <charconv>

namespace nk {

namespace {
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* CommandLine::usage() {
    return "usage: plumes-of-dorvane [--headless] [--run-for MS] [--seed N] [--documents DIR]\n"
           "                         [--resources DIR] [--screenshot FILE.png] [--script FILE]\n"
           "                         [--device FILE.json]";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            if (!parseNumber(v, ms) || ms < 0) {
                error = "--run-for expects milliseconds, got '" + v + "'";
                return std::nullopt;
            }
            c.runForMs = ms;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, seed)) {
                error = "--seed expects a whole number, got '" + v + "'";
                return std::nullopt;
            }
            c.seed = seed;
        } else if (a == "--documents") {
            if (!value(c.documentsDir)) return std::nullopt;
        } else if (a == "--resources") {
            if (!value(c.resourceDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(c.script)) return std::nullopt;
        } else if (a == "--device") {
            if (!value(c.device)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return c;
}

}  // namespace nk
