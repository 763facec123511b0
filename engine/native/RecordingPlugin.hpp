#pragma once
// A native plugin as a stand-in that records every call: its module record
// has one function per operation, each kept as {operation, arguments} and
// traced (ServiceTrace), answering nothing unless the operation has an answer.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class RecordingPlugin {
public:
    struct Call {
        std::string operation;
        Values args;
    };
    using Answer = std::function<Value(const Values& args)>;

    RecordingPlugin(Runtime& runtime, std::string name, std::vector<std::string> operations,
                    std::map<std::string, Answer> answers = {});
    RecordingPlugin(const RecordingPlugin&) = delete;
    RecordingPlugin& operator=(const RecordingPlugin&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one operation, oldest first.
    std::vector<Values> callsOf(const std::string& operation) const;
    // The plugin as a module record.
    Value moduleValue();

private:
    Runtime& runtime_;
    std::string name_;
    std::vector<std::string> operations_;
    std::map<std::string, Answer> answers_;
    std::vector<Call> calls_;
};

}  // namespace nk
