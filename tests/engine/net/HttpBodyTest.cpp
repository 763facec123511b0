// A request's body reaches the server and a responder as it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/Runtime.hpp"
#include "engine/net/Http.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

const std::string kForm = "userId=a%26b&purchaseToken=x%3Dy&state=purchasing";

TEST(HttpBody, APostCarriesItsBodyOverTheNetwork) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    test_support::LocalHttpServer server(test_support::LocalHttpServer::always(201, "{\"valid\":true}"));
    auto& http = runtime.service<nk::Http>();
    http.setNetworkEnabled(true);
    http.setTimeoutMs(5000);
    std::optional<nk::HttpResponse> answer;
    http.request(server.url("/amazon"), "POST", [&](const nk::HttpResponse& r) { answer = r; }, kForm);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        runtime.frame(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isError);
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "{\"valid\":true}");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("POST /amazon HTTP/1.1", 0), 0u);
    EXPECT_EQ(test_support::LocalHttpServer::bodyOf(server.requests()[0]), kForm);
}

TEST(HttpBody, AResponderSeesTheBodyAndAnOlderOneStillAnswers) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    auto& http = runtime.service<nk::Http>();
    std::string seen;
    http.setResponder([&](const std::string& method, const std::string&, const std::string& body) {
        seen = method + " " + body;
        return nk::HttpResponse{false, 200, "{}", ""};
    });
    int answers = 0;
    http.request("https://verify.example/google", "POST", [&](const nk::HttpResponse&) { ++answers; }, kForm);
    EXPECT_EQ(answers, 0) << "answers come after the call returns";
    runtime.frame(10);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(seen, "POST " + kForm);

    http.setResponder([](const std::string&, const std::string& url) { return nk::HttpResponse{false, 200, url, ""}; });
    std::string body;
    http.request("https://promo.example/doc", "GET", [&](const nk::HttpResponse& r) { body = r.body; });
    runtime.frame(10);
    EXPECT_EQ(body, "https://promo.example/doc");
}

}  // namespace
