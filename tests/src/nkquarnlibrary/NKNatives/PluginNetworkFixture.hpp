#pragma once
// A runtime on a chosen device with every module registered and the ad
// plugins as scripted stand-ins (a services scenario: which plugins the
// build carries and how each answers); the wrappers are reached as the
// mediations reach them, and each plugin's call log is read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/AdPlugins.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace adnetstest {

struct Device {
    const char* platformName = "iPhone OS";
    const char* model = "iPhone";
    double inches = 0;           // Android: the diagonal (7 and more: a tablet)
    double contentPerPixel = 0.5;
    int density = 160;
};
inline const Device kPhone{};
inline const Device kIPad{"iPhone OS", "iPad", 0, 0.25, 160};
inline const Device kAndroidPhone{"Android", "Nexus", 4, 0.5, 320};

class PluginNetworks : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    void start(const std::string& scenario = "{}", const Device& d = kPhone) {
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = d.platformName;
        device.model = d.model;
        device.displayWidthInches = d.inches * 0.8;
        device.displayHeightInches = d.inches * 0.6;
        device.density = d.density;
        int w = static_cast<int>(480 / d.contentPerPixel), h = static_cast<int>(320 / d.contentPerPixel);
        runtime.service<nk::Stage>().setMetrics(nk::DisplayMetrics::letterbox(480, 320, w, h));
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(scenario, "scenario", "."));
        registerModules(runtime.service<nk::ModuleLoader>());
        NKRequire::require("NKConfig");
    }

    NKAdNetwork::NetworkPtr network(const std::string& module, const std::string& key) {
        return NKAdNetwork::load("nkquarnlibrary.NKNatives." + module, key);
    }
    nk::ads::AdPlugin& plugin(const std::string& name) { return runtime.service<nk::ads::AdPlugins>().plugin(name); }
    // The operations called on a plugin, in order.
    std::vector<std::string> operations(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : plugin(name).calls()) out.push_back(c.operation);
        return out;
    }
    std::size_t calls(const std::string& name, const std::string& operation) {
        return plugin(name).callsOf(operation).size();
    }
    // The error text `init` stops with; empty when it passes.
    static std::string initError(NKAdNetwork::Network& n, const nk::Value& params,
                                 const NKAdNetwork::Callbacks& callbacks = {}) {
        try {
            n.init(params, callbacks);
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "";
    }
    std::size_t printed(const std::string& line) { return runtime.console().count(line); }
    void runFor(double ms) { runtime.runFor(ms, 1); }
};

// A record written as JSON.
inline nk::Value json(const std::string& text) { return *nk::json::decode(text); }

}  // namespace adnetstest
