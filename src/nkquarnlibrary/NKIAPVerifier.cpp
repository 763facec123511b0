/*
 * Turns a store transaction into a form, POSTs it to the address set for the build's store and
 * passes the answer to a callback. verifyTransaction picks the store from the NKStore flags,
 * checks its address and gets the body from form, which takes the store's own fields from
 * storeFields. Faults found before the request stop through refuse; after that, trouble reaches
 * the caller through the callback's error flag.
 */
#include "nkquarnlibrary/NKIAPVerifier.hpp"

#include <cctype>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKIAPVerifier {

namespace {

[[noreturn]] void refuse(const std::string& why) { nk::stopWith("ERROR : NKIAPVerifier : verifyTransaction - " + why); }

// Gives 0 to 15, or -1 for any other character, which receiptBytes turns into a stop. The unsigned
// char cast is needed because std::tolower is undefined for negative char values.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The receipt's bytes: white space and angle brackets dropped, each pair of
// hexadecimal digits one byte; a last single character passes unchanged.
std::string receiptBytes(const std::string& receipt) {
    std::string digits;
    for (char c : receipt) {
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '<' && c != '>') digits += c;
    }
    std::string bytes;
    std::size_t i = 0;
    // Takes whole pairs only: "4a" gives 4 * 16 + 10 = 74. With an odd count, i ends on the last
    // character.
    for (; i + 1 < digits.size(); i += 2) {
        int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) refuse("the receipt holds \"" + digits.substr(i, 2) + "\", which is not hexadecimal");
        bytes += static_cast<char>(hi * 16 + lo);
    }
    if (i < digits.size()) bytes += digits[i];
    return bytes;
}

// An empty result means a field the store needs is missing; form then sends the state alone. Any
// store name but "apple" and "google" gets the last pair of fields.
std::string storeFields(const std::string& store, const NKStoreBackend::Transaction& t) {
    if (store == "apple") {
        if (t.receipt.empty()) return "";
        std::string bundle = nk::get(nk::rt().global("configNK"), "androidBundle").asString("");
        return nk::formEncode(
            {{"packageName", bundle}, {"receipt", receiptBytes(t.receipt)}, {"productId", t.productIdentifier}});
    }
    if (store == "google") {
        if (t.originalJson.empty()) refuse("the purchase has no originalJson text");
        auto purchase = nk::json::decode(t.originalJson);
        if (!purchase || !purchase->isTable()) return "";
        nk::Value package = (*purchase)["packageName"], product = (*purchase)["productId"],
                  token = (*purchase)["purchaseToken"];
        if (package.isNil() || product.isNil() || token.isNil()) return "";
        return nk::formEncode(
            {{"packageName", package.toString()}, {"productId", product.toString()}, {"purchaseToken", token.toString()}});
    }
    if (t.userId.empty() || t.purchaseToken.empty()) return "";
    return nk::formEncode({{"userId", t.userId}, {"purchaseToken", t.purchaseToken}});
}

// The apple flag wins when both are set; amazon is the answer when neither is.
std::string buildStore() {
    nk::Value flags = nk::rt().global("NKStore");
    if (flags["apple"].truthy()) return "apple";
    if (flags["google"].truthy()) return "google";
    return "amazon";
}

}  // namespace

std::string form(const std::string& store, const NKStoreBackend::Transaction& transaction, bool restore) {
    return storeFields(store, transaction) + "&state=" + (restore ? "restoring" : "purchasing");
}

void verifyTransaction(const NKStoreBackend::Transaction& transaction, bool restore, Callback callback) {
    std::string store = buildStore();
    std::string key = store + "URL";
    nk::Value address = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), key);
    if (!address.isString() || address.asString().empty()) refuse("no address \"" + key + "\" in the build settings");
    if (auto fault = nk::secureAddressFault(address.asString())) refuse("the address \"" + key + "\" " + *fault);
    std::string body = form(store, transaction, restore);
    // The handler holds its own copies, since the caller's transaction may be gone when the answer
    // comes.
    nk::rt().service<nk::Http>().request(
        address.asString(), "POST",
        [transaction, restore, callback = std::move(callback)](const nk::HttpResponse& answer) {
            std::optional<nk::Value> verdict;
            // A failed request, a 404, an undecodable body and a JSON null all end as an error
            // with valid false.
            if (!answer.isError && answer.status != 404) verdict = nk::json::decode(answer.body);
            if (!verdict || verdict->isNil()) {
                callback(transaction, restore, nk::Value(false), true);
                return;
            }
            callback(transaction, restore, (*verdict)["valid"], false);
        },
        body);
}

}  // namespace NKIAPVerifier
