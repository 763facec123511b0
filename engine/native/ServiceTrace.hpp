#pragma once
// The trace of the services that stand in for the outside world (plugins,
// HTTP): with it on, every call into a stand-in and every report it sends back
// prints one console line, stamped with the run's clock in ms:
//     service: <ms> <Name>.<operation> <JSON list of the arguments>
//     service: <ms> <Name> -> <event> <JSON>
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class ServiceTrace {
public:
    explicit ServiceTrace(Runtime& runtime) : runtime_(runtime) {}
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void call(std::string_view name, std::string_view operation, const Values& args);
    void report(std::string_view name, std::string_view event, const Value& detail);

    // The JSON list of `args` (a nil as null, trailing nils left out; a
    // function or an object as null).
    static std::string argumentsJson(const Values& args);

    // An address as a trace shows it: without its query and fragment, which
    // may carry a token.
    static std::string address(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

private:
    void print(std::string line);

    Runtime& runtime_;
    bool enabled_ = false;
};

}  // namespace nk
