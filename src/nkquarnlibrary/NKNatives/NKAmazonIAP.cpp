/*
 * Forwards store requests to the native purchasing module and turns its reports into the store's
 * transactions and product lists. Whether the module is there is asked once, at construction, and
 * each operation checks that answer first.
 */
#include "nkquarnlibrary/NKNatives/NKAmazonIAP.hpp"

#include "engine/core/Runtime.hpp"

namespace NKAmazonIAP {

namespace {
nk::store::AmazonPurchasing& native() { return nk::rt().service<nk::store::AmazonPurchasing>(); }
}  // namespace

AmazonIAP::AmazonIAP() : native_(native().present()) {
    if (!native_) nk::rt().console().print("Quarn Enterprise: NKNAmazonIAP missing.");
}

NKStoreBackend::Transaction transactionOf(const nk::store::AmazonPurchaseReport& report) {
    NKStoreBackend::Transaction t;
    t.requestId = report.requestId;
    t.userId = report.userId;
    t.purchaseToken = report.purchaseToken;
    t.productIdentifier = report.prodId;
    // "ALREADY_ENTITLED" counts as bought, so an item owned before is granted again; any other
    // status, a failure included, becomes "cancelled".
    t.state = report.status == "SUCCESSFUL" || report.status == "ALREADY_ENTITLED" ? "purchased" : "cancelled";
    return t;
}

void AmazonIAP::init(const std::string&, NKStoreBackend::TransactionListener listener) {
    if (!native_) return;
    // Stored before the native call, so a report made during init() already finds it. The callback
    // holds a bare `this`, so the back-end must outlive the native module's reports.
    listener_ = std::move(listener);
    native().init([this](const nk::store::AmazonPurchaseReport& report) {
        if (listener_) listener_({"", transactionOf(report)});
    });
}

void AmazonIAP::loadProducts(const std::vector<std::string>& ids, NKStoreBackend::ProductListListener listener) {
    if (!native_) return;
    listListener_ = std::move(listener);
    native().loadItems(ids, [this](const std::vector<nk::store::Product>& products) {
        NKStoreBackend::ProductListEvent list;
        for (const auto& p : products) list.products.push_back(NKStoreBackend::listEntry(p, false));
        if (listListener_) listListener_(list);
    });
}

void AmazonIAP::purchase(const std::vector<std::string>& ids) {
    // Only the last id of the list is bought; the empty test comes first because back() needs an
    // element.
    if (native_ && !ids.empty()) native().purchase(ids.back());
}

void AmazonIAP::restore() {
    if (native_) native().restore();
}

}  // namespace NKAmazonIAP
