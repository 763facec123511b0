/*
 * Drives a started program from its start event to its exit event and gives the process status.
 * runApp sets up the exit watch, recording, window and input script, then hands over to one of two
 * loops that step the runtime until the time is up or an exit event arrives. Both loops share the
 * exited flag by reference, since it changes inside the frames they run. Afterwards come the
 * screenshot, the end of the recording and the exit event, in that order.
 */
#include "engine/app/AppRun.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/FramePacer.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/input/InputFeed.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/window/Window.hpp"

namespace nk {

namespace {

// A window's frames: as many fixed steps as real time asks for, the last one drawn.
void runWindow(Runtime& runtime, Window& window, double end, const bool& exited) {
    using clock = std::chrono::steady_clock;
    FramePacer pacer;
    auto last = clock::now();
    // The tolerance absorbs rounding from many added steps; without it a sliver of time left over
    // would cost an extra frame.
    while (!exited && runtime.now() < end - 1e-9) {
        window.pumpEvents();
        auto now = clock::now();
        int frames = pacer.framesFor(std::chrono::duration<double, std::milli>(now - last).count());
        // Measured from before the frames run, so the time they take counts towards the next
        // round.
        last = now;
        for (int i = 0; i < frames && !exited && runtime.now() < end - 1e-9; ++i) {
            // The last step is cut so the clock stops at the end: a 40 ms run takes steps of about
            // 16.67, 16.67 and 6.67 ms. Only the final frame of a batch asks to be drawn.
            runtime.frame(std::min(FramePacer::kFrameMs, end - runtime.now()), i == frames - 1);
        }
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pacer.untilNextFrameMs()));
    }
}

void runHeadless(Runtime& runtime, double end, const bool& exited) {
    while (!exited && runtime.now() < end - 1e-9) runtime.frame(std::min(FramePacer::kFrameMs, end - runtime.now()));
}

}  // namespace

int runApp(Runtime& runtime, const AppRunSettings& settings) {
    auto& renderer = runtime.service<Renderer>();
    auto& system = runtime.service<SystemEvents>();
    // The feed's place among the frame's hooks is the same in a window and headless.
    auto& feed = runtime.service<InputFeed>();
    bool exited = false;
    auto exitWatch = system.add([&](const SystemEvent& e) {
        if (e.type == SystemEventType::ApplicationExit) exited = true;
    });
    if (!settings.record.empty()) feed.record(settings.record, settings.recordComments);
    std::unique_ptr<Window> window;
    if (settings.window) window = std::make_unique<Window>(runtime);
    // A screenshot that was asked for and not saved fails the run (the renderer said why).
    int status = 0;
    InputScriptPlayer player(runtime, settings.script, [&](const std::string& file) {
        if (!renderer.saveScreenshot(file)) status = 1;
    });
    runtime.post([&system] { system.dispatch({SystemEventType::ApplicationStart, {}}); });

    // 1e300 ms stands for no limit in a window. The headless default of 10000 ms makes 600 steps.
    double runFor = settings.runForMs.value_or(window ? 1e300 : 10000.0);
    double end = runtime.now() + runFor;
    if (window) {
        runWindow(runtime, *window, end, exited);
    } else {
        runHeadless(runtime, end, exited);
    }
    // Taken before the exit event below, so handlers of that event cannot alter the picture.
    if (!settings.screenshot.empty() && !renderer.saveScreenshot(settings.screenshot)) status = 1;
    feed.endRecording("ran " + std::to_string(static_cast<long long>(runtime.now() + 0.5)) + " ms");
    // Skipped when an exit event has already ended the run, so the program does not get a second
    // one.
    if (!exited) system.dispatch({SystemEventType::ApplicationExit, {}});
    // The watch refers to a local variable and must go before this function returns.
    system.remove(exitWatch);
    return status;
}

}  // namespace nk
