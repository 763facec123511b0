/*
 * Checks the internet probe with real requests to a local server or a closed port, and the web
 * popup with and without a simulator environment. Loading the module sends the probe, and its
 * outcome stays empty until frames have been run and an answer or a failure arrives. Until then,
 * couples of yes and no routines are queued; afterwards the known outcome picks one at once.
 * Network access and the probe address therefore have to be set before the module is loaded.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKInternet.hpp"
#include "PeripheryFixture.hpp"
#include "support/LocalHttpServer.hpp"

using namespace periphery_test;

namespace {

// An address on 127.0.0.1 where nothing listens.
std::string closedPortUrl() {
    // Port 0, left by the zeroed address, lets the system pick a free port. The socket is bound
    // but never listens, and after the close a connection to that port is refused quickly instead
    // of timing out.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // Reads back the port the system chose; it is in network byte order, hence the ntohs below.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
}

struct Probe {
    // The address reaches the module through the build settings, so it must be in place before
    // load().
    explicit Probe(const std::string& address) : app(nk::Value(nk::Table::record({{"internetProbeAddress", address}}))) {
        app.runtime.service<nk::Http>().setNetworkEnabled(true);
        // Shorter than the ten seconds awaitAnswer allows, so a request that hangs still ends as a
        // failure within the wait.
        app.runtime.service<nk::Http>().setTimeoutMs(5000);
    }
    void load() { app.load("nkquarnlibrary.NKInternet"); }
    // Frames until the probe answered (real time, since the request really goes out).
    bool awaitAnswer() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Tests whether there is an answer, not what it is: an outcome of false also ends the
        // loop. Each turn runs a frame to deliver results and sleeps briefly so the socket can
        // make progress.
        while (!NKInternet::internet() && std::chrono::steady_clock::now() < deadline) {
            app.runtime.frame(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return NKInternet::internet().has_value();
    }
    WithBuildSettings app;
};

TEST(Internet, AReachableProbeRunsTheQueuedYesRoutinesLatestFirst) {
    test_support::LocalHttpServer server([](const std::string&) { return test_support::LocalHttpServer::ok("ok"); });
    Probe probe(server.url("/probe"));
    probe.load();
    std::vector<std::string> ran;
    // Nothing may run yet; both couples wait for the same probe, which is why the server sees a
    // single request further down.
    EXPECT_FALSE(NKInternet::executeIfInternet([&] { ran.push_back("y1"); }, [&] { ran.push_back("n1"); }));
    EXPECT_FALSE(NKInternet::executeIfInternet([&] { ran.push_back("y2"); }, [&] { ran.push_back("n2"); }));
    EXPECT_TRUE(probe.app.runtime.global("internet").isNil());
    ASSERT_TRUE(probe.awaitAnswer());
    EXPECT_EQ(ran, (std::vector<std::string>{"y2", "y1"}));
    EXPECT_TRUE(probe.app.runtime.global("internet").asBool());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /probe HTTP/1.1", 0), 0u);
    // After the answer, a couple runs at once and only once.
    EXPECT_EQ(NKInternet::executeIfInternet([&] { ran.push_back("y3"); }, [&] { ran.push_back("n3"); }), true);
    // Extra frames would expose a routine that had been queued as well as run directly.
    probe.app.runtime.runFor(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"y2", "y1", "y3"}));
}

TEST(Internet, AFailedProbeRunsEveryQueuedNoRoutine) {
    Probe probe(closedPortUrl());
    probe.load();
    std::vector<std::string> ran;
    // Goes through the script global instead of the C++ function, so the returned value lists are
    // checked too: empty while waiting, a single false once the probe has failed.
    nk::Value global = probe.app.runtime.global("executeIfInternet");
    ASSERT_TRUE(global.isFunction());
    auto yes = nk::makeFunction([&](const nk::Values&) { ran.push_back("y"); return nk::Values{}; });
    auto no = nk::makeFunction([&](const nk::Values&) { ran.push_back("n"); return nk::Values{}; });
    EXPECT_TRUE(global.call({yes, no}).empty()) << "nothing answered while the probe is out";
    global.call({yes, no});
    ASSERT_TRUE(probe.awaitAnswer());
    EXPECT_EQ(ran, (std::vector<std::string>{"n", "n"}));
    EXPECT_EQ(probe.app.runtime.global("internet"), nk::Value(false));
    EXPECT_EQ(global.call({yes, no}), nk::Values{false});
}

TEST(Internet, WithoutNetworkTheProbeFailsWithoutGoingOut) {
    // Networking is not switched on here, unlike in Probe, so one frame is enough for the failure
    // to arrive.
    WithBuildSettings app{nk::Value()};
    app.load("nkquarnlibrary.NKInternet");
    app.runtime.frame(10);
    ASSERT_TRUE(NKInternet::internet());
    EXPECT_FALSE(*NKInternet::internet());
}

TEST(Internet, WebPopupGoesToThePlatformOrToAPlaceholderOnASimulator) {
    {
        // The inner scope ends the first application before the second one, with the simulator
        // environment, is built.
        WithBuildSettings app{nk::Value()};
        app.load("nkquarnlibrary.NKInternet");
        auto& popup = app.runtime.service<nk::WebPopup>();
        popup.show({10, 20, 100, 50, "https://example.invalid/page", {}});
        ASSERT_TRUE(popup.showing());
        EXPECT_EQ(popup.showing()->url, "https://example.invalid/page");
        popup.cancel();
        EXPECT_FALSE(popup.showing());
        EXPECT_TRUE(app.runtime.global("NK")["old"]["showWebPopup"].isFunction());
    }
    WithBuildSettings app{nk::Value()};
    app.runtime.service<nk::DeviceProfile>().environment = "simulator";
    app.load("nkquarnlibrary.NKInternet");
    auto& popup = app.runtime.service<nk::WebPopup>();
    auto& root = app.runtime.service<nk::Stage>().root();
    const auto before = root.numChildren();
    popup.show({10, 20, 100, 50, "https://example.invalid/page", {}});
    EXPECT_FALSE(popup.showing()) << "the placeholder stands in for the web view";
    ASSERT_EQ(root.numChildren(), before + 1);
    // The placeholder is the newest child of the root and covers the requested area: from x 10,
    // and down to y 20 + 50 = 70.
    auto bounds = root.children().back()->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, 10);
    EXPECT_DOUBLE_EQ(bounds.yMax, 70);
    popup.cancel();
    EXPECT_EQ(root.numChildren(), before);
}

}  // namespace
