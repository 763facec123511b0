/*
 * Declares which keys a scenario section for an ad plugin may hold, and turns such a section into
 * a plain settings struct. adPluginSections gives the schema: one shared field list for each
 * scriptable plugin and a separate, shorter one for the native information. The two read functions
 * use the same key strings, so a key added or renamed in one place must change in the other. A key
 * that is absent or of another type falls back to a default.
 */
#include "engine/ads/AdPluginSettings.hpp"

#include "engine/ads/AdPluginNames.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/native/ScenarioSections.hpp"

namespace nk {

std::vector<ScenarioSection> adPluginSections() {
    using T = Value::Type;
    // The words outcome() compares with; a new one needs a branch there, or it would read as
    // "loads".
    const std::vector<std::string> outcomes{"loads", "fails", "never"};
    const int most = ads::kMaxAdDelayMs;
    const std::vector<ScenarioField> fields{
        {"interstitial", T::String, "what a cacheInterstitial brings", 0, 0, outcomes},
        {"banner", T::String, "what a showBanner brings", 0, 0, outcomes},
        {"loadMs", T::Number, "the delay of each load report", 0, most},
        {"closeMs", T::Number, "when a shown view closes by itself", 0, most},
        {"reloadMs", T::Number, "when a loaded ad reloads by itself", 0, most},
        {"readyMs", T::Number, "when a loaded ad is no longer ready", 0, most},
        {"blockUIMs", T::Number, "when a banner takes over the screen", 0, most},
        {"offers", T::Number, "how many rewarded videos it can play", 0, ads::kMaxOffers},
        {"videoMs", T::Number, "how long a rewarded video plays", 0, most},
        {"reward", T::Boolean, "what a video played to its end reports"},
        {"backKey", T::Boolean, "whether it offers backKeyPressed"},
    };
    std::vector<ScenarioSection> sections;
    for (const auto& name : ads::scriptablePluginNames()) sections.push_back({name, fields});
    sections.push_back({ads::kNativeInfoPlugin,
                        {{"userAgent", T::String, "what getUserAgent answers"},
                         {"pointConversion", T::Boolean, "whether it converts points by itself"}}});
    return sections;
}

namespace ads {

namespace {
// An empty result means "not set", which callers keep apart from 0: a closeMs of 0 is a setting,
// no closeMs leaves closing to the player.
std::optional<int> delay(const Value& section, const char* key, int most = kMaxAdDelayMs) {
    Value v = get(section, key);
    return v.isNumber() ? toInteger<int>(v.asNumber(), Fraction::Refuse, 0, most) : std::nullopt;
}

Outcome outcome(const Value& section, const char* key) {
    std::string v = get(section, key).asString("loads");
    return v == "fails" ? Outcome::Fails : v == "never" ? Outcome::Never : Outcome::Loads;
}

bool flag(const Value& section, const char* key, bool fallback) {
    Value v = get(section, key);
    return v.isBoolean() ? v.asBool() : fallback;
}
}  // namespace

AdPluginSettings AdPluginSettings::read(const Value& section) {
    AdPluginSettings s;
    s.interstitial = outcome(section, "interstitial");
    s.banner = outcome(section, "banner");
    s.loadMs = delay(section, "loadMs").value_or(0);
    s.closeMs = delay(section, "closeMs");
    s.reloadMs = delay(section, "reloadMs");
    s.readyMs = delay(section, "readyMs");
    s.blockUIMs = delay(section, "blockUIMs");
    // Borrows the delay reader with its own upper limit, as this is a count and not a time.
    // Nothing set means endless videos, 0 means none.
    s.offers = delay(section, "offers", kMaxOffers);
    // Falls back to the member's own initial value, so the default of 2000 is written in the
    // header alone. The flags below repeat theirs as an argument, and both places must agree.
    s.videoMs = delay(section, "videoMs").value_or(s.videoMs);
    s.reward = flag(section, "reward", true);
    s.backKey = flag(section, "backKey", true);
    return s;
}

NativeInfoSettings NativeInfoSettings::read(const Value& section) {
    NativeInfoSettings s;
    s.userAgent = get(section, "userAgent").asString("");
    s.pointConversion = flag(section, "pointConversion", false);
    return s;
}

}  // namespace ads
}  // namespace nk
