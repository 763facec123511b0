#include "nkquarnlibrary/NKFBService.hpp"

#include "nkquarnlibrary/NKTable.hpp"

std::shared_ptr<NKFBService> NKFBService::create(const nk::Value& config) {
    auto defaults = nk::Table::record({{"filename", "nkfbservice.json"},
                                       {"notificationsPrefix", "kFacebookService"},
                                       {"dataNotifications", nk::Table::record({{"userInfo", true},
                                                                                {"inboundRequests", true},
                                                                                {"pictures", true},
                                                                                {"friendsList", true}})}});
    nk::TablePtr given = config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make();
    NKTable::insertDefaultKeys(given, defaults);
    auto s = std::make_shared<NKFBService>();
    s->data_ = NKAsyncData::create(nk::Value(given));
    return s;
}

void NKFBService::start() {
    active_ = true;
    data_->restoreLocalData();
}

nk::Value NKFBService::moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(create(nk::arg(a, 0)));
                               }, "NKFBService.new")}});
}
