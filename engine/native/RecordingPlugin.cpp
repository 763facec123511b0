/*
 * Builds a module record whose functions log their calls in one shared list, which callsOf()
 * filters by operation.
 */
#include "engine/native/RecordingPlugin.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

RecordingPlugin::RecordingPlugin(Runtime& runtime, std::string name, std::vector<std::string> operations,
                                 std::map<std::string, Answer> answers)
    : runtime_(runtime), name_(std::move(name)), operations_(std::move(operations)), answers_(std::move(answers)) {}

std::vector<Values> RecordingPlugin::callsOf(const std::string& operation) const {
    std::vector<Values> out;
    for (const auto& c : calls_) {
        if (c.operation == operation) out.push_back(c.args);
    }
    return out;
}

Value RecordingPlugin::moduleValue() {
    auto record = Table::make();
    for (const auto& operation : operations_) {
        // Each function holds its own copy of the operation's name but a bare this, so the plugin
        // must not go away before the record. The call is stored and traced before the answer
        // runs, so an answer already finds its own call in the list.
        record->rawSet(operation, makeFunction([this, operation](const Values& args) {
                           calls_.push_back({operation, args});
                           runtime_.service<ServiceTrace>().call(name_, operation, args);
                           auto answer = answers_.find(operation);
                           return answer == answers_.end() ? Values{} : Values{answer->second(args)};
                       }, operation));
    }
    return record;
}

}  // namespace nk
