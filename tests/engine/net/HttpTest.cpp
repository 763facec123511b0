#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

#include "engine/core/Runtime.hpp"
#include "engine/net/Http.hpp"
#include "support/FrameUntil.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using test_support::frameUntil;
using test_support::LocalHttpServer;

class HttpOverTheNetwork : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Http& http() { return runtime.service<nk::Http>(); }
    void SetUp() override {
        http().setNetworkEnabled(true);
        http().setTimeoutMs(20000);
    }
    // The answer to one GET.
    nk::HttpResponse get(const std::string& url) {
        auto answer = std::make_shared<std::optional<nk::HttpResponse>>();
        http().request(url, "GET", [answer](const nk::HttpResponse& r) { *answer = r; });
        EXPECT_TRUE(frameUntil(runtime, [&] { return answer->has_value(); })) << url;
        return answer->value_or(nk::HttpResponse{});
    }
};

TEST_F(HttpOverTheNetwork, ManyRequestsShareAFewWorkersAndAllAreAnswered) {
    LocalHttpServer server([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return LocalHttpServer::ok("ok");
    });
    int answered = 0;
    for (int i = 0; i < 12; ++i) {
        http().request(server.url(), "GET", [&](const nk::HttpResponse& r) {
            EXPECT_FALSE(r.isError) << r.errorMessage;
            EXPECT_EQ(r.body, "ok");
            ++answered;
        });
    }
    EXPECT_LE(http().workerCount(), nk::Http::kMaxWorkers);
    ASSERT_TRUE(frameUntil(runtime, [&] { return answered == 12; }));
    EXPECT_LE(http().workerCount(), nk::Http::kMaxWorkers);
    EXPECT_EQ(server.requests().size(), 12u);
}

TEST_F(HttpOverTheNetwork, AnAnswerLargerThanTheBoundFailsWithoutItsBody) {
    const std::string limit(nk::Http::kMaxResponseBytes, 'x');
    LocalHttpServer server([&](const std::string& request) {
        if (request.rfind("GET /declared", 0) == 0) return LocalHttpServer::ok(limit + "x");
        if (request.rfind("GET /undeclared", 0) == 0) {
            return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + limit + "x";
        }
        return LocalHttpServer::ok(limit);
    });
    EXPECT_EQ(get(server.url("/fits")).body.size(), limit.size());
    for (const char* path : {"/declared", "/undeclared"}) {
        auto r = get(server.url(path));
        EXPECT_TRUE(r.isError) << path;
        EXPECT_TRUE(r.body.empty()) << path;
        EXPECT_EQ(r.errorMessage, "the response is larger than " + std::to_string(nk::Http::kMaxResponseBytes) + " bytes")
            << path;
    }
}

TEST_F(HttpOverTheNetwork, RedirectsAreFollowedButASecureRequestStaysSecure) {
    LocalHttpServer server([](const std::string& request) -> std::string {
        if (request.rfind("GET /moved", 0) == 0) {
            return "HTTP/1.1 302 Found\r\nLocation: /here\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        return LocalHttpServer::ok("here");
    });
    EXPECT_EQ(get(server.url("/moved")).body, "here");
    EXPECT_STREQ(nk::Http::redirectProtocols("https://store.example/a"), "https");
    EXPECT_STREQ(nk::Http::redirectProtocols("HTTPS://store.example/a"), "https");
    EXPECT_STREQ(nk::Http::redirectProtocols("http://store.example/a"), "http,https");
}

TEST(HttpAtExit, RequestsInFlightAreCutShortAndNoListenerRunsAfterwards) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    LocalHttpServer server([&](const std::string&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        return LocalHttpServer::ok("late");
    });
    std::atomic<int> calls = 0;
    {
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        auto& http = runtime.service<nk::Http>();
        http.setNetworkEnabled(true);
        http.setTimeoutMs(120000);
        for (int i = 0; i < 8; ++i) http.request(server.url(), "GET", [&](const nk::HttpResponse&) { ++calls; });
        ASSERT_TRUE(frameUntil(runtime, [&] { return server.requests().size() >= nk::Http::kMaxWorkers; }));
    }  // the runtime, and with it the client, goes while every worker waits for an answer
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    EXPECT_EQ(calls, 0);
}

}  // namespace
