#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/net/Http.hpp"
#include "engine/social/SocialNetwork.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKFBService.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRegister.hpp"
#include "src/nkquarnlibrary/SocialClientFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using socialtest::kPlayer;

// The data service over the stand-in, with every notification it posts logged as "<key>=<value JSON>".
class SocialService : public socialtest::SocialClient {
protected:
    std::shared_ptr<NKFBService> service;
    std::vector<std::string> posted;
    nk::Scope scope;

    void begin(const std::string& section) {
        start(section);
        for (const char* key : {"userInfo", "inboundRequests", "pictures", "friendsList", "loggedIn"}) {
            NKNotification::listen(scope, NKNotification::defaultCenterPtr(), "kFacebookService",
                                   [this, key](const nk::Values& a) {
                                       if (nk::arg(a, 2) == Value(key)) {
                                           posted.push_back(std::string(key) + "=" + nk::json::encode(nk::arg(a, 1)));
                                       }
                                       return nk::Values{};
                                   });
        }
        service = NKFBService::create();
        service->start();
    }
    std::filesystem::path file() const { return runtime.directory(nk::Directory::Documents) / "nkfbservice.json"; }
    Value saved() const {
        std::ifstream in(file());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto v = nk::json::decode(text);
        return v ? *v : Value();
    }
    std::string storedIds(const char* key) {
        std::string ids;
        auto v = service->data().getLocalData(key);
        if (v.isTable()) v.asTable()->forEach([&](const Value&, const Value& r) { ids += nk::get(r, "id").toString() + " "; });
        return ids;
    }
};

TEST_F(SocialService, StartingWithoutAFileNotifiesEachKeyOnceWithNothingAndWritesNothing) {
    begin(kPlayer);
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted, (std::vector<std::string>{"friendsList=null", "inboundRequests=null", "pictures=null",
                                                "userInfo=null"}));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SocialService, ADamagedFileIsKeptAsideAndTheServiceStartsEmpty) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file()) << "{\"userInfo\": {\"id\": ";
    begin(kPlayer);
    EXPECT_TRUE(service->data().getLocalData("userInfo").isNil());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
        keptAside |= entry.path().filename().string().find("nkfbservice.json-damaged") == 0;
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(SocialService, ConnectingStoresTheProfileAndDisconnectingEmptiesTheFile) {
    begin(kPlayer);
    posted.clear();
    NKAnalytics::clearSent();
    service->connect();
    run(500);
    EXPECT_EQ(posted, (std::vector<std::string>{"loggedIn=true", R"(userInfo={"id":"77","name":"Ada"})"}));
    EXPECT_EQ(nk::get(nk::get(saved(), "userInfo"), "name").asString(""), "Ada");
    posted.clear();
    service->disconnect();
    run(200);
    EXPECT_NE(std::find(posted.begin(), posted.end(), "userInfo=null"), posted.end());
    EXPECT_EQ(posted.back(), "loggedIn=false");
    ASSERT_TRUE(saved().isTable());
    EXPECT_TRUE(saved().asTable()->empty());
    std::vector<std::string> actions;
    for (const auto& hit : NKAnalytics::sent().events) {
        if (hit.category == NKFBService::kAnalyticsCategory) actions.push_back(hit.action);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"Just Connected", "Just Disconnected"}));
    EXPECT_TRUE(NKAnalytics::sentErrorHits().empty());
}

TEST_F(SocialService, InboundRequestsDropDuplicatesAndRequestsWithoutData) {
    begin(R"({"player": {"id": "77", "name": "Ada", "appRequests": [
        {"id": "1_1", "from": {"id": "5"}, "data": "{\"gift\":1}"},
        {"id": "1_2", "from": {"id": "5"}, "data": "{\"gift\":1}"},
        {"id": "1_3", "from": {"id": "6"}, "data": "{\"gift\":1}"},
        {"id": "1_4", "from": {"id": "6"}}]}})");
    service->fetchInboundRequests(true);
    run(1500);
    EXPECT_EQ(storedIds("inboundRequests"), "1_1 1_3 ");
    // The duplicate and the request without data were deleted on the network.
    EXPECT_EQ(runtime.console().count("\"1_2?method=delete\""), 1);
    EXPECT_EQ(runtime.console().count("\"1_4?method=delete\""), 1);
}

TEST_F(SocialService, AnEmptyAnswerLeavesTheStoredRequests) {
    begin(R"({"answers": {"me/apprequests": {"body": {"data": []}}}})");
    service->data().writeLocalData("inboundRequests", Value(Table::list({Table::record({{"id", "9_1"}})})));
    service->fetchInboundRequests(false);
    run(500);
    EXPECT_EQ(storedIds("inboundRequests"), "9_1 ");
}

TEST_F(SocialService, PicturesComeFromTheCacheWhileTheirFileStaysAndGoWithIt) {
    begin(kPlayer);
    int downloads = 0;
    runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string&) {
        ++downloads;
        return nk::HttpResponse{false, 200, "PNG", ""};
    });
    std::vector<Value> files;
    auto fetch = [&](bool invalidate) {
        NKFBGraph::getPicture(Table::record({{"requestParams", Table::record({{"width", 40}, {"height", 40}})},
                                             {"invalidateCache", invalidate}}),
                              [&](const Value& f) { files.push_back(f); });
        run(300);
    };
    fetch(false);
    fetch(false);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(runtime.console().count("/picture?redirect=false"), 1);
    fetch(true);
    EXPECT_EQ(downloads, 2);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(nk::get(files[0], "baseDirectory").asString(""), "TemporaryDirectory");

    service->fetchPicture(Value());  // no user named, no profile yet: under ""
    run(300);
    auto entry = nk::get(service->data().getLocalData("pictures"), "");
    EXPECT_EQ(nk::get(entry, "directory").asString(""), "TemporaryDirectory");
    std::filesystem::remove_all(runtime.directory(nk::Directory::Temporary));
    std::filesystem::create_directories(runtime.directory(nk::Directory::Temporary));
    service->broadcastCurrentState();
    auto pictures = service->data().getLocalData("pictures");
    ASSERT_TRUE(pictures.isTable());
    EXPECT_TRUE(pictures.asTable()->empty());
}

TEST_F(SocialService, TheInstallIsPublishedOnlyWhereTheInterfaceIs) {
    begin(kPlayer);
    NKRegister::registerInstall();
    EXPECT_EQ(runtime.service<nk::SocialNetwork>().installsPublished(), 1);
}

TEST_F(SocialService, WithoutTheInterfaceRegisteringTheInstallDoesNothing) {
    runtime.console().setEcho(false);
    nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(R"({"plugins": []})", "s.json", "."));
    registerModules(loader());
    NKRegister::registerInstall();
    EXPECT_FALSE(loader().isLoaded(nk::SocialNetwork::kName));
    EXPECT_EQ(runtime.console().count("NKNFacebook"), 0);
}

}  // namespace
