#pragma once
// Signed records: a data record signed with a keyed SHA-1 digest, so that an
// app holding the same authentication key can tell that a record comes from
// such an app and was not changed on the way.
//
// A signed record is {contents = {data, options, types}, __hash}. The digest
// is the SHA-1 (lower-case hex) of the key, the JSON text of the contents
// and, when `types` of the contents switches "deviceID" on, the device's
// identifier. The key is the build setting "dataAuthenticationKey" (31
// capital letters and digits); nothing of it is ever printed.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKDataAuth {

inline constexpr const char* kKeySetting = "dataAuthenticationKey";
inline constexpr const char* kDeviceID = "deviceID";
inline constexpr std::size_t kKeyLength = 31;

// Whether a text has the key's form: 31 capital letters and digits.
bool isValidKey(const std::string& key);
// The key of the build settings, when they hold a valid one.
std::optional<std::string> authenticationKey();

// The digest of a contents record under `key`; nothing when a type it
// switches on cannot be honoured (an unknown type, or no device identifier).
std::optional<std::string> digest(const std::string& key, const nk::TablePtr& contents);

// Signs `data`. `options` may hold `types` ({deviceID = true} binds the record
// to this device). Stops with a message when the build has no valid key or a
// requested type cannot be honoured.
nk::TablePtr secureData(const nk::Value& data, const nk::Value& options = {});

struct Verdict {
    bool authentic = false;
    nk::Value data;      // the data of the contents (whether authentic or not)
    std::string reason;  // why not, when not
};
// Checks a signed record against the digest computed afresh (compared in constant time).
Verdict authenticateData(const nk::Value& signedRecord);

// The module's value: {secureData, authenticateData}.
nk::Value moduleValue();

}  // namespace NKDataAuth
