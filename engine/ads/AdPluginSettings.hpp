#pragma once
// How a services scenario scripts an ad plugin stand-in: its section, under
// the plugin's name ("NKNInMobi", "NKNAdX-1", ...), with the keys below.
// Absent keys keep the defaults: every load succeeds at once, views close
// by the player's click, rewarded videos reward and never run out.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk::ads {

enum class Outcome { Loads, Fails, Never };

struct AdPluginSettings {
    Outcome interstitial = Outcome::Loads;  // what a cacheInterstitial brings
    Outcome banner = Outcome::Loads;        // what a showBanner brings
    int loadMs = 0;                         // the delay of each load report
    std::optional<int> closeMs;             // a shown view closes by itself; none: by the player
    std::optional<int> reloadMs;            // after a load, an unsolicited second one
    std::optional<int> readyMs;             // after a load, the ad is no longer ready
    std::optional<int> blockUIMs;           // after a banner is up, it takes over the screen
    std::optional<int> offers;              // rewarded videos it can play; none: without end
    int videoMs = 2000;                     // how long a rewarded video plays
    bool reward = true;                     // what a video played to its end reports
    bool backKey = true;                    // whether it offers backKeyPressed

    // The settings of a scenario section (nil: the defaults). The scenario's
    // reader has checked the kinds and ranges already.
    static AdPluginSettings read(const Value& section);
};

// The native-information stand-in's settings.
struct NativeInfoSettings {
    std::string userAgent;
    bool pointConversion = false;  // whether it converts points by itself
    static NativeInfoSettings read(const Value& section);
};

inline constexpr int kMaxAdDelayMs = 3600000;
inline constexpr int kMaxOffers = 1000;

}  // namespace nk::ads
