#pragma once
// Analytics: the one door through which the system reports screen views,
// events, social actions, timings, store purchases and errors. Hits go to the
// tracker back-end: NKGoogleAnalytics, or in a debug build (`debug` of
// `configNK`) a back-end that prints each call. A remote sampling document
// sets the tracker's own rate and the share of installs that send sampled
// hits (views, events, social hits, timings); purchase and error hits always
// go. Loading needs no settings store (the settings store loads this module
// while it is itself loading): the store is reached only in the install step
// (a 0 ms timer) and in the answer of the sampling document.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKAnalytics {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAnalytics";
inline constexpr const char* kSampleRateKey = "NKCurrentScriptSampleRate";
inline constexpr const char* kLoggedInstallKey = "kLoggedInstall";
inline constexpr const char* kDownloadFailed = "NKAnalytics :: Error ::  Download of analytics information failed";
inline constexpr const char* kNoConfiguration = "NKAnalytics:: WARNING :: Analytics configuration not found";
inline constexpr const char* kNoFlurryConfiguration =
    "NKAnalytics :: Warning :: No flurry configuration found, loading empty module";
// An error hit carries at most this much of the message's first line.
inline constexpr std::size_t kMaxErrorHitChars = 200;

// The module's load: the back-end, the tracker, the install step, the
// sampling document, the "unhandledError" listener and the analytics library.
void load();
// False once the sampling document drew this install out of the sample.
bool collectingHits();

void setScreenName(const std::string& screenName);
void sendViewHit();
// One event hit; label and value may be nil.
void sendEventHit(const std::string& category, const std::string& action, const nk::Value& label = {},
                  const nk::Value& value = {});
// The social hit, then the event ("NK-Social", network, action).
void sendSocialHit(const std::string& network, const std::string& action, const nk::Value& target = {});
void sendTimingHit(const std::string& category, double value, const std::string& name, const nk::Value& label = {});
// {category = {action = {label, value}}}: one event hit per category and action.
void sendMultipleHits(const nk::Value& hits);
// Never sampled. The hit carries the first line of the description, at most
// kMaxErrorHitChars, with the machine's paths cut to their file names.
void sendErrorHit(const std::string& description);
// The description an error hit carries: the first line, at most
// kMaxErrorHitChars, the machine's paths cut to their file names.
std::string errorHitText(const std::string& description);
// A purchase hit (store id, price, currency code); never sampled.
void sendPurchaseHit(const std::string& storeId, double price, const std::string& currency);
// The screen "GameLevel-Pack<pack>-Level<level>", or "GameLevel-Level<n>" with one number.
void setGameLevel(int packOrLevel, std::optional<int> level = std::nullopt);
// step, 2 step, ... up to and including maxValue; stops with an ERROR when step is not above 0.
std::vector<double> buildSegments(double step, double maxValue);
// The label of `value` among ascending segments: "<s1", "s(i-1)~si", ">sn".
std::string segmentLabel(const std::vector<double>& segments, double value);
// An event hit labelled with the value's segment; stops with an ERROR without segments.
void sendSegmentedValueHit(const std::string& category, const std::string& action, const std::vector<double>& segments,
                           double value);
void setSampleRate(double rate);
// Forwarded unchanged to the analytics library's logEvent.
void logEvent(const nk::Values& args);

// What was sent to the tracker in this runtime (not in a debug build), oldest first.
struct EventHit {
    std::string category, action;
    nk::Value label, value;
    std::string screenName;
};
struct ViewHit {
    std::string screenName;
};
struct SocialHit {
    std::string network, action;
    nk::Value target;
    std::string screenName;
};
struct TimingHit {
    std::string category;
    double value;
    std::string name;
    nk::Value label;
    std::string screenName;
};
struct PurchaseHit {
    std::string storeId;
    double price;
    std::string currency;
};
struct Sent {
    std::vector<EventHit> events;
    std::vector<ViewHit> views;
    std::vector<SocialHit> social;
    std::vector<TimingHit> timings;
    std::vector<PurchaseHit> purchases;
    std::vector<std::string> errors;
};
const Sent& sent();
// Forgets what was sent so far (a test's fresh start).
void clearSent();
const std::vector<std::string>& sentErrorHits();
const std::vector<EventHit>& sentEventHits();
const std::vector<PurchaseHit>& sentPurchaseHits();

// The module's value: every operation above, and the tracker's forwarders
// (dispatchLocalHits, isDryRunEnabled, setDryRun, setLocalDispatchPeriod,
// setAppOptOut, setSessionTimeout).
nk::Value moduleValue();

}  // namespace NKAnalytics
