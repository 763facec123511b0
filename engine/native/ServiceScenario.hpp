#pragma once
// A services scenario: how the outside world answers a run. One JSON object,
// from a test or from the executable's --services FILE.json:
//     "trace":   true prints each call into a stand-in and each report back
//                (see ServiceTrace)
//     "plugins": the native plugins present, by name; absent: all of them
//     "http":    {address: answer}, an answer being {"status" (200),
//                "body" (text, or a record sent as JSON) or "file" (beside
//                the scenario), "delayMs" (0), "noAnswer", "offline"}; with a
//                scenario an address not listed fails as offline
//     one section per stand-in, under its name (ScenarioSections)
// Without a scenario every plugin is present and the network is off.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

struct HttpAnswer {
    enum class Kind { Answer, NoAnswer, Offline };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    int delayMs = 0;
};

class ServiceScenario {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr std::size_t kMaxAddresses = 256;
    static constexpr std::size_t kMaxPlugins = 64;
    static constexpr int kMaxDelayMs = 3600000;

    // Reads a scenario; `folder` holds the answers' files. Throws nk::Error
    // naming `source` and the key at fault.
    static ServiceScenario parse(const std::string& text, const std::string& source,
                                 const std::filesystem::path& folder);
    static ServiceScenario load(const std::filesystem::path& file);

    // Makes it the runtime's scenario: its answers become the Http responder
    // and its trace switch the ServiceTrace's. Install before the modules are
    // registered, so the plugins it leaves out are never registered.
    static void install(Runtime& runtime, ServiceScenario scenario);

    bool given() const { return given_; }
    bool trace() const { return trace_; }
    bool pluginPresent(const std::string& name) const { return !plugins_ || plugins_->count(name) > 0; }
    // The answer for an address; an unlisted one is offline.
    HttpAnswer answerFor(const std::string& address) const;
    // A stand-in's section (a record), or nil when the scenario has none.
    Value section(const std::string& name) const;

private:
    bool given_ = false;
    bool trace_ = false;
    std::optional<std::set<std::string>> plugins_;
    std::map<std::string, HttpAnswer> answers_;
    TablePtr sections_ = Table::make();
};

}  // namespace nk
