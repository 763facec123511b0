/*
 * Looks a secret up in the build settings by network and then by key; the ads document's
 * parameters only decide whether to warn, and their value never reaches the caller.
 */
#include "nkquarnlibrary/NKNatives/NKAdSecrets.hpp"

#include <set>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKAdSecrets {

namespace {
struct Warned {
    std::set<std::string> keys;  // "network.key"
};
}  // namespace

nk::Value buildSetting(const std::string& key) {
    return nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), key);
}

nk::Value secret(const std::string& network, const std::string& key, const nk::Value& networkParams) {
    // The nil test comes first, so only keys the document really carries enter the set; insert()
    // reports true once per "network.key".
    if (!nk::get(networkParams, key).isNil() && nk::rt().service<Warned>().keys.insert(network + "." + key).second) {
        nk::rt().console().print("NKAds :: Warning :: Network '" + network + "': '" + key +
                                 "' of the ads document is ignored; it is a setting of the build");
    }
    nk::Value value = nk::get(nk::get(buildSetting(kSecretsSetting), network), key);
    return value.isString() || value.isNumber() ? value : nk::Value();
}

}  // namespace NKAdSecrets
