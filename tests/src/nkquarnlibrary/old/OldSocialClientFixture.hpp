#pragma once
// A runtime with every module registered over the social-network stand-in
// (scripted by the section a test gives), optionally with the Graph address
// pointing at a local server reached with real libcurl, and helpers to read
// what the stand-in was asked.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/StartupFixture.hpp"
#include "support/FrameUntil.hpp"
#include "support/LocalHttpServer.hpp"

namespace oldsocialtest {

using nk::Table;
using nk::Value;
using test_support::LocalHttpServer;

// The Graph address a local server answers: each request's text is kept and
// answered by `reply` (the whole HTTP reply).
class GraphServer {
  public:
    explicit GraphServer(std::string reply = LocalHttpServer::ok("true"))
        : reply_(std::move(reply)), server_([this](const std::string& request) {
              std::lock_guard lock(mutex_);
              seen_.push_back(request);
              return reply_;
          }) {}
    std::string base() const { return server_.url("/"); }
    void setReply(std::string reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    std::mutex mutex_;
    std::string reply_;
    std::vector<std::string> seen_;
    LocalHttpServer server_;
};

class OldSocialClient : public startuptest::StartupFixture {
  protected:
    std::vector<std::string> log;

    void SetUp() override {}

    // The stand-in scripted by `section`; with `graphAddress`, the client's
    // configuration points there and requests go out over the network.
    // `extraConfig`: more configuration fields (JSON record text).
    void start(const std::string& section, const char* module, const std::string& graphAddress = {},
               const std::string& extraConfig = {}) {
        runtime.console().setEcho(false);
        nk::ServiceScenario::install(
            runtime, nk::ServiceScenario::parse(
                         "{\"trace\": true, \"NKNFacebook\": " + section + "}", "s.json", "."));
        registerModules(loader());
        if (!graphAddress.empty() || !extraConfig.empty()) {
            auto address =
                graphAddress.empty() ? std::string("https://graph.facebook.com/") : graphAddress;
            loader().replaceModule(
                "NKConfig.NKFBConfig", [address, extraConfig](const std::string&) {
                    auto config = Table::record({{"appId", "app-1"}, {"graphAddress", address}});
                    if (!extraConfig.empty()) {
                        auto extra = nk::json::decode(extraConfig);
                        if (extra && extra->isTable())
                            extra->asTable()->forEach(
                                [&](const Value& k, const Value& v) { config->rawSet(k, v); });
                    }
                    return Value(config);
                });
        }
        if (!graphAddress.empty()) {
            runtime.service<nk::Http>().setResponder(nk::Http::RequestResponder{});
            runtime.service<nk::Http>().setNetworkEnabled(true);
        }
        ASSERT_TRUE(NKRequire::require(module).isTable());
    }
    void run(double ms, double step = 16) {
        for (double t = 0; t < ms; t += step) runtime.frame(step);
    }
    template <class Done>
    bool runUntil(Done done) {
        return test_support::frameUntil(runtime, done);
    }
    // A callback that logs `name`, with "!" when it got an error record.
    std::function<void(const Value&)> logged(const std::string& name) {
        return [this, name](const Value& e) {
            log.push_back(name + (nk::get(e, "isError").truthy() ? "!" : ""));
        };
    }
    // The calls made into the stand-in, in order, as "operation argument-text".
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& l : runtime.console().lines()) {
            auto at = l.find("NKNFacebook.");
            if (l.rfind("service: ", 0) == 0 && at != std::string::npos)
                out.push_back(l.substr(at + 12));
        }
        return out;
    }
    int count(const std::string& prefix) {
        int n = 0;
        for (const auto& c : calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Every console line, trace included, in one text.
    std::string console() {
        std::string all;
        for (const auto& l : runtime.console().lines()) all += l + "\n";
        return all;
    }
};

// A text of ids of a list of records, in order.
inline std::string ids(const Value& list) {
    std::string out;
    if (!list.isTable()) return "<none>";
    for (std::size_t i = 1; i <= list.asTable()->rawLength(); ++i) {
        out += (out.empty() ? "" : ",") +
               nk::get(list.asTable()->rawGet(static_cast<double>(i)), "id").asString("?");
    }
    return out;
}

// Seven friends in pages of three; the even ones have the app, "6" says so as text.
inline constexpr const char* kSevenFriends = R"({"player": {"id": "77", "name": "Ada",
    "friends": [{"id": "1"}, {"id": "2", "installed": true}, {"id": "3"}, {"id": "4", "installed": true},
                {"id": "5", "installed": false}, {"id": "6", "installed": "true"}, {"id": "7", "installed": 1}]},
    "pageSize": 3})";

}  // namespace oldsocialtest
