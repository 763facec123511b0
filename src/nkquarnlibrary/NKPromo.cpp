/*
 * Fetches a document of offers, checks each entry and keeps the good ones in a map by tag. A
 * download ends in readOffers, which fills the map, and then in displayPromo, which looks the
 * start-up offer up in it, so reading must come before display. displayPromo weighs the offer's
 * limit against a count kept in a file, writes the raised count and shows an alert whose second
 * button leads to the shop. The map and the resume listener's id live in one State held by the
 * runtime.
 */
#include "nkquarnlibrary/NKPromo.hpp"

#include <cmath>
#include <map>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/Alert.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKPromo {

namespace {

// That is 262144 bytes; the size test in download uses `>`, so a body of exactly this size is
// still read.
constexpr std::size_t kMaxDocumentBytes = 256 * 1024;

// `handler` stays 0 until load has added the resume listener, which is how load knows not to add
// another.
struct State {
    std::map<std::string, nk::TablePtr> offers;
    nk::SystemEvents::Id handler = 0;
};
State& state() { return nk::rt().service<State>(); }

void reject(const std::string& tag, const std::string& why) {
    NKAnalytics::sendErrorHit("NKPromo : offer '" + tag + "' left out - " + why);
}

// The finite test is needed because floor(infinity) equals infinity and would pass as whole. 3
// passes, 2.5 fails because its floor is 2, and -1 fails the range test.
bool wholeAtLeastZero(const nk::Value& v) {
    if (!v.isNumber()) return false;
    double d = v.asNumber();
    return std::isfinite(d) && d >= 0 && std::floor(d) == d;
}

// A list of credit entries {name, quantity} of credits the game has; the
// reason it is not, else "".
std::string badCreditList(const nk::Value& list) {
    // A missing list is accepted, as is an empty one, for which the loop below has nothing to
    // object to.
    if (list.isNil()) return "";
    if (!list.isTable()) return "a credit list that is not a list";
    nk::Value known = NKRequire::require("NKConfig.NKCreditsConfig");
    for (const auto& [key, entry] : list.asTable()->entries()) {
        if (!key.isNumber() || !entry.isTable()) return "a credit entry that is not a record";
        nk::Value name = entry["name"], quantity = entry["quantity"];
        if (!name.isString()) return "a credit entry without a name";
        if (nk::get(known, name.asString()).isNil()) return "the unknown credit '" + name.asString() + "'";
        if (!wholeAtLeastZero(quantity)) return "a quantity of " + name.asString() + " that is not a whole number >= 0";
    }
    return "";
}

// The product record made of the offer's five members, or null with the reason.
nk::TablePtr productOf(const nk::TablePtr& record, std::string& why) {
    nk::Value name = record->get("name"), productId = record->get("productId"),
              consumable = record->get("consumable");
    // These three tests do not stop at the first failure, so with several faults the last text set
    // is the one reported. The credit lists are examined only while no reason has been set.
    if (!name.isString()) why = "its product has no name";
    if (!productId.isNil() && !productId.isString()) why = "its product's productId is not text";
    if (!consumable.isNil() && !consumable.isBoolean()) why = "its product's consumable is not true or false";
    for (const char* list : {"purchaseCredits", "chargeCredits"}) {
        if (why.empty()) why = badCreditList(record->get(list));
    }
    if (!why.empty()) return nullptr;
    // Copying just the five members keeps anything else in the downloaded record out of the
    // product.
    auto product = nk::Table::make();
    for (const char* member : {"name", "purchaseCredits", "chargeCredits", "productId", "consumable"}) {
        product->set(member, record->get(member));
    }
    return product;
}

// Merges into the held offers instead of clearing them: a valid entry replaces the offer of the
// same tag, while a tag that is absent or rejected this time keeps the offer from an earlier
// download.
void readOffers(const nk::TablePtr& document) {
    auto& st = state();
    for (const auto& [key, value] : document->entries()) {
        std::string tag = key.toString();
        if (!value.isTable()) {
            reject(tag, "it is not a record");
            continue;
        }
        const auto& entry = value.asTable();
        nk::Value productValue = entry->get("product");
        nk::TablePtr product;
        // An inline record is validated and registered as a new product, whereas a text is the key
        // of a product looked up in NKProducts.
        if (productValue.isTable()) {
            std::string why;
            product = productOf(productValue.asTable(), why);
            if (!product) {
                reject(tag, why);
                continue;
            }
            NKProducts::addProductFunctions(product);
            NKProducts::addNewProduct(product);
        } else if (productValue.isString()) {
            product = NKProducts::getProduct(productValue.asString());
        }
        nk::Value id = entry->get("id");
        if (!id.isString() && !id.isNumber()) {
            reject(tag, "it has no id");
            continue;
        }
        nk::Value limit = entry->get("limit");
        auto offer = nk::Table::record({{"product", product ? nk::Value(product) : nk::Value()},
                                        {"alertText", entry->get("alertText")},
                                        {"id", id},
                                        {"active", entry->get("active")},
                                        {"limit", limit.isNumber() ? limit : nk::Value(1)},
                                        {"acceptButton", entry->get("acceptButton").isString()
                                                             ? entry->get("acceptButton")
                                                             : nk::Value("Yes!")},
                                        {"refuseButton", entry->get("refuseButton").isString()
                                                             ? entry->get("refuseButton")
                                                             : nk::Value("No, thanks.")}});
        st.offers[tag] = offer;
    }
}

nk::Value configuredUrl() { return nk::get(NKRequire::require("NKConfig.NKPromoConfig"), "url"); }

}  // namespace

void load() {
    // The module name is appended directly, so `libPath` must end in its own dot; the default
    // gives "nkquarnlibrary.NKShop".
    std::string lib = nk::get(nk::rt().global("configNK"), "libPath").asString("nkquarnlibrary.");
    NKRequire::require(lib + "NKShop");
    auto& st = state();
    // A second load still downloads but adds no second listener, which would make each resume
    // download twice.
    if (!st.handler) {
        st.handler = nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type == nk::SystemEventType::ApplicationResume) download();
        });
    }
    download();
}

// The address is checked before anything is sent; a missing or faulty one produces an error hit
// and leaves the held offers as they were.
void download() {
    nk::Value url = configuredUrl();
    if (!url.isString() || url.asString().empty()) {
        NKAnalytics::sendErrorHit("NKPromo : no promotions address in the build settings");
        return;
    }
    if (auto fault = nk::secureAddressFault(url.asString())) {
        NKAnalytics::sendErrorHit("NKPromo : the promotions address " + *fault);
        return;
    }
    nk::rt().service<nk::Http>().request(url.asString(), "GET", [](const nk::HttpResponse& answer) {
        // A failed or empty answer ends here without a hit, and no offer is shown for it.
        if (answer.isError || answer.body.empty()) return;
        if (answer.body.size() > kMaxDocumentBytes) {
            NKAnalytics::sendErrorHit("NKPromo : the promotions document is larger than 256 KiB");
            return;
        }
        auto document = nk::json::decode(answer.body);
        // A body that does not decode to a table changes no offer, yet displayPromo still runs, so
        // the start-up offer of an earlier download can appear.
        if (document && document->isTable()) readOffers(document->asTable());
        displayPromo(kInitPromotion);
    });
}

nk::TablePtr offer(const std::string& tag) {
    auto& offers = state().offers;
    auto it = offers.find(tag);
    return it == offers.end() ? nullptr : it->second;
}

void displayPromo(const std::string& tag) {
    nk::TablePtr o = offer(tag);
    if (!o) return;
    // The count is keyed by the id as text, not by the tag, so offers sharing an id also share one
    // count.
    std::string id = o->get("id").toString();
    nk::Value counts = NKTableToFile::read(kFileName);
    if (!counts.isTable()) counts = nk::Table::make();
    nk::Value count = nk::get(nk::get(counts, id), "showCount");
    double shown = count.isNumber() ? count.asNumber() : 0;
    double limit = o->get("limit").asNumber();
    // With limit 2, counts of 0 and 1 let the offer through and 2 stops it. A limit of 0 never
    // shows it, and a negative one skips the comparison.
    if (!(limit < 0 || shown < limit)) return;
    // The count goes up before the alert opens, so it measures showings, not purchases, and a
    // refused offer counts too. The whole table is written back, which preserves the counts of the
    // other ids.
    counts.asTable()->set(id, nk::Table::record({{"showCount", shown + 1}}));
    NKTableToFile::write(counts, kFileName);
    nk::TablePtr product = o->get("product").isTable() ? o->get("product").asTable() : nullptr;
    nk::rt().service<nk::NativeAlerts>().showAlert(
        "Special Offer", o->get("alertText").asString(""),
        {o->get("refuseButton").asString(), o->get("acceptButton").asString()}, [product](const nk::AlertEvent& e) {
            // Index 2 is the accept button because it stands second in the list above; swapping
            // the two texts would turn a refusal into a purchase.
            if (e.action != nk::AlertEvent::Action::Clicked || e.index != 2) return;
            NKShop::buy(product, product && NKProducts::productIsIAP(product), false, true);
        });
}

nk::Value moduleValue() {
    return nk::Table::record({{"displayPromo", nk::makeFunction([](const nk::Values& a) {
                                   displayPromo(nk::arg(a, 0).toString());
                                   return nk::Values{};
                               }, "NKPromo.displayPromo")}});
}

}  // namespace NKPromo
