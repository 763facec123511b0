/*
 * Signs data records with a keyed SHA-1 and checks such records later. Signing and checking both
 * fetch the key with authenticationKey() and compute the hash with digest(), so they agree as long
 * as key, contents and any bound device identifier are the same. The key is looked up again on
 * each call, and no state is kept here. A failure while signing stops with a message, while a
 * failed check comes back as a Verdict with a reason.
 */
#include "nkquarnlibrary/NKDataAuth.hpp"

#include "engine/core/Digest.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKDataAuth {

namespace {

std::string deviceId() { return nk::rt().service<nk::DeviceProfile>().deviceId; }

}  // namespace

bool isValidKey(const std::string& key) {
    if (key.size() != kKeyLength) return false;
    for (char c : key) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::optional<std::string> authenticationKey() {
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    nk::Value key = nk::get(settings, kKeySetting);
    if (!key.isString() || !isValidKey(key.asString())) return std::nullopt;
    return key.asString();
}

// The seed is joined in a fixed order: key, JSON text of the whole contents, then the device
// identifier if bound. Changing the order or the encoding would make records signed earlier fail.
std::optional<std::string> digest(const std::string& key, const nk::TablePtr& contents) {
    std::string seed = key + nk::json::encode(nk::Value(contents));
    nk::Value types = contents->get("types");
    if (types.isTable()) {
        for (const auto& [type, on] : types.asTable()->entries()) {
            // A type that is present but switched off asks for nothing, so {deviceID = false}
            // neither fails nor adds the identifier.
            if (!on.truthy()) continue;
            if (type != nk::Value(kDeviceID)) return std::nullopt;  // a binding we cannot check
        }
        if (types.asTable()->get(kDeviceID).truthy()) {
            const std::string id = deviceId();
            // An empty identifier would leave the seed unchanged, and the record would not be
            // bound to any device.
            if (id.empty()) return std::nullopt;
            seed += id;
        }
    }
    return nk::digest::sha1Hex(seed);
}

nk::TablePtr secureData(const nk::Value& data, const nk::Value& options) {
    auto key = authenticationKey();
    if (!key) nk::stop("NKDataAuth", "secureData", "the build settings hold no valid authentication key");
    auto contents = nk::Table::make();
    contents->set("data", data);
    nk::Value types = nk::get(options, "types");
    contents->set("options", types);
    // A requested binding enters the digest, so a record bound to this device
    // is authentic here only; carried under "options" alone it would be dropped.
    bool binds = false;
    if (types.isTable()) types.asTable()->forEach([&](const nk::Value&, const nk::Value& on) { binds = binds || on.truthy(); });
    if (binds) contents->set("types", types);
    auto hash = digest(*key, contents);
    if (!hash) nk::stop("NKDataAuth", "secureData", "a requested authentication type cannot be honoured");
    return nk::Table::record({{"contents", contents}, {"__hash", *hash}});
}

// The `types` inside the received contents decide whether this device's identifier enters the
// digest, so a record bound to a device with another identifier ends as a digest mismatch. Data is
// handed back on failure too, so callers must look at `authentic` first.
Verdict authenticateData(const nk::Value& signedRecord) {
    nk::Value contents = nk::get(signedRecord, "contents");
    if (!contents.isTable()) return {false, {}, "no contents"};
    nk::Value data = contents.asTable()->get("data");
    auto key = authenticationKey();
    if (!key) return {false, data, "no valid authentication key"};
    auto expected = digest(*key, contents.asTable());
    if (!expected) return {false, data, "a requested authentication type cannot be honoured"};
    nk::Value given = nk::get(signedRecord, "__hash");
    if (!given.isString() || !nk::digest::equalInConstantTime(given.asString(), *expected)) return {false, data, "digest mismatch"};
    return {true, data, {}};
}

nk::Value moduleValue() {
    auto value = nk::Table::make();
    value->set("secureData", nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(secureData(nk::arg(a, 0), nk::arg(a, 1)));
    }, "secureData"));
    value->set("authenticateData", nk::makeFunction([](const nk::Values& a) {
        Verdict v = authenticateData(nk::arg(a, 0));
        // Script callers get two results, the flag and the data; the reason stays on the C++ side.
        return nk::Values{v.authentic, v.data};
    }, "authenticateData"));
    return value;
}

}  // namespace NKDataAuth
