/*
 * Checks that a signed record survives a JSON round trip and that changed or unverifiable ones are
 * not accepted. secureData wraps the data in "contents" and puts a keyed digest beside it in
 * "__hash"; authenticateData checks both and answers a verdict with a flag, a reason and the data.
 * The key comes from the build settings of the running app, so a WithBuildSettings must be alive
 * around the calls. A record can also ask to be bound to a device, which is then checked against
 * the current DeviceProfile.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "nkquarnlibrary/NKDataAuth.hpp"
#include "PeripheryFixture.hpp"

using namespace periphery_test;

namespace {

nk::TablePtr settingsWithKey(const std::string& key) { return nk::Table::record({{"dataAuthenticationKey", key}}); }

// The app is a member, so every test body runs with the test key configured and can change the
// device through app.runtime.
class DataAuth : public ::testing::Test {
protected:
    WithBuildSettings app{nk::Value(settingsWithKey(kTestKey))};
    // A record as it arrives from another app: encoded, sent and decoded.
    static nk::Value travelled(const nk::TablePtr& record) { return *nk::json::decode(nk::json::encode(nk::Value(record))); }
    // Whole number, text and fraction together: the digest is taken over the encoded text, so each
    // kind must encode the same again after decoding.
    static nk::TablePtr sample() { return nk::Table::record({{"coins", 12}, {"name", "pilot"}, {"ratio", 0.25}}); }
};

TEST_F(DataAuth, ASignedRecordIsAuthenticAfterTheJourney) {
    auto signedRecord = NKDataAuth::secureData(nk::Value(sample()));
    auto verdict = NKDataAuth::authenticateData(travelled(signedRecord));
    EXPECT_TRUE(verdict.authentic) << verdict.reason;
    EXPECT_EQ(verdict.data["name"].asString(), "pilot");
    EXPECT_EQ(verdict.data["coins"].asNumber(), 12);
    // SHA-1 yields 20 bytes, hence 40 hex digits.
    EXPECT_EQ(signedRecord->get("__hash").asString().size(), 40u) << "SHA-1 as hex";
}

TEST_F(DataAuth, TheDigestIsTheKeyedSha1OfTheContentsText) {
    auto contents = nk::Table::record({{"data", "x"}});
    // SHA-1 of the key followed by {"data":"x"}, as a peer app computes it.
    EXPECT_EQ(*NKDataAuth::digest(kTestKey, contents), "3c92d7cc35ea22ab06995d561057ad10bb81397d");
}

// Each case alters one part of an otherwise valid record. The "options" case adds a field beside
// the data, which shows that the digest covers all of the contents and not just the data.
TEST_F(DataAuth, AnyChangeMakesTheRecordNotAuthentic) {
    struct Case {
        const char* what;
        std::function<void(nk::Table&)> change;
    };
    const std::vector<Case> cases = {
        {"data", [](nk::Table& r) { r.get("contents")["data"].asTable()->set("coins", 13); }},
        {"options", [](nk::Table& r) { r.get("contents").asTable()->set("options", nk::Table::record({{"x", true}})); }},
        {"digest", [](nk::Table& r) { r.set("__hash", std::string(40, '0')); }},
        {"digest length", [](nk::Table& r) { r.set("__hash", r.get("__hash").asString().substr(1)); }},
        {"no digest", [](nk::Table& r) { r.set("__hash", nk::Value()); }},
    };
    for (const auto& c : cases) {
        // Signed anew for each case, because the change is made in place and would otherwise carry
        // over to the next one.
        auto record = travelled(NKDataAuth::secureData(nk::Value(sample())));
        c.change(*record.asTable());
        EXPECT_FALSE(NKDataAuth::authenticateData(record).authentic) << c.what;
    }
    auto noContents = NKDataAuth::authenticateData(nk::Value(nk::Table::record({{"__hash", "abc"}})));
    EXPECT_FALSE(noContents.authentic);
    // With no contents there is nothing to hand out, so the data is nil and a caller has to look
    // at the flag first.
    EXPECT_TRUE(noContents.data.isNil());
}

TEST_F(DataAuth, ARequestedDeviceBindingIsHonoured) {
    app.runtime.service<nk::DeviceProfile>().deviceId = "device-A";
    // The wish travels inside the signed contents under "types", so the receiver learns from the
    // record itself what to check.
    auto record = travelled(NKDataAuth::secureData(nk::Value(sample()),
                                                   nk::Value(nk::Table::record({{"types", nk::Table::record({{"deviceID", true}})}}))));
    EXPECT_TRUE(NKDataAuth::authenticateData(record).authentic) << "on the signing device";
    // Only the current device changes here; record and key stay as they were, so the verdict can
    // differ for no other reason.
    app.runtime.service<nk::DeviceProfile>().deviceId = "device-B";
    auto elsewhere = NKDataAuth::authenticateData(record);
    EXPECT_FALSE(elsewhere.authentic) << "bound to the device it was signed on";
    app.runtime.service<nk::DeviceProfile>().deviceId = "";
    EXPECT_FALSE(NKDataAuth::authenticateData(record).authentic) << "a device without identifier cannot check it";
}

TEST_F(DataAuth, ABindingThatCannotBeHonouredIsRefused) {
    auto unknown = nk::Value(nk::Table::record({{"types", nk::Table::record({{"fingerprint", true}})}}));
    // Signing throws when it cannot honour the request, whereas checking a received record reports
    // through the verdict instead.
    EXPECT_THROW(NKDataAuth::secureData(nk::Value(sample()), unknown), nk::Error);
    app.runtime.service<nk::DeviceProfile>().deviceId = "";
    auto device = nk::Value(nk::Table::record({{"types", nk::Table::record({{"deviceID", true}})}}));
    EXPECT_THROW(NKDataAuth::secureData(nk::Value(sample()), device), nk::Error);
    // A received record asking for a type this app does not know is not authentic.
    auto contents = nk::Table::record({{"data", 1}, {"types", nk::Table::record({{"fingerprint", true}})}});
    auto forged = nk::Table::record({{"contents", contents}, {"__hash", "whatever"}});
    auto verdict = NKDataAuth::authenticateData(nk::Value(forged));
    EXPECT_FALSE(verdict.authentic);
    // The made-up digest would not match either. Looking at the reason makes sure that the unknown
    // type is what led to the refusal.
    EXPECT_NE(verdict.reason.find("cannot be honoured"), std::string::npos);
}

TEST_F(DataAuth, ModuleValueAnswersTwoResults) {
    nk::Value module = app.load("nkquarnlibrary.NKDataAuth");
    nk::Value record = module["secureData"].call1({"hello"});
    // Called as a module value, the function returns the flag and the data as two results in place
    // of the verdict struct. The data may be a plain string as well as a table.
    nk::Values results = module["authenticateData"].call({record});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].asBool());
    EXPECT_EQ(results[1].asString(), "hello");
}

// Does without the fixture, since each case needs an app with settings of its own.
TEST(DataAuthKey, OnlyAValidKeyOfTheBuildSettingsSigns) {
    struct Case {
        nk::Value settings;
        bool signs;
    };
    const std::vector<Case> cases = {
        {nk::Value(), false},
        {nk::Value(nk::Table::make()), false},
        {nk::Value(settingsWithKey("SHORT")), false},
        {nk::Value(settingsWithKey("testkey0123456789abcdefghijklmn")), false},
        {nk::Value(settingsWithKey(kTestKey)), true},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts with its own runtime and console.
        WithBuildSettings app{c.settings};
        if (c.signs) {
            EXPECT_NO_THROW(NKDataAuth::secureData("x"));
        } else {
            EXPECT_THROW(NKDataAuth::secureData("x"), nk::Error);
            auto contents = nk::Table::record({{"data", "x"}});
            // The digest is made without any configured key. It must not pass merely because the
            // app has no valid key to compare with.
            auto record = nk::Table::record({{"contents", contents}, {"__hash", *NKDataAuth::digest("", contents)}});
            EXPECT_FALSE(NKDataAuth::authenticateData(nk::Value(record)).authentic) << "no key, nothing is authentic";
        }
        // Holds for every case, signing or not: the key must not appear in the console output.
        for (const auto& line : app.runtime.console().lines()) EXPECT_EQ(line.find(kTestKey), std::string::npos);
    }
}

}  // namespace
