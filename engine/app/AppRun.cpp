#include "engine/app/AppRun.hpp"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/SystemEvents.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/window/Window.hpp"

namespace nk {

int runApp(Runtime& runtime, const AppRunSettings& settings) {
    auto& renderer = runtime.service<Renderer>();
    auto& system = runtime.service<SystemEvents>();
    bool exited = false;
    auto exitWatch = system.add([&](const SystemEvent& e) {
        if (e.type == SystemEventType::ApplicationExit) exited = true;
    });
    std::unique_ptr<Window> window;
    if (settings.window) window = std::make_unique<Window>(runtime);
    // A screenshot that was asked for and not saved fails the run (the renderer said why).
    int status = 0;
    InputScriptPlayer player(runtime, settings.script, [&](const std::string& file) {
        if (!renderer.saveScreenshot(file)) status = 1;
    });
    runtime.post([&system] { system.dispatch({SystemEventType::ApplicationStart, {}}); });

    if (window) {
        using clock = std::chrono::steady_clock;
        const auto frame = std::chrono::microseconds(1000000 / 60);
        double end = settings.runForMs ? runtime.now() + *settings.runForMs : -1;
        auto next = clock::now();
        while (window->pumpEvents() && !exited && (end < 0 || runtime.now() < end)) {
            runtime.frame(0);
            next += frame;
            std::this_thread::sleep_until(next);
            if (clock::now() > next + frame) next = clock::now();  // fell behind: do not race to catch up
        }
        runtime.deliverEvents();  // the close's exit event
    } else {
        double total = settings.runForMs.value_or(10000);
        double frameMs = 1000.0 / 60.0;
        double end = runtime.now() + total;
        while (!exited && runtime.now() + frameMs < end - 1e-9) runtime.frame(frameMs);
        if (!exited && end > runtime.now()) runtime.frame(end - runtime.now());
    }
    if (!settings.screenshot.empty() && !renderer.saveScreenshot(settings.screenshot)) status = 1;
    if (!exited) system.dispatch({SystemEventType::ApplicationExit, {}});
    system.remove(exitWatch);
    return status;
}

}  // namespace nk
