#pragma once
// A runtime with every module registered over the social-network stand-in,
// scripted by the scenario section a test gives to `start`.
#include <memory>
#include <string>
#include <vector>

#include "engine/native/ServiceScenario.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"

namespace socialtest {

using nk::Table;
using nk::Value;

// A player of five friends in pages of two, with one app request.
inline constexpr const char* kPlayer = R"({"player": {"id": "77", "name": "Ada",
    "friends": [{"id": "1"}, {"id": "2"}, {"id": "3"}, {"id": "4"}, {"id": "5"}],
    "appRequests": [{"id": "9_1", "from": {"id": "1"}, "data": "{\"gift\":1}"}]}, "pageSize": 2})";

// A client over the stand-in, scripted by the scenario section given to `start`.
class SocialClient : public startuptest::StartupFixture {
protected:
    std::vector<std::string> log;

    void SetUp() override {}

    void start(const std::string& section, const std::string& before = {}) {
        runtime.console().setEcho(false);
        nk::ServiceScenario::install(
            runtime, nk::ServiceScenario::parse("{\"trace\": true, \"NKNFacebook\": " + section + "}", "s.json", "."));
        registerModules(loader());
        if (!before.empty()) NKSettings::write(before, true);
        NKRequire::require("nkquarnlibrary.NKFB");
    }
    void run(double ms) {
        for (double t = 0; t < ms; t += 16) runtime.frame(16);
    }
    // A Graph request whose callback logs "<name>" or "<name>!" on error.
    NKFB::RequestPtr logged(const std::string& name, const std::string& path, bool queuePush = false) {
        auto r = std::make_shared<NKFB::Request>();
        r->path = path;
        r->queuePush = queuePush;
        r->callback = [this, name](const Value& e) {
            log.push_back(name + (nk::get(e, "isError").truthy() ? "!" : ""));
        };
        return r;
    }
    void loginNow() {
        NKFB::login({}, nullptr);
        run(100);
        ASSERT_TRUE(NKFB::isLoggedIn());
    }
    int loginsTraced() { return runtime.console().count("NKNFacebook.login "); }
};

}  // namespace socialtest
