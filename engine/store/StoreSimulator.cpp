/*
 * Plays the store behind the three interfaces. Requests are noted at once, but their answers pass
 * through `later`, which sets a timer. A purchase takes its scripted outcome when asked for, then
 * checks the catalogue and the owned set when the timer fires, and asks the player only if neither
 * check nor script has settled it. Purchases add to the owned set, which `restore` reads and
 * `consume` reduces. The catalogue file is read on the first product lookup or addition.
 */
#include "engine/store/StoreSimulator.hpp"

#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Console.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/Alert.hpp"
#include "engine/time/TimerService.hpp"

namespace nk::store {

namespace {

constexpr const char* kCatalogueFile = "assets/StoreSimulator/products.json";
constexpr std::size_t kMaxCatalogueBytes = 64 * 1024;
constexpr std::size_t kMaxProducts = 200;
constexpr long long kMaxPriceMicros = 1'000'000'000'000'000;

std::string hex(const std::string& bytes) {
    // Writes the high four bits first. `unsigned char` keeps bytes above 127 from giving a
    // negative index.
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A text member, or nothing when it is missing or not text.
std::optional<std::string> text(const Value& entry, const char* key) {
    Value v = entry[key];
    if (!v.isString()) return std::nullopt;
    return v.asString();
}

std::optional<Product> productFrom(const Value& entry) {
    if (!entry.isTable()) return std::nullopt;
    auto id = text(entry, "id"), title = text(entry, "title"), price = text(entry, "price"),
         currency = text(entry, "currency");
    Value micros = entry["priceAmountMicros"], consumable = entry["consumable"];
    // Only the description may be missing; an empty id is refused because the id is the product's
    // key.
    if (!id || id->empty() || !title || !price || !currency || !micros.isNumber() || !consumable.isBoolean()) {
        return std::nullopt;
    }
    // A fraction or a value out of range drops the whole entry: 990000 passes, 0.99 and -1 do not.
    auto m = toInteger<long long>(micros.asNumber(), Fraction::Refuse, 0, kMaxPriceMicros);
    if (!m) return std::nullopt;
    return Product{*id, *title, text(entry, "description").value_or(""), *price, *m, *currency, consumable.asBool()};
}

}  // namespace

std::vector<Product> readCatalogue(const std::string& text, const std::string& fileName, Console& console) {
    std::vector<Product> products;
    auto warn = [&](const std::string& why) { console.print("WARNING : StoreSimulator : " + fileName + " " + why); };
    if (text.size() > kMaxCatalogueBytes) {
        warn("is larger than 64 KiB; the store sells nothing");
        return products;
    }
    auto doc = json::decode(text);
    // Comparing the list length with the number of entries tells a plain list from a table with
    // other keys.
    if (!doc || !doc->isTable() || doc->asTable()->length() != doc->asTable()->entries().size()) {
        warn("is not a JSON list; the store sells nothing");
        return products;
    }
    for (const auto& [position, entry] : doc->asTable()->entries()) {
        // Only accepted products count towards the limit. The test comes before the entry is
        // examined, so exactly 200 products with nothing after them give no warning.
        if (products.size() == kMaxProducts) {
            warn("lists more than 200 products; the rest are left out");
            break;
        }
        if (auto p = productFrom(entry)) {
            products.push_back(std::move(*p));
        } else {
            warn("has an entry that is not a product: " + json::encode(entry).substr(0, 80));
        }
    }
    return products;
}

StoreSimulator::StoreSimulator(Runtime& runtime) : runtime_(runtime) {}

void StoreSimulator::ensureCatalogue() {
    if (catalogueRead_) return;
    // Set before the read, so a file that can't be read is not tried again; the catalogue then
    // stays empty without a warning.
    catalogueRead_ = true;
    auto file = runtime_.directory(Directory::Resource) / kCatalogueFile;
    auto read = files::readWholeFile(file);
    if (!read.ok()) return;
    for (Product& p : readCatalogue(read.text, file.string(), runtime_.console())) {
        std::string id = p.id;
        // `emplace` keeps the first of two entries with the same id, whereas `addProduct` replaces
        // what is there.
        products_.emplace(std::move(id), std::move(p));
    }
}

void StoreSimulator::addProduct(Product product) {
    ensureCatalogue();
    std::string id = product.id;
    products_[id] = std::move(product);
}

const Product* StoreSimulator::product(const std::string& id) {
    ensureCatalogue();
    auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

void StoreSimulator::scriptPurchase(Outcome outcome, int errorType, std::string errorString) {
    script_.push_back({outcome, errorType, std::move(errorString)});
}

void StoreSimulator::later(std::function<void()> fn) {
    // Even with a delay of 0 the answer waits for the timer phase of a frame, so it can't run
    // inside the call that asked for it.
    runtime_.service<TimerService>().performWithDelay(answerDelayMs_,
                                                      [fn = std::move(fn)](const TimerEvent&) { fn(); });
}

Transaction StoreSimulator::proofFor(const std::string& id) {
    Transaction t;
    t.productIdentifier = id;
    // Every proof uses up a number, including those made for failed purchases and restores. The
    // request id, receipt and order id of one proof share it.
    long long order = nextOrder_++;
    std::string token;
    // Twelve bytes give 24 hexadecimal digits, so a token is 28 characters long with its prefix.
    for (int i = 0; i < 12; ++i) token += static_cast<char>(runtime_.random(0, 255));
    t.purchaseToken = "sim." + hex(token);
    t.userId = "sim-account-1";
    t.requestId = "request-" + std::to_string(order);
    std::string receipt = hex("{\"product-id\":\"" + id + "\",\"transaction-id\":\"" + std::to_string(order) + "\"}");
    t.receipt = "<";
    // Groups of eight digits, four bytes each; `substr` shortens the last one if needed. The text
    // starts `{"product`, so a receipt starts "<7b227072 6f647563".
    for (std::size_t i = 0; i < receipt.size(); i += 8) {
        if (i) t.receipt += ' ';
        t.receipt += receipt.substr(i, 8);
    }
    t.receipt += ">";
    nlohmann::json original = {{"orderId", "SIM." + std::to_string(order)},
                               {"packageName", packageName_},
                               {"productId", id},
                               {"purchaseToken", t.purchaseToken}};
    t.originalJson = original.dump();
    std::time_t now = static_cast<std::time_t>(runtime_.wallTime());
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tm);
    t.date = date;
    return t;
}

void StoreSimulator::listProducts(const std::vector<std::string>& ids,
                                  std::function<void(std::vector<Product>)> answer) {
    ++listRequests_;
    std::vector<Product> listed;
    for (const auto& id : ids) {
        // Unknown ids are left out silently and a repeated id is listed twice. The products are
        // copied now, so changes made during the delay don't show.
        if (const Product* p = product(id)) listed.push_back(*p);
    }
    later([answer = std::move(answer), listed = std::move(listed)] { answer(listed); });
}

void StoreSimulator::purchase(const std::string& storeTitle, const std::string& id,
                              std::function<void(PurchaseAnswer)> answer) {
    requests_.push_back(id);
    Scripted next{Outcome::Ask, 0, {}};
    // The script is used up in the order of the requests, even by one that later proves unknown or
    // already owned.
    if (!script_.empty()) {
        next = script_.front();
        script_.pop_front();
    }
    if (next.outcome == Outcome::NoAnswer) return;
    auto settle = [this, id, answer](Result result, int errorType, std::string errorString) {
        PurchaseAnswer a{result, errorType, std::move(errorString), proofFor(id)};
        // Ownership is recorded before the answer, so the callback already finds the item owned
        // and may consume it.
        if (result == Result::Purchased) own(id);
        answer(std::move(a));
    };
    later([this, storeTitle, id, next, settle] {
        // Checked after the delay, and ahead of the script. If two purchases of one id are both
        // scripted to succeed, the first to fire gets `Purchased` and the other `AlreadyOwned`.
        const Product* p = product(id);
        if (!p) return settle(Result::Unknown, 0, "The item you requested is not available for purchase.");
        if (owns(id)) return settle(Result::AlreadyOwned, 0, "You already own this item.");
        switch (next.outcome) {
            case Outcome::Purchase: return settle(Result::Purchased, 0, {});
            case Outcome::Cancel: return settle(Result::Cancelled, 0, {});
            case Outcome::Fail: return settle(Result::Failed, next.errorType, next.errorString);
            default: break;
        }
        std::string message = "Buy \"" + p->title + "\" for " + p->price + "?";
        runtime_.service<NativeAlerts>().showAlert(storeTitle, message, {"Buy", "Cancel"},
                                                   [settle](const AlertEvent& e) {
                                                       // Buttons count from 1, so 1 is "Buy"; closing the
                                                       // alert in any other way counts as a cancellation.
                                                       bool buy = e.action == AlertEvent::Action::Clicked &&
                                                                  e.index == 1;
                                                       settle(buy ? Result::Purchased : Result::Cancelled, 0, {});
                                                   });
    });
}

void StoreSimulator::restore(std::function<void(std::vector<Transaction>)> answer) {
    ++restoreRequests_;
    later([this, answer = std::move(answer)] {
        std::vector<Transaction> restored;
        // The set is sorted, so restores come in id order, not in order of purchase. Owned ids
        // without a product are skipped, and each proof is new, not the one from the purchase.
        for (const auto& id : owned_) {
            const Product* p = product(id);
            if (p && !p->consumable) restored.push_back(proofFor(id));
        }
        answer(std::move(restored));
    });
}

void StoreSimulator::consume(const std::string& id, std::function<void(bool)> answer) {
    later([this, id, answer = std::move(answer)] {
        // The item stays owned until the delay is over; a purchase settled before then still
        // answers `AlreadyOwned`.
        bool owned = owned_.erase(id) > 0;
        answer(owned);
    });
}

}  // namespace nk::store
