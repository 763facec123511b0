// The game's executable.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "Main.hpp"
#include "modules/Modules.hpp"
#include "engine/app/AppRun.hpp"
#include "engine/app/CommandLine.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/WavFile.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/window/Window.hpp"

// Turns the command line into run settings and runtime options, builds the runtime, runs the
// start-up and hands control to nk::runApp. The exit code is 0 for help, 2 for arguments or a
// first content that cannot be used, 1 for an exception or an unwritten capture, and otherwise
// what runApp returned.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for before parsing, so it is shown even beside arguments that parse would
    // refuse.
    if (nk::CommandLine::asksForHelp(args)) {
        std::printf("%s\n", nk::CommandLine::usage());
        return 0;
    }
    std::string error;
    auto cmd = nk::CommandLine::parse(args, error);
    if (!cmd) {
        std::fprintf(stderr, "plumes-of-dorvane: %s\n%s\n", error.c_str(), nk::CommandLine::usage());
        return 2;
    }
    nk::AppRunSettings run;
    run.runForMs = cmd->runForMs;
    run.screenshot = cmd->screenshot;
    // Without a display the run falls back to headless, even when --headless was not given. The
    // runtime's headless option is taken from this result, so the two cannot disagree.
    run.window = !cmd->headless && nk::Window::displayAvailable();

    nk::RuntimeOptions options;
    options.headless = !run.window;
    options.seed = cmd->seed;
    options.documentsDir = cmd->documentsDir;
    options.resourceDir = cmd->resourceDir;
    options.wallClockStart = cmd->wallClockStart;
    try {
        // A malformed script stops before the run starts.
        if (!cmd->script.empty()) run.script = nk::loadInputScript(cmd->script);
        std::optional<nk::ServiceScenario> services;
        if (!cmd->services.empty()) services = nk::ServiceScenario::load(cmd->services);
        // The runtime lives inside the try block, so when an exception leaves the block it is
        // destroyed before the handler below prints.
        nk::Runtime runtime(options);
        // Before the modules: the plugins it leaves out are never registered.
        if (services) nk::ServiceScenario::install(runtime, std::move(*services));
        if (!cmd->device.empty()) runtime.service<nk::DeviceProfile>().load(cmd->device);
        bool capture = !cmd->audioCapture.empty();
        // Clearing the flag skips both the start of the capture here and the writing of the file
        // after the run.
        if (capture && run.window) {
            std::fprintf(stderr, "plumes-of-dorvane: --audio-capture is for headless runs; ignored\n");
            capture = false;
        }
        if (capture) runtime.service<nk::Mixer>().startCapture();
        registerModules(runtime.service<nk::ModuleLoader>());
        std::optional<Main::FirstContent> first;
        if (!cmd->contentPath.empty()) first = Main::FirstContent{cmd->contentPath, cmd->contentArg};
        // UnknownContent is caught here, ahead of the general handler, so a wrong --content ends
        // with 2 like other bad arguments and not with 1.
        try {
            Main::run(first);
        } catch (const Main::UnknownContent& e) {
            std::fprintf(stderr, "plumes-of-dorvane: %s\n", e.what());
            return 2;
        }
        if (!cmd->record.empty()) {
            run.record = cmd->record;
            std::string seed = std::to_string(runtime.seed());
            std::string clock = nk::CommandLine::formatLocalTime(runtime.wallTimeAtStart());
            // The local time is replayed in the same time zone.
            const char* zone = std::getenv("TZ");
            // An unset TZ and an empty one count the same: neither the time-zone line nor the TZ=
            // prefix is written.
            std::string tz = zone && *zone ? zone : "";
            run.recordComments = {"recorded " + std::string(run.window ? "in a window" : "headless"), "seed " + seed,
                                  "wall-clock " + clock};
            if (!tz.empty()) run.recordComments.push_back("time-zone " + tz);
            // With seed 7 and TZ=UTC the line begins "replay: TZ=UTC plumes-of-dorvane --headless
            // --script FILE --seed 7". FILE and the run length are left for the reader to fill in.
            run.recordComments.push_back("replay: " + (tz.empty() ? "" : "TZ=" + tz + " ") +
                                         "plumes-of-dorvane --headless --script FILE --seed " + seed + " --wall-clock " +
                                         clock + " --run-for <the ms of the last line>");
        }
        int code = nk::runApp(runtime, run);
        // The samples are written only once the run is over, as two channels at the mixer's rate.
        // A failed write replaces runApp's code with 1.
        if (capture && !nk::writeWav(cmd->audioCapture, {nk::kMixRate, 2, runtime.service<nk::Mixer>().captured()})) {
            std::fprintf(stderr, "plumes-of-dorvane: cannot write '%s'\n", cmd->audioCapture.c_str());
            code = 1;
        }
        std::printf("plumes-of-dorvane: ran %.0f ms %s\n", runtime.now(), run.window ? "in a window" : "headless");
        return code;
    } catch (const std::exception& e) {
        // Stops with a message (nk::Error) and whatever else escapes (a
        // directory that cannot be made, a failed allocation) end the run with
        // their reason and the file at fault, never with an abort.
        std::fprintf(stderr, "%s\n", nk::describe(e).c_str());
        return 1;
    }
}
