// The game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "modules/Modules.hpp"
#include "engine/app/CommandLine.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"

// Parses the command line, registers the modules on a new runtime and advances it for the
// requested time, or 10000 ms if none is given. The exit code is 0 after help or a finished run, 2
// for arguments that do not parse and 1 for an engine error.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", nk::CommandLine::usage());
        return 0;
    }
    std::string error;
    auto cmd = nk::CommandLine::parse(args, error);
    if (!cmd) {
        std::fprintf(stderr, "plumes-of-dorvane: %s\n%s\n", error.c_str(), nk::CommandLine::usage());
        return 2;
    }
    nk::RuntimeOptions options;
    options.headless = cmd->headless;
    options.virtualClock = cmd->headless;
    options.seed = cmd->seed;
    options.documentsDir = cmd->documentsDir;
    options.resourceDir = cmd->resourceDir;
    try {
        // Constructed inside the try block so that errors from start-up are reported like those
        // from the run. The modules must be registered before the clock advances.
        nk::Runtime runtime(options);
        registerModules(runtime.service<nk::ModuleLoader>());
        double runFor = cmd->runForMs.value_or(10000);
        runtime.runFor(runFor);
        std::printf("plumes-of-dorvane: ran %.0f ms headless\n", runFor);
    } catch (const nk::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
