/*
 * Keeps a local record of unlocked achievements and passes unlocks, scores and screen requests to
 * the platform's game network plugin. load takes the plugin, merges the configured achievements
 * into the stored record and, on iOS, asks for a log-in; a log-in answer that carries data makes
 * synchronise repeat the unlocks that were not confirmed. The public operations fetch the shared
 * State, which loads the module when needed, and return early without the plugin. Unlock and score
 * requests, and the choice of a particular board, also need `gameCenter`, which load sets on iOS
 * only.
 */
#include "nkquarnlibrary/NKGameNetwork.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKGameNetwork {

namespace {

constexpr const char* kModule = "NKGameNetwork";

struct State {
    explicit State(nk::Runtime&) {}
    bool loaded = false;
    nk::Value facility;  // the plugin's record; nil without it
    // True only when the plugin is present and the platform is iOS.
    bool gameCenter = false;
    // The configured tables, by id. They start empty, and recordField also gives an empty table
    // for a missing field, so lookups need no null check.
    nk::TablePtr achievements = nk::Table::make(), leaderboards = nk::Table::make();
};

// Requires the module on first use, so that the plugin and the configuration are in place before
// an operation reads them.
State& state() {
    auto& s = nk::rt().service<State>();
    if (!s.loaded) NKRequire::require(kModulePath);
    return s;
}

nk::TablePtr recordField(const nk::Value& record, const char* key) {
    nk::Value v = record[key];
    return v.isTable() ? v.asTable() : nk::Table::make();
}

void ask(State& s, const char* operation, const nk::Values& args) {
    nk::Value fn = s.facility[operation];
    if (fn.isFunction()) fn.call(args);
}

void writeStored(const nk::TablePtr& record) { NKSettings::write(kStoredKey, record); }

// The unlocks not yet confirmed, asked again with their last banner choice.
void synchronise() {
    auto record = stored();
    for (const auto& [id, entry] : record->entries()) {
        // An entry with `unlocked` true and `sent` false is asked again; one already sent, or
        // never unlocked, is passed over. The original caller's callback is not stored, so none is
        // given here.
        if (entry["unlocked"].asBool() && !entry["sent"].asBool() && id.isString())
            unlockAchievement(id.asString(), {}, entry["showBanner"].asBool());
    }
}

}  // namespace

nk::TablePtr stored() {
    nk::Value v = NKSettings::read(kStoredKey);
    if (v.isTable()) return v.asTable();
    auto made = nk::Table::make();
    // On first use an empty table is stored and handed out, so callers get a table and never null.
    NKSettings::write(kStoredKey, made, true);
    return made;
}

// Fills the gaps of the stored record and leaves what the player has achieved. An entry saved as
// {unlocked = true} gains `sent` false and so becomes one that synchronise repeats. Entries whose
// id is no longer configured stay in the record.
void loadAchievements() {
    auto& s = nk::rt().service<State>();
    // The configuration is optional: it is required only when registered, and both tables are
    // empty otherwise.
    nk::Value config = nk::rt().service<nk::ModuleLoader>().isRegistered(kConfigModule)
                           ? NKRequire::require(kConfigModule)
                           : nk::Value();
    s.achievements = recordField(config, "achievements");
    s.leaderboards = recordField(config, "leaderboards");
    auto record = stored();
    for (const auto& [id, configured] : s.achievements->entries()) {
        nk::Value entry = record->get(id);
        if (!entry.isTable()) {
            entry = nk::Table::make();
            record->set(id, entry);
        }
        auto e = entry.asTable();
        // An identifier already saved is kept, even when the configuration now names another.
        if (e->get("gamecenterID").isNil()) e->set("gamecenterID", configured["gamecenterID"]);
        if (e->get("unlocked").isNil()) e->set("unlocked", false);
        if (e->get("sent").isNil()) e->set("sent", false);
    }
    writeStored(record);
}

void load() {
    auto& s = nk::rt().service<State>();
    if (s.loaded) return;
    // Set first, so that a call to state() during the load does not require the module again.
    s.loaded = true;
    s.facility = NKOptionalPlugin::take(kFacility, NKOptionalPlugin::Absence::Quiet);
    if (s.facility.isNil()) return;
    // Comes before the log-in request, because the log-in listener works on the stored record that
    // this step completes.
    loadAchievements();
    if (!NKDevices::platform().ios) return;
    s.gameCenter = true;
    ask(s, "init", {kGameCenter, nk::makeFunction([](const nk::Values& a) {
                        // An answer without `data` repeats nothing; the unconfirmed unlocks then
                        // wait for a later log-in answer.
                        if (nk::arg(a, 0)["data"].truthy()) synchronise();
                        return nk::Values{};
                    }, "loginListener")});
}

// Marks the achievement unlocked locally and, when possible, asks the network to confirm it. An id
// without a stored entry is ignored. `extraCallback` runs when the network answers, after an error
// as well as after a success; if no request goes out, because the unlock was already sent or the
// platform is not iOS, it does not run.
void unlockAchievement(const std::string& id, std::function<void()> extraCallback, bool showBanner) {
    auto& s = state();
    if (s.facility.isNil()) return;
    auto record = stored();
    nk::Value entry = record->get(id);
    if (!entry.isTable()) return;
    auto e = entry.asTable();
    // Saved with the entry because synchronise reads it when it repeats the request.
    e->set("showBanner", showBanner);
    if (!e->get("unlocked").asBool()) e->set("unlocked", true);
    nk::Value identifier = e->get("gamecenterID");
    if (s.gameCenter && !e->get("sent").asBool() && identifier.isString()) {
        auto listener = nk::makeFunction([id, extraCallback](const nk::Values& a) {
            // Only a success confirms the unlock; after an error it is asked again at the next log-in.
            if (!nk::arg(a, 0)["isError"].truthy()) {
                // The record is read anew by id, since the answer may come long after the request
                // was made.
                if (auto confirmed = stored()->get(id); confirmed.isTable()) confirmed.asTable()->set("sent", true);
                NKSettings::write(kStoredKey, stored());
            }
            if (extraCallback) extraCallback();
            return nk::Values{};
        }, "unlockListener");
        auto achievement = nk::Table::record(
            {{"identifier", identifier}, {"percentComplete", 100}, {"showsCompletionBanner", showBanner}});
        ask(s, "request", {"unlockAchievement", nk::Table::record({{"achievement", achievement}, {"listener", listener}})});
    }
    writeStored(record);
}

// Answers from the local record, so an unlock counts at once, before the network has confirmed it.
bool isAchievUnlocked(const std::string& id) {
    if (state().facility.isNil()) return false;
    return stored()->get(id)["unlocked"].asBool();
}

nk::Value getAchievArray() {
    auto& s = state();
    // This is the configured achievements table, not the stored record with the unlock flags.
    return s.facility.isNil() ? nk::Value() : nk::Value(s.achievements);
}

void postHighScore(const nk::Value& boardId, const nk::Value& score) {
    auto& s = state();
    if (s.facility.isNil()) return;
    // A missing score only prints a warning, whereas a missing or unconfigured board throws. The
    // board is checked before the platform, so a wrong id also shows up off iOS when the plugin is
    // present.
    if (score.isNil()) {
        nk::rt().console().print("WARNING : NKGameNetwork : trying to post nil score to Game Center");
        return;
    }
    if (boardId.isNil()) throw nk::Error(nk::errorText(kModule, "postHighScore", "boardID cannot be nil"));
    nk::Value board = s.leaderboards->get(boardId);
    if (!board.isTable())
        throw nk::Error(nk::errorText(kModule, "postHighScore", "No leaderboard was found with boardID " + boardId.toString()));
    nk::Value identifier = board["gamecenterID"];
    if (s.gameCenter && identifier.isString()) {
        ask(s, "request", {"setHighScore", nk::Table::record({{"localPlayerScore", nk::Table::record(
                                                                   {{"category", identifier}, {"value", score}})}})});
    }
}

void showLeaderboard(const nk::Value& boardId) {
    auto& s = state();
    if (s.facility.isNil()) return;
    // Without a board id, or without a configured identifier for it, the general leaderboard
    // screen opens with no options.
    nk::Value identifier = boardId.isNil() ? nk::Value() : s.leaderboards->get(boardId)["gamecenterID"];
    if (s.gameCenter && identifier.isString()) {
        auto options = nk::Table::record(
            {{"leaderboard", nk::Table::record({{"category", identifier}, {"timeScope", "Week"}})}});
        ask(s, "show", {"leaderboards", options});
    } else {
        ask(s, "show", {"leaderboards"});
    }
}

void showAchievements() {
    auto& s = state();
    if (!s.facility.isNil()) ask(s, "show", {"achievements"});
}

nk::Value moduleValue() {
    // Gives the function the same name as its field in the record.
    auto op = [](const char* name, std::function<nk::Value(const nk::Values&)> f) {
        return std::pair<nk::Value, nk::Value>(name, nk::makeFunction1(std::move(f), name));
    };
    return nk::Table::record({
        op("loadAchievements", [](const nk::Values&) { loadAchievements(); return nk::Value(); }),
        op("unlockAchievement", [](const nk::Values& a) {
            nk::Value callback = nk::arg(a, 1);
            // The wrapper holds its own copy of the callback value, so it is still there when the
            // answer arrives. Anything but a function becomes an empty callback, which the
            // listener skips.
            unlockAchievement(nk::arg(a, 0).toString(),
                              callback.isFunction() ? std::function<void()>([callback] { callback.call(); }) : nullptr,
                              nk::arg(a, 2).asBool());
            return nk::Value();
        }),
        op("isAchievUnlocked", [](const nk::Values& a) { return nk::Value(isAchievUnlocked(nk::arg(a, 0).toString())); }),
        op("getAchievArray", [](const nk::Values&) { return getAchievArray(); }),
        op("postHighScore", [](const nk::Values& a) { postHighScore(nk::arg(a, 0), nk::arg(a, 1)); return nk::Value(); }),
        op("showLeaderboard", [](const nk::Values& a) { showLeaderboard(nk::arg(a, 0)); return nk::Value(); }),
        op("showAchievements", [](const nk::Values&) { showAchievements(); return nk::Value(); }),
    });
}

}  // namespace NKGameNetwork
