// Modules of the economy: credits, the product catalogue, the shop, the store
// layer, promotions, upgrades, the daily reward, the lives counter and
// the score buckets, with their configuration modules.
#include "Configs/DailyRewardConfig.hpp"
#include "DailyRewardManager.hpp"
#include "NKConfig/NKProductsConfig.hpp"
#include "NKConfig/NKPromoConfig.hpp"
#include "NKConfig/NKServicesConfig.hpp"
#include "NKConfig/VideoOfferManagerConfig.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKGameLivesManager.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKProductsDB.hpp"
#include "nkquarnlibrary/NKPromo.hpp"
#include "nkquarnlibrary/NKScoreNormalizer.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"
#include "nkquarnlibrary/NKUpgradableItems.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

using moduleloaders::loadThen;
using moduleloaders::value;

// Registers the economy's modules in two forms: those that only build a value, and those whose
// load function is passed along with the value function. Configuration modules are of the first
// form, the managers are of both. Paths come from a constant where the module declares one and are
// spelled out otherwise, so a renamed module may need its text changed here.
void registerEconomyModules(nk::ModuleLoader& loader) {
    // The credits configuration is built by a function of NKServicesConfig, so its path and its
    // namespace do not match.
    loader.registerModule("NKConfig.NKCreditsConfig", value(&NKServicesConfig::credits));
    loader.registerModule(NKProductsConfig::kModulePath, value(&NKProductsConfig::build));
    loader.registerModule(NKPromoConfig::kModulePath, value(&NKPromoConfig::build));
    loader.registerModule(VideoOfferManagerConfig::kModulePath, value(&VideoOfferManagerConfig::build));
    loader.registerModule("nkquarnlibrary.NKGameLivesManager", value(&NKGameLivesManager::moduleValue));
    loader.registerModule("nkquarnlibrary.NKScoreNormalizer", value(&NKScoreNormalizer::moduleValue));
    loader.registerModule(DailyRewardConfig::kModulePath, value(&DailyRewardConfig::build));
    // The path constant comes from DailyRewardManager but the value from DailyRewardModule; both
    // names are needed.
    loader.registerModule(DailyRewardManager::kModulePath, value(&DailyRewardModule::moduleValue));

    // From here on, modules with a load function pass it first and moduleValue second. Registering
    // one of them through value instead would leave its load function out.
    loader.registerModule("nkquarnlibrary.NKCredits", loadThen(&NKCredits::load, &NKCredits::moduleValue));
    loader.registerModule("nkquarnlibrary.NKProducts", loadThen(&NKProducts::load, &NKProducts::moduleValue));
    loader.registerModule("nkquarnlibrary.NKShopTransaction",
                          loadThen(&NKShopTransaction::load, &NKShopTransaction::moduleValue));
    loader.registerModule("nkquarnlibrary.NKShop", loadThen(&NKShop::load, &NKShop::moduleValue));
    loader.registerModule("nkquarnlibrary.NKPromo", loadThen(&NKPromo::load, &NKPromo::moduleValue));
    // The two upgrade modules take the plain form, as no load function is passed for them.
    loader.registerModule("nkquarnlibrary.NKUpgradables", value(&NKUpgradables::moduleValue));
    loader.registerModule("nkquarnlibrary.NKUpgradableItems", value(&NKUpgradableItems::moduleValue));
    // The catalogue as rows of "data.db"; it rebinds NKProducts, so nothing loads it beside NKProducts.
    loader.registerModule(NKProductsDB::kModulePath, loadThen(&NKProductsDB::load, &NKProductsDB::moduleValue));
}
