/*
 * Makes headless runtimes with the modules registered and turns raw input bytes into strings for
 * the targets.
 */
#include "targets/FuzzRuntime.hpp"

#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

namespace fuzz {

std::unique_ptr<nk::Runtime> makeRuntime() {
    auto options = nk::RuntimeOptions::forTests();
    options.headless = true;
    auto runtime = std::make_unique<nk::Runtime>(options);
    registerModules(runtime->service<nk::ModuleLoader>());
    return runtime;
}

// The explicit size keeps zero bytes in the text.
std::string inputText(const std::uint8_t* data, std::size_t size) {
    nk::rt().console().clear();
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
