#pragma once
// The app stores of this platform: one scripted store (a service) that the
// three store interfaces of a phone stand on (GooglePlayBilling,
// AmazonPurchasing, PlatformStore). It keeps its own products, prices and
// owned purchases, and makes receipts and purchase tokens. A purchase asks the
// player through a native alert ("Buy" / "Cancel") unless a test scripted the
// outcome. Every answer comes after the call has returned, `answerDelayMs`
// later on the run's clock.
//
// Its products are read from "assets/StoreSimulator/products.json" in the
// resource directory when it is first used: a list of {id, title,
// description, price (text), priceAmountMicros (whole number), currency,
// consumable}; entries that are not of that shape are left out with a warning.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nk {
class Console;
class Runtime;
}

namespace nk::store {

struct Product {
    std::string id, title, description;
    std::string price;  // the localized price text, "$0.99"
    long long priceAmountMicros = 0;
    std::string currency = "USD";
    bool consumable = true;
};

// A transaction as a store reports it. Which proof it carries depends on
// the store: `originalJson` (Google Play), `userId` and `purchaseToken`
// (Amazon), `receipt` (the platform's store, hexadecimal text in "<...>").
struct Transaction {
    std::string state;  // "purchased", "restored", "failed", "cancelled", "consumed"
    std::string productIdentifier;
    bool isError = false;
    std::optional<int> errorType;
    std::string errorString;
    std::string receipt;
    std::string originalJson;
    std::string userId, purchaseToken, requestId;
    std::string date;  // local date and time of the answer
};

// The products of a catalogue document (the text of a products.json file,
// named `fileName` in the warnings printed on `console`), in the order listed.
std::vector<Product> readCatalogue(const std::string& text, const std::string& fileName, Console& console);

// What the simulator does with the next purchase request.
enum class Outcome {
    Ask,       // the alert; the player's button decides (the default)
    Purchase,  // bought without asking
    Cancel,    // the player cancelled
    Fail,      // the store failed, with the scripted error type and text
    NoAnswer,  // the request is swallowed: no answer ever comes
};

class StoreSimulator {
public:
    explicit StoreSimulator(Runtime& runtime);
    StoreSimulator(const StoreSimulator&) = delete;
    StoreSimulator& operator=(const StoreSimulator&) = delete;

    // ---- the store's side (tests and the store facades) ----
    void addProduct(Product product);
    const Product* product(const std::string& id);
    void setAnswerDelayMs(double ms) { answerDelayMs_ = ms; }
    // The app's package name that Google Play writes into its purchases.
    void setPackageName(std::string name) { packageName_ = std::move(name); }
    double answerDelayMs() const { return answerDelayMs_; }
    // Scripts the next purchase request; requests beyond the script ask.
    void scriptPurchase(Outcome outcome, int errorType = 0, std::string errorString = {});
    // A purchase the account already owns (it is restored; a consumable one
    // must be consumed before it can be bought again).
    void own(const std::string& id) { owned_.insert(id); }
    bool owns(const std::string& id) const { return owned_.count(id) > 0; }
    // The ids asked for in purchases, oldest first.
    const std::vector<std::string>& purchaseRequests() const { return requests_; }
    // How many product lists and restores were asked for.
    int listRequests() const { return listRequests_; }
    int restoreRequests() const { return restoreRequests_; }

    // ---- what the facades ask ----
    // The known products among `ids`, in the order asked.
    void listProducts(const std::vector<std::string>& ids, std::function<void(std::vector<Product>)> answer);
    // Why a purchase failed; the facade turns it into its store's report.
    enum class Result { Purchased, Cancelled, Failed, AlreadyOwned, Unknown };
    struct PurchaseAnswer {
        Result result;
        int errorType = 0;
        std::string errorString;
        Transaction proof;  // receipt, token and date of a purchase
    };
    // `storeTitle` is the alert's title ("Google Play").
    void purchase(const std::string& storeTitle, const std::string& id, std::function<void(PurchaseAnswer)> answer);
    // The proofs of every owned product that is not consumable.
    void restore(std::function<void(std::vector<Transaction>)> answer);
    // Gives up an owned consumable; false when the account does not own it.
    void consume(const std::string& id, std::function<void(bool)> answer);

private:
    void ensureCatalogue();
    // Runs `fn` after the answer delay.
    void later(std::function<void()> fn);
    // The proof of a purchase of `id` (a fresh token each time).
    Transaction proofFor(const std::string& id);

    Runtime& runtime_;
    bool catalogueRead_ = false;
    std::map<std::string, Product> products_;
    std::set<std::string> owned_;
    struct Scripted {
        Outcome outcome;
        int errorType;
        std::string errorString;
    };
    std::deque<Scripted> script_;
    std::vector<std::string> requests_;
    int listRequests_ = 0, restoreRequests_ = 0;
    double answerDelayMs_ = 250;
    std::string packageName_ = "com.example.app";
    long long nextOrder_ = 1;
};

}  // namespace nk::store
