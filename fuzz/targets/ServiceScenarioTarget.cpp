// The --services file: the scenario's reader, then one request answered by
// every address it accepted.
#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/net/Http.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void serviceScenario(const std::uint8_t* data, std::size_t size) {
    auto& runtime = nk::rt();
    // A file an answer may name, beside the scenario.
    const auto folder = runtime.directory(nk::Directory::Temporary);
    std::ofstream(folder / "answer.json", std::ios::trunc) << "{\"rate\": 50}";
    nk::ServiceScenario scenario;
    try {
        scenario = nk::ServiceScenario::parse(inputText(data, size), "fuzz", folder);
    } catch (const nk::Error&) {
        return;  // refused naming the key
    }
    nk::ServiceScenario::install(runtime, std::move(scenario));
    runtime.service<nk::Http>().request("https://example.com/sampling.json", "GET", [](const nk::HttpResponse&) {});
    runtime.frame(1000.0 / 60.0);
}

}  // namespace fuzz
