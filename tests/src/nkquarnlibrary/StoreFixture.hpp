#pragma once
// The economy over the store simulator: the build's store chosen by the test,
// build settings of the test's own (the verifier's addresses), and the HTTP
// answers of the verification server given by the test.
#include <string>
#include <vector>

#include "EconomyFixture.hpp"
#include "NKConfig.hpp"
#include "engine/net/Http.hpp"
#include "engine/store/GooglePlayBilling.hpp"
#include "engine/store/PlatformStore.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"

namespace storetest {

struct Request {
    std::string url, body;
};

class StoreFixture : public economytest::EconomyFixture {
protected:
    // Every verification address on a server that answers `verdict`.
    void SetUp() override {
        EconomyFixture::SetUp();
        setBuildSettings(nk::Table::record({{"appleURL", "https://verify.example/apple"},
                                            {"googleURL", "https://verify.example/google"},
                                            {"amazonURL", "https://verify.example/amazon"}}));
        runtime.service<nk::Http>().setResponder(
            [this](const std::string&, const std::string& url, const std::string& body) {
                requests.push_back({url, body});
                return nk::HttpResponse{false, 200, verdict, ""};
            });
    }

    // The build settings file's record, read by the modules that load later.
    void setBuildSettings(const nk::Value& settings) {
        loader().replaceModule("nkquarnlibrary.NKBuildSettingsInfo", [settings](const std::string&) { return settings; });
    }

    // Starts the shop on this store ("google", "apple", "amazon"); `dummy`
    // makes it a debug build that asks for the debug store.
    void start(const std::string& storeName = "google", bool dummy = false) {
        auto flags = runtime.global("NKStore").asTable();
        for (const char* s : {"google", "apple", "amazon"}) flags->set(s, storeName == s);
        flags->set("dummystore", dummy);
        if (dummy) runtime.global("configNK").asTable()->set("debug", true);
        loadEconomy();
        listenToShop();
    }

    // Runs the clock in frames of 10 ms.
    void run(double ms) { runtime.runFor(ms, 10); }

    static nk::TablePtr product(const char* name) { return NKProducts::getProduct(name); }
    static std::string id(const char* name) { return product(name)->get("productId").toString(); }
    static double gems() { return NKCredits::getCredits("kCreditHardCurrency"); }

    nk::store::GooglePlayBilling& billing() { return runtime.service<nk::store::GooglePlayBilling>(); }
    nk::store::PlatformStore& platformStore() { return runtime.service<nk::store::PlatformStore>(); }

    // Buys a pack through the store once the list is in and answers the store's alert.
    void buyAndPress(const char* name, const char* button) {
        NKShop::buy(product(name), true);
        run(store().answerDelayMs() + 20);
        ASSERT_TRUE(alerts().press(button)) << "the store's alert: " << frontAlert();
    }

    std::vector<Request> requests;
    std::string verdict = "{\"valid\":true}";
};

}  // namespace storetest
