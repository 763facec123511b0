#pragma once
// The economy on the real runtime with every module registered: the library
// configuration, the credits and the shop loaded as start-up loads them, and
// what the shop tells (notifications, alerts, analytics events) at hand.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/StartupFixture.hpp"
#include "PersistenceTestSupport.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "engine/store/StoreSimulator.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"

namespace economytest {

struct Posted {
    std::string signal;
    nk::Value argument;
};

class EconomyFixture : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
    }

    // Loads the credits, the catalogue, the store layer and the shop.
    void loadEconomy() {
        NKRequire::require("nkquarnlibrary.NKCredits");
        NKRequire::require("nkquarnlibrary.NKShop");
    }

    // A second runtime on the same documents, as after a restart; it is the
    // current one while it lives.
    std::unique_ptr<nk::Runtime> restart() {
        auto options = nk::RuntimeOptions::forTests();
        options.documentsDir = runtime.directory(nk::Directory::Documents);
        auto next = std::make_unique<nk::Runtime>(options);
        registerModules(next->service<nk::ModuleLoader>());
        NKRequire::require("NKConfig");
        return next;
    }

    // Records every posting of these signals on the default center.
    void listen(std::initializer_list<const char*> signals) {
        for (const char* signal : signals) {
            std::string name = signal;
            NKNotification::defaultCenter().registerListener(name, [this, name](const nk::Values& a) {
                posted.push_back({name, nk::arg(a, 1)});
                return nk::Values{};
            });
        }
    }
    void listenToShop() {
        listen({NKShop::kNotificationDidBuy, NKShop::kNotificationDidNotBuy, NKShop::kNotificationProductNotAvailable,
                NKShop::kNotificationWillBuyIAP, NKShop::kNotificationDidSell, NKShop::kNotificationDidRefund});
    }
    // The signals posted so far, in order.
    std::vector<std::string> signals() const {
        std::vector<std::string> s;
        for (const auto& p : posted) s.push_back(p.signal);
        return s;
    }

    // "category/action/label" of every event hit so far.
    std::vector<std::string> events() const {
        std::vector<std::string> e;
        for (const auto& h : NKAnalytics::sentEventHits()) e.push_back(h.category + "/" + h.action + "/" + h.label.toString());
        return e;
    }

    nk::store::StoreSimulator& store() { return runtime.service<nk::store::StoreSimulator>(); }
    nk::NativeAlerts& alerts() { return runtime.service<nk::NativeAlerts>(); }
    nk::ActivityIndicator& indicator() { return runtime.service<nk::ActivityIndicator>(); }
    // "title: message" of the front alert, or "" when none is open.
    std::string frontAlert() {
        auto a = alerts().front();
        return a ? a->title() + ": " + a->message() : "";
    }

    // A documents file as JSON; null when it is missing or not JSON.
    static nlohmann::json fileJson(const std::string& name) {
        if (!persistence_test::exists(name)) return nullptr;
        return nlohmann::json::parse(persistence_test::fileText(name), nullptr, false);
    }

    // A record of credit entries {name, quantity}.
    static nk::TablePtr creditList(std::initializer_list<std::pair<const char*, double>> entries) {
        auto list = nk::Table::make();
        for (const auto& [name, quantity] : entries) list->append(nk::Table::record({{"name", name}, {"quantity", quantity}}));
        return list;
    }

    std::vector<Posted> posted;
};

}  // namespace economytest
