// The --script file: parsing, then the replay of what parsed.
#include "engine/core/Error.hpp"
#include "engine/input/InputScript.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void inputScript(const std::uint8_t* data, std::size_t size) {
    std::vector<nk::ScriptedInput> events;
    try {
        events = nk::parseInputScript(inputText(data, size), "fuzz");
    } catch (const nk::Error&) {
        return;  // refused naming the line
    }
    for (auto& e : events) e.time = 0;  // all due at once: the replay stays short
    nk::InputScriptPlayer player(nk::rt(), std::move(events), [](const std::string&) {});
    player.deliverDue();
}

}  // namespace fuzz
