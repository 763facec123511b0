/*
 * Plays sound records on the mixer and remembers, in one shared State, which record has which
 * handle and which channel. A play request passes the interval test, the choice of a title's
 * variant, the switches and the muted groups, is loaded if needed, and then tries its channels.
 * The channel that accepts it is entered in `channels`, where stopping, pausing, resuming and
 * volume changes look it up. Records are told apart by identity, not by file, so two records
 * naming the same file are loaded and stopped separately. load() prepares the switches and the
 * video listeners.
 */
#include "nkquarnlibrary/NKAudio.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioSession.hpp"
#include "engine/audio/OldMedia.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKAudio {
namespace {

using nk::TablePtr;
using nk::Value;

// A map keyed by records that does not keep them alive.
template <class T>
class WeakKeyed {
public:
    // The pointer leads into the map and holds only until the entry is erased.
    T* find(const TablePtr& key) {
        auto it = map_.find(key.get());
        if (it == map_.end()) return nullptr;
        if (it->second.first.lock() != key) {  // the record went and its address was taken again
            map_.erase(it);
            return nullptr;
        }
        return &it->second.second;
    }
    void set(const TablePtr& key, T value) {
        // Entries of vanished records are swept out only when the map reaches a threshold, which
        // then moves with what is left. If the first sweep at 16 entries leaves 10, the next comes
        // at 36, so most calls pay nothing for it.
        if (map_.size() >= pruneAt_) {
            std::erase_if(map_, [](const auto& e) { return e.second.first.expired(); });
            pruneAt_ = 2 * map_.size() + 16;
        }
        map_[key.get()] = {key, std::move(value)};
    }
    void erase(const TablePtr& key) { map_.erase(key.get()); }

private:
    // The address finds the entry and the weak pointer proves that it still belongs to the same
    // record.
    std::unordered_map<const nk::Table*, std::pair<std::weak_ptr<nk::Table>, T>> map_;
    std::size_t pruneAt_ = 16;
};

// The module's whole memory, held by the runtime as a service and reached through state().
struct State {
    bool listening = false;
    // The entry owns its record, so the address used as key cannot be taken by another record
    // while the sound is loaded.
    std::unordered_map<const nk::Table*, std::pair<TablePtr, Value>> loaded;  // record -> handle
    // An entry is replaced by the next play on its channel and removed when the channel is stopped
    // or begins to fade out. A sound that ends by itself leaves its entry behind.
    std::map<int, TablePtr> channels;
    // For each title, the position from 1 to n of the variant chosen last.
    WeakKeyed<int> lastChoice;
    WeakKeyed<double> lastAccepted;
    TablePtr muted = nk::Table::make();
    // `bgm` and `sfx` are the switches themselves; `temporarilyDisabled` lies over both during a
    // video, so their values need no restoring afterwards.
    bool bgm = true, sfx = true, temporarilyDisabled = false, otherAudioAtStart = false;
    std::vector<int> pausedForVideo;
};

State& state() { return nk::rt().service<State>(); }
nk::Mixer& mixer() { return nk::rt().service<nk::Mixer>(); }
nk::OldMedia& oldMedia() { return nk::rt().service<nk::OldMedia>(); }
void print(const std::string& text) { nk::rt().console().print(text); }

// A whole number of a record's field; the fallback for anything else, so an
// out-of-range number never reaches a conversion.
int whole(const Value& v, int fallback) {
    double d = v.asNumber(std::nan(""));
    // A number such as 2.7 becomes 2 and 3e9 gives the fallback. The limit lies below 2147483647,
    // the largest 32-bit int.
    if (!std::isfinite(d) || d < -1e9 || d > 1e9) return fallback;
    return static_cast<int>(d);
}

bool isMusic(const TablePtr& r) { return r->get("isBackground").truthy(); }
// A title is recognised by a table at position 1, whatever its other fields say.
bool isTitle(const TablePtr& r) { return r->get(1).isTable(); }
std::string fileOf(const TablePtr& r) { return r->get("file").asString(""); }

// "sfx" or "sound" when the record goes through the old media interface, else empty.
std::string oldMediaKind(const TablePtr& r) {
    const auto& p = NKDevices::platform();
    Value kind = r->get("mediaAPIType");
    if (!p.android || p.majorVersion >= 5 || isMusic(r) || kind.isNil()) return {};
    return kind.asString("");
}

// Returns a separate list, in ascending order, so callers can remove entries from `channels` while
// going through it.
std::vector<int> channelsOf(const TablePtr& r) {
    std::vector<int> out;
    for (const auto& [channel, record] : state().channels) {
        if (record == r) out.push_back(channel);
    }
    return out;
}

// One muted group holding the record is enough: if two hold it, unmuting one of them leaves it
// silent.
bool inMutedGroup(const TablePtr& r) {
    bool muted = false;
    state().muted->forEach([&](const Value& group, const Value&) {
        if (group.isTable() && group.asTable()->get(r).truthy()) muted = true;
    });
    return muted;
}

// The variant a title played last (the record itself when it is no title).
TablePtr lastVariant(const TablePtr& r) {
    // For a title the result is null until a variant has been chosen, and again after stopSound
    // has forgotten the choice.
    if (!isTitle(r)) return r;
    int* last = state().lastChoice.find(r);
    Value v = last ? r->get(*last) : Value();
    return v.isTable() ? v.asTable() : nullptr;
}

void dispose(const TablePtr& r) {
    auto it = state().loaded.find(r.get());
    if (it == state().loaded.end()) return;
    // The handle is copied out because erasing the entry destroys the one stored there. A handle
    // of the old media interface is no AudioHandle and is only forgotten.
    Value handle = it->second.second;
    state().loaded.erase(it);
    if (auto sound = handle.as<nk::AudioHandle>()) mixer().dispose(sound);
}

void rewind(const TablePtr& r) {
    auto it = state().loaded.find(r.get());
    if (it == state().loaded.end()) return;
    if (auto sound = it->second.second.as<nk::AudioHandle>()) mixer().rewind(*sound);
}

// Applies `act` to each channel and adds up the results, leaving out -1: results of 1, -1 and 1
// give 2. The second value is true whatever the results were.
template <class Act>
std::pair<int, bool> eachChannel(const std::vector<int>& channels, Act act) {
    int count = 0;
    for (int c : channels) {
        int result = act(c);
        if (result != -1) count += result;
    }
    return {count, true};
}

// The records of a set, copied first: acting on them may change the set.
std::vector<TablePtr> recordsOf(const Value& group) {
    std::vector<TablePtr> out;
    if (!group.isTable()) return out;
    group.asTable()->forEach([&](const Value& record, const Value& member) {
        if (record.isTable() && member.truthy()) out.push_back(record.asTable());
    });
    return out;
}

// The records are gathered first, since stopSound with shouldDispose erases from `loaded`, which
// would break the walk. Holding them as TablePtr also keeps them alive after their entries are
// gone.
std::pair<int, bool> stopLoaded(bool music, bool effects, bool shouldDispose) {
    std::vector<TablePtr> records;
    for (const auto& [key, entry] : state().loaded) {
        if (isMusic(entry.first) ? music : effects) records.push_back(entry.first);
    }
    std::pair<int, bool> total{0, true};
    for (const auto& r : records) {
        // stopSound returns nothing only when it is not given a table, so the result can be
        // dereferenced here.
        auto [count, ok] = *stopSound(Value(r), shouldDispose);
        total.first += count;
        total.second = total.second && ok;
    }
    return total;
}

// Only channels that are sounding now are paused and noted, so one the game had paused itself
// stays paused after the video. If a second start arrives while channel 2 is still held and 5 has
// begun to play, the list becomes {2, 5}.
void pauseForVideo() {
    State& s = state();
    s.temporarilyDisabled = true;
    // Channels still held from an earlier start stay in the list: they wait to be resumed too.
    std::vector<int> keep;
    for (int c : s.pausedForVideo) {
        if (mixer().isPaused(c)) keep.push_back(c);
    }
    std::vector<int> playing;
    for (const auto& [channel, record] : s.channels) {
        if (mixer().isPlaying(channel) && !mixer().isPaused(channel)) playing.push_back(channel);
    }
    pauseChannels(playing);
    keep.insert(keep.end(), playing.begin(), playing.end());
    s.pausedForVideo = std::move(keep);
}

void resumeAfterVideo() {
    State& s = state();
    s.temporarilyDisabled = false;
    // The exchange empties the list as it is handed over, so a repeated stop notification resumes
    // nothing more.
    resumeChannels(std::exchange(s.pausedForVideo, {}));
}

}  // namespace

nk::Value loadSound(const nk::Value& soundInfo) {
    if (soundInfo.isNil()) {
        print("NKAudio : WARNING : Trying to load nil sound");
        return {};
    }
    if (!soundInfo.isTable()) nk::stopWith("ERROR : NKAudio : loadSound - soundInfo is not a table!");
    const TablePtr& r = soundInfo.asTable();
    // Leaving here protects the existing handle from being replaced; playSound therefore looks in
    // `loaded` itself before calling.
    if (state().loaded.count(r.get())) return {};
    if (!r->get("file").isString()) nk::stopWith("ERROR : NKAudio : loadSound - sound.file not found!");
    std::string file = fileOf(r);
    auto path = nk::rt().pathForFile(file, nk::Directory::Resource);
    Value handle;
    std::string old = oldMediaKind(r);
    if (isMusic(r)) {
        if (auto h = mixer().loadStream(path)) handle = Value(h);
    } else if (old == "sfx") {
        print("NKAudio : loading sound with old media api : \t" + file);
        handle = Value(oldMedia().newEventSound(path));
    } else if (old.empty()) {
        // Effects for the mixer are read here. A record of kind "sound" matches no branch and gets
        // no handle, because playSound passes its path straight to the old interface.
        if (auto h = mixer().loadSound(path)) handle = Value(h);
    }
    // A failed load is not entered in `loaded`, so the next play tries again.
    if (handle.isNil()) return {};
    state().loaded[r.get()] = {r, handle};
    return handle;
}

void loadSoundGroup(const nk::Value& group) {
    if (group.isNil()) {
        print("WARNING : NKAudio : Trying to load nil Sound Group");
        return;
    }
    if (!group.isTable()) {
        nk::stopWith(std::string("NKAudio : Trying to load invalid Sound Group, expected table got ") + group.kindName() +
                     " '" + group.toString() + "'");
    }
    for (const auto& r : recordsOf(group)) loadSound(Value(r));
}

std::optional<bool> soundIsLoaded(const nk::Value& soundInfo) {
    if (soundInfo.isNil()) {
        print("NKAudio : WARNING : Trying to check if nil sound is loaded");
        return std::nullopt;
    }
    return soundInfo.isTable() && state().loaded.count(soundInfo.asTable().get()) > 0;
}

// Drops, chooses, loads and starts, in that order. An empty result means that no mixer play was
// attempted, whereas a result with channel 0 means that every attempt was refused.
std::optional<PlayResult> playSound(const nk::Value& soundInfo, double volume, double pitch, OnComplete onComplete) {
    State& s = state();
    if (soundInfo.isNil()) {
        print("WARNING : NKAudio : playSound - soundInfo is nil!");
        if (nk::get(nk::rt().global("configNK"), "debug").truthy()) {
            print("stack traceback:\n\t[C++]: in function 'NKAudio.playSound'");
        }
        return std::nullopt;
    }
    if (!soundInfo.isTable()) nk::stopWith("ERROR : NKAudio : loadSound - soundInfo is not a table!");
    TablePtr r = soundInfo.asTable();

    Value interval = r->get("minimumInterval");
    if (interval.isNumber()) {
        double now = nk::rt().now();
        double* last = s.lastAccepted.find(r);
        // The limit itself is still too soon: with an interval of 200 and an accepted request at
        // 1000, one at 1200 is dropped and one at 1201 goes on.
        if (last && now - *last <= interval.asNumber()) return std::nullopt;
        // The time is noted before the switches and mutes are tested, so a request dropped by
        // those also starts a new interval. For a title, the interval is the title's own.
        s.lastAccepted.set(r, now);
    }

    if (isTitle(r)) {
        auto n = static_cast<long long>(r->length());
        int* last = s.lastChoice.find(r);
        if (last) {
            Value previous = r->get(*last);
            // If the variant chosen last is music with a negative `loops`, the title stays with
            // it. The call is repeated with the variant itself, so the noted position does not
            // change and the variant's own interval applies.
            if (previous.isTable() && isMusic(previous.asTable()) && previous.asTable()->get("loops").asNumber(0) < 0) {
                return playSound(previous, volume, pitch, std::move(onComplete));
            }
        }
        long long position;
        if (r->get("mode").asString("") == "sequentialLoop") {
            // With three variants the positions run 1, 2, 3, 1: no earlier choice gives 0 % 3 + 1
            // = 1, and 3 % 3 + 1 is 1 again.
            position = (last ? *last : 0) % n + 1;
        } else if (n == 1) {
            // Kept apart because the draw from 1 to n - 1 below would have an empty range.
            position = 1;
        } else {
            // Draws from the n - 1 other positions by skipping the previous one, so no variant
            // comes twice in a row. With n = 4 and 2 played before, k = 1, 2, 3 gives 1, 3, 4. On
            // the first play the position to skip is itself drawn.
            long long before = last ? *last : nk::rt().random(1, n);
            long long k = nk::rt().random(1, n - 1);
            position = before <= k ? k + 1 : k;
        }
        s.lastChoice.set(r, static_cast<int>(position));
        Value variant = r->get(static_cast<double>(position));
        if (!variant.isTable()) nk::stopWith("ERROR : NKAudio : loadSound - soundInfo is not a table!");
        r = variant.asTable();
    }

    // From here on `r` is the variant, so its own `isBackground` picks the switch, and a muted
    // group must contain the variant for it to be silenced.
    if (!(isMusic(r) ? getEnableBgm() : getEnableSfx())) return std::nullopt;
    if (inMutedGroup(r)) return std::nullopt;

    std::string old = oldMediaKind(r);
    auto loaded = s.loaded.find(r.get());
    Value handle = loaded != s.loaded.end() ? loaded->second.second : Value();
    if (handle.isNil() && old != "sound") {
        print("WARNING : NKAudio : playSound - playing sound was not loaded (will load sound file: '" +
              r->get("file").toString() + "')");
        // Loading may add to the map and invalidate the iterator `loaded`, so only `handle` is
        // used from here on.
        handle = loadSound(Value(r));
    }
    if (!old.empty()) {
        if (old == "sfx") {
            if (auto event = handle.as<nk::EventSound>()) oldMedia().playEventSound(*event);
        } else if (old == "sound") {
            oldMedia().playSound(nk::rt().pathForFile(fileOf(r), nk::Directory::Resource));
        }
        // No channel is entered for these sounds, so pausing, resuming and volume changes find
        // nothing to act on.
        return std::nullopt;
    }

    // The channels to try, in order: the record's list, or its one channel (0: any free one).
    Value channel = r->get("channel");
    const TablePtr* list = channel.isTable() ? &channel.asTable() : nullptr;
    // An empty list gives no tries at all and ends as a refused play.
    std::size_t tries = list ? (*list)->length() : 1;
    auto channelToTry = [&](std::size_t i) {
        return whole(list ? (*list)->get(static_cast<double>(i + 1)) : channel, 0);
    };
    nk::PlayRequest request;
    request.loops = whole(r->get("loops"), 0);
    request.durationMs = r->get("duration").asNumber(0);
    request.volume = volume;
    request.pitch = pitch;
    request.fadeInMs = r->get("fadein").asNumber(0);
    auto sound = handle.as<nk::AudioHandle>();
    int played = 0;
    for (std::size_t i = 0; i < tries && !played; ++i) {
        request.channel = channelToTry(i);
        // The callback is copied for each try except the last, which may take it over. With the
        // list {3, 4}, moving it for channel 3 would leave none for channel 4.
        if (i + 1 == tries) request.onComplete = std::move(onComplete);
        else request.onComplete = onComplete;
        played = mixer().play(sound, request);
    }
    if (!played) {
        print("WARNING: NKAudio : playSound - Failed on nk::Mixer::play!");
        return PlayResult{};
    }
    // Entered under the channel the mixer returned, not the one requested, since a request for 0
    // leaves the choice to the mixer.
    s.channels[played] = r;
    return PlayResult{played, mixer().source(played)};
}

StopResult stopSound(const nk::Value& soundInfo, bool shouldDispose) {
    if (!soundInfo.isTable()) {
        print("NKAudio : WARNING : Trying to stop nil sound");
        return std::nullopt;
    }
    TablePtr r = soundInfo.asTable();
    if (isTitle(r)) {
        // The variant has to be looked up before the choice is erased. Forgetting the choice lets
        // a sequential title start again at 1 and releases one held on looping music.
        TablePtr variant = lastVariant(r);
        state().lastChoice.erase(r);
        if (!variant) return std::pair{0, false};
        r = variant;
    }
    std::string old = oldMediaKind(r);
    if (!old.empty()) {
        if (old == "sound") oldMedia().stopSound();
        return std::pair{1, true};
    }
    // Decided before any channel is stopped, since stopping first would leave nothing to fade.
    if (r->get("fadeout").isNumber()) return stopWithFadeOut(Value(r), r->get("fadeout"), shouldDispose);
    auto [count, ok] = stopChannels(channelsOf(r));
    // The channels are already stopped when the handle is disposed of or rewound. Rewinding keeps
    // it loaded for the next play.
    if (shouldDispose) {
        dispose(r);
    } else {
        rewind(r);
    }
    return std::pair{count, ok};
}

StopResult stopWithFadeOut(const nk::Value& soundInfo, const nk::Value& time, bool shouldDispose) {
    if (!soundInfo.isTable()) {
        print("NKAudio : WARNING : Trying to stop nil sound");
        return std::nullopt;
    }
    if (!time.isNumber()) {
        nk::stopWith(std::string("ERROR : NKAudio : fadeOutSound - number expected got ") + time.kindName() +
                     " instead in 'time' argument!");
    }
    double ms = time.asNumber();
    // A negative, infinite or NaN time becomes a fade of 0 ms.
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    const TablePtr& r = soundInfo.asTable();
    std::string old = oldMediaKind(r);
    if (!old.empty()) {
        if (old == "sound") oldMedia().stopSound();
        return std::nullopt;
    }
    auto channels = channelsOf(r);
    for (int c : channels) {
        mixer().fadeOut(c, ms);
        // The channel is forgotten as soon as its fade begins, so a later stop or pause of the
        // record does not reach the sound that is fading.
        state().channels.erase(c);
    }
    // Disposal happens only if no channel was found. A handle whose channels have just begun to
    // fade is still being played and stays loaded.
    if (channels.empty() && shouldDispose) dispose(r);
    return std::pair{0, true};
}

void pauseSound(const nk::Value& soundInfo) {
    if (!soundInfo.isTable()) return print("NKAudio : WARNING : Trying to pause nil sound");
    // For a title without a remembered variant nothing happens, and no warning is printed.
    if (auto r = lastVariant(soundInfo.asTable())) pauseChannels(channelsOf(r));
}

void resumeSound(const nk::Value& soundInfo) {
    if (!soundInfo.isTable()) return print("NKAudio : WARNING : Trying to resume nil sound");
    if (auto r = lastVariant(soundInfo.asTable())) resumeChannels(channelsOf(r));
}

void setSoundVolume(const nk::Value& soundInfo, double volume) {
    if (!soundInfo.isTable()) return print("NKAudio : WARNING : Trying to set volume of nil sound");
    if (auto r = lastVariant(soundInfo.asTable())) {
        for (int c : channelsOf(r)) mixer().setVolume(c, volume);
    }
}

void pauseGroup(const nk::Value& group) {
    if (group.isNil()) return print("WARNING : NKAudio : Trying to pause nil Sound Group");
    // Members are compared with the channels as they are, without lastVariant. Channels hold
    // variants, so a group reaches a title's sound through the variants it lists.
    for (const auto& r : recordsOf(group)) pauseChannels(channelsOf(r));
}

void resumeGroup(const nk::Value& group) {
    if (group.isNil()) return print("WARNING : NKAudio : Trying to resume nil Sound Group");
    for (const auto& r : recordsOf(group)) resumeChannels(channelsOf(r));
}

StopResult stopGroup(const nk::Value& group, bool shouldDispose) {
    if (group.isNil()) {
        print("WARNING : NKAudio : Trying to stop nil Sound Group");
        return std::nullopt;
    }
    std::pair<int, bool> total{0, true};
    for (const auto& r : recordsOf(group)) {
        // recordsOf yields only tables, so stopSound has a result to dereference.
        auto [count, ok] = *stopSound(Value(r), shouldDispose);
        total.first += count;
        total.second = total.second && ok;
    }
    return total;
}

std::pair<int, bool> stopBgm(bool shouldDispose) { return stopLoaded(true, false, shouldDispose); }
std::pair<int, bool> stopSfx(bool shouldDispose) { return stopLoaded(false, true, shouldDispose); }
std::pair<int, bool> stopAll(bool shouldDispose) { return stopLoaded(true, true, shouldDispose); }

void muteGroup(const nk::Value& group, bool keepPlaying) {
    if (!group.isTable()) return print("NKAudio : WARNING : Trying to mute nil sound group");
    // Muting only bars new plays in playSound; what already sounds has to be stopped here, or runs
    // on when keepPlaying is set.
    if (!keepPlaying) stopGroup(group);
    state().muted->set(group, true);
}

void unmuteGroup(const nk::Value& group) {
    if (!group.isTable()) return print("NKAudio : WARNING : Trying to unmute nil sound group");
    // Setting nil removes the group. Storing false would not unmute it, since inMutedGroup looks
    // at the keys and ignores their values.
    state().muted->set(group, Value());
}

std::pair<int, bool> stopChannels(const std::vector<int>& channels) {
    return eachChannel(channels, [](int c) {
        // Erased before the mixer stops the channel: should a completion callback start a new
        // sound there at once, its entry must not be the one removed.
        state().channels.erase(c);
        return mixer().stop(c);
    });
}

std::pair<int, bool> pauseChannels(const std::vector<int>& channels) {
    return eachChannel(channels, [](int c) { return mixer().pause(c); });
}

std::pair<int, bool> resumeChannels(const std::vector<int>& channels) {
    return eachChannel(channels, [](int c) { return mixer().resume(c); });
}

namespace {
std::vector<int> mappedChannels() {
    std::vector<int> out;
    for (const auto& [channel, record] : state().channels) out.push_back(channel);
    return out;
}
}  // namespace

std::pair<int, bool> pauseAllChannels() { return pauseChannels(mappedChannels()); }
// Resumes every channel in the map, whoever paused it, including those held for a video.
std::pair<int, bool> resumeAllChannels() { return resumeChannels(mappedChannels()); }

// Other audio playing at launch turns the switch off for this run only; the saved setting is not
// touched.
bool initEnableBgm() {
    State& s = state();
    s.bgm = NKSettings::readSwitch("kNKBgmEnabled") && !s.otherAudioAtStart;
    return s.bgm;
}

bool initEnableSfx() {
    State& s = state();
    s.sfx = NKSettings::readSwitch("kNKSfxEnabled") && !s.otherAudioAtStart;
    return s.sfx;
}

// Tells whether a sound may start now, so it is false during a video even though isBgmEnabled
// still reports true.
bool getEnableBgm() { return state().bgm && !state().temporarilyDisabled; }
bool getEnableSfx() { return state().sfx && !state().temporarilyDisabled; }

void setEnableBgm(bool enabled, bool force) {
    State& s = state();
    // `force` matters when the switch and the saved setting differ. If other audio turned `bgm`
    // off at launch while the setting is on, setting false returns here and saves nothing unless
    // forced.
    if (enabled == s.bgm && !force) return;
    s.bgm = enabled;
    NKSettings::write("kNKBgmEnabled", enabled);
    // Turning the switch off stops the loaded music; turning it on starts nothing.
    if (!enabled) stopBgm();
}

void setEnableSfx(bool enabled, bool force) {
    State& s = state();
    if (enabled == s.sfx && !force) return;
    s.sfx = enabled;
    NKSettings::write("kNKSfxEnabled", enabled);
    if (!enabled) stopSfx();
}

bool isBgmEnabled() { return state().bgm; }
bool isSfxEnabled() { return state().sfx; }
bool temporarilyDisabled() { return state().temporarilyDisabled; }
const nk::TablePtr& mutedGroups() { return state().muted; }
const std::map<int, nk::TablePtr>& soundChannels() { return state().channels; }

nk::Value load() {
    State& s = state();
    if (NKDevices::platform().ios) {
        auto& session = nk::rt().service<nk::AudioSession>();
        session.setMode("ambient");
        // Has to be known before the two init calls below, which combine it with the saved
        // switches.
        s.otherAudioAtStart = session.otherAudioIsPlaying();
    }
    initEnableBgm();
    initEnableSfx();
    // The flag limits registration to the first call; a second pair of listeners would run each
    // handler twice for every notification.
    if (!s.listening) {
        s.listening = true;
        auto& center = NKNotification::defaultCenter();
        center.registerListener(kNKAdsWillStartVideo, [](const nk::Values&) {
            pauseForVideo();
            return nk::Values{};
        });
        center.registerListener(kNKAdsDidStopVideo, [](const nk::Values&) {
            resumeAfterVideo();
            return nk::Values{};
        });
    }
    mixer().setMasterVolume(1);
    return nk::Table::make();
}

}  // namespace NKAudio
