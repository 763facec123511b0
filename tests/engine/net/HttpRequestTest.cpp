// A request record's headers and own time-out reach libcurl and responders.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/Runtime.hpp"
#include "engine/net/Http.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using test_support::LocalHttpServer;

template <class Done>
bool frameUntil(nk::Runtime& runtime, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        runtime.frame(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

struct Network {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Http& http = runtime.service<nk::Http>();
    Network() {
        http.setNetworkEnabled(true);
        http.setTimeoutMs(20000);
    }
    nk::HttpResponse send(nk::HttpRequest request) {
        std::optional<nk::HttpResponse> answer;
        http.send(std::move(request), [&](const nk::HttpResponse& r) { answer = r; });
        EXPECT_TRUE(frameUntil(runtime, [&] { return answer.has_value(); }));
        return answer.value_or(nk::HttpResponse{});
    }
};

TEST(HttpRequest, HeadersAndBodyReachTheServer) {
    Network net;
    LocalHttpServer server(LocalHttpServer::always(200, "ok"));
    nk::HttpRequest r;
    r.method = "POST";
    r.url = server.url("/form");
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "OAuth a=\"1\""}};
    r.body = "status=hi";
    nk::HttpResponse answer = net.send(r);
    EXPECT_FALSE(answer.isError) << answer.errorMessage;
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string seen = server.requests()[0];
    EXPECT_NE(seen.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\r\nAuthorization: OAuth a=\"1\"\r\n"), std::string::npos) << seen;
    EXPECT_EQ(LocalHttpServer::bodyOf(seen), "status=hi");
}

TEST(HttpRequest, ItsOwnTimeOutEndsASilentRequestAsAnError) {
    Network net;
    LocalHttpServer server(LocalHttpServer::silent());
    nk::HttpRequest r;
    r.url = server.url("/never");
    r.timeoutMs = 300;
    auto started = std::chrono::steady_clock::now();
    nk::HttpResponse answer = net.send(r);
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << "not the client's 20 s";
}

TEST(HttpRequest, AHeaderWithALineBreakFailsTheRequestUnsent) {
    Network net;
    LocalHttpServer server(LocalHttpServer::always(200, "ok"));
    nk::HttpRequest r;
    r.url = server.url("/");
    r.headers = {{"X-Note", "a\r\nX-Injected: 1"}};
    nk::HttpResponse answer = net.send(r);
    EXPECT_TRUE(answer.isError);
    EXPECT_EQ(answer.errorMessage, "a request header holds a line break");
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpRequest, ARequestResponderSeesTheWholeRecordAndOldRespondersStillAnswer) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    auto& http = runtime.service<nk::Http>();
    std::optional<nk::HttpRequest> seen;
    http.setResponder(nk::Http::RequestResponder([&](const nk::HttpRequest& r, nk::Http::Listener answer) {
        seen = r;
        answer({false, 204, "", ""});
    }));
    nk::HttpRequest r;
    r.method = "PUT";
    r.url = "https://api.example/x";
    r.headers = {{"Authorization", "OAuth x=\"y\""}};
    r.timeoutMs = 1500;
    int status = 0;
    http.send(r, [&](const nk::HttpResponse& a) { status = a.status; });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "PUT");
    ASSERT_EQ(seen->headers.size(), 1u);
    EXPECT_EQ(seen->headers[0].value, "OAuth x=\"y\"");
    EXPECT_EQ(seen->timeoutMs, 1500);
    EXPECT_EQ(status, 204);

    http.setResponder([](const std::string& method, const std::string& url) {
        return nk::HttpResponse{false, 200, method + " " + url, ""};
    });
    std::string body;
    http.request("https://api.example/y", "GET", [&](const nk::HttpResponse& a) { body = a.body; });
    runtime.frame(10);
    EXPECT_EQ(body, "GET https://api.example/y");
}

}  // namespace
