#include "nkquarnlibrary/NKAudio.hpp"

#include <map>
#include <utility>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKAudio {
namespace {

struct Playing {
    int channel;
    nk::TablePtr record;  // the record or variant that plays there
    std::function<void()> onComplete;
};

struct State {
    bool music = true, effects = true;
    std::vector<Playing> playing;
    std::map<const nk::Table*, nk::TablePtr> lastVariant;
    std::map<const nk::Table*, double> lastPlayedAt;
    std::vector<int> pausedForVideo;  // the channels an ad's video paused
};

State& state() { return nk::rt().service<State>(); }
nk::Mixer& mixer() { return nk::rt().service<nk::Mixer>(); }

void warn(const char* function) {
    nk::rt().console().print(std::string("WARNING : NKAudio : ") + function + " - sound info is missing");
}

// Drops channels that have stopped, running their completion routines.
void collectFinished() {
    auto& list = state().playing;
    std::vector<std::function<void()>> done;
    std::erase_if(list, [&](const Playing& p) {
        if (mixer().isPlaying(p.channel)) return false;
        if (p.onComplete) done.push_back(p.onComplete);
        return true;
    });
    for (auto& f : done) f();
}

// The record that plays for `info`: itself, or the variant played last.
nk::TablePtr playedRecord(const nk::TablePtr& info) {
    auto it = state().lastVariant.find(info.get());
    return it != state().lastVariant.end() ? it->second : info;
}

std::vector<int> channelsOf(const nk::TablePtr& record) {
    std::vector<int> out;
    for (const Playing& p : state().playing) {
        if (p.record == record && mixer().isPlaying(p.channel)) out.push_back(p.channel);
    }
    return out;
}

}  // namespace

bool musicEnabled() { return state().music; }
bool effectsEnabled() { return state().effects; }

PlayResult playSound(const nk::Value& soundInfo, double volume, double, std::function<void()> onComplete) {
    if (!soundInfo.isTable()) {
        warn("playSound");
        return {};
    }
    collectFinished();
    const nk::TablePtr& info = soundInfo.asTable();
    State& s = state();
    if (!(info->get("isBackground").truthy() ? s.music : s.effects)) return {};
    double now = nk::rt().now();
    double interval = info->get("minimumInterval").asNumber(0);
    auto last = s.lastPlayedAt.find(info.get());
    if (interval > 0 && last != s.lastPlayedAt.end() && now - last->second < interval) return {};
    nk::TablePtr record = info;
    nk::Value variants = info->get("variants");
    if (variants.isTable() && variants.asTable()->length() > 0) {
        const nk::TablePtr& list = variants.asTable();
        nk::Value chosen = list->get(static_cast<double>(nk::rt().random(1, static_cast<long long>(list->length()))));
        if (chosen.isTable()) record = chosen.asTable();
        s.lastVariant[info.get()] = record;
    }
    std::string file = record->get("file").asString("");
    int loops = record->get("loops").asInt(0);
    int channel = mixer().play(nk::rt().pathForFile(file, nk::Directory::Resource), loops, volume);
    if (channel == 0) {
        nk::rt().console().print("WARNING : NKAudio : playSound - no channel for " + file);
        return {};
    }
    s.lastPlayedAt[info.get()] = now;
    s.playing.push_back({channel, record, std::move(onComplete)});
    return {channel, nk::Value(channel)};
}

std::pair<int, bool> stopSound(const nk::Value& soundInfo, bool shouldDispose) {
    if (!soundInfo.isTable()) {
        warn("stopSound");
        return {0, false};
    }
    nk::TablePtr record = playedRecord(soundInfo.asTable());
    auto channels = channelsOf(record);
    double fade = record->get("fadeout").asNumber(0);
    for (int c : channels) mixer().stop(c, fade);
    if (shouldDispose) {
        mixer().unload(nk::rt().pathForFile(record->get("file").asString(""), nk::Directory::Resource));
    }
    collectFinished();
    return {static_cast<int>(channels.size()), true};
}

void pauseSound(const nk::Value& soundInfo) {
    if (!soundInfo.isTable()) return warn("pauseSound");
    for (int c : channelsOf(playedRecord(soundInfo.asTable()))) mixer().pause(c);
}

void resumeSound(const nk::Value& soundInfo) {
    if (!soundInfo.isTable()) return warn("resumeSound");
    for (int c : channelsOf(playedRecord(soundInfo.asTable()))) mixer().resume(c);
}

nk::Value load() {
    State& s = state();
    s.music = NKSettings::read("kNKBgmEnabled", true).truthy();
    s.effects = NKSettings::read("kNKSfxEnabled", true).truthy();
    // An ad's video pauses what plays and resumes it when it ends.
    auto& center = NKNotification::defaultCenter();
    center.registerListener(kNKAdsWillStartVideo, [](const nk::Values&) {
        auto& st = state();
        for (const auto& p : st.playing) {
            if (!mixer().isPlaying(p.channel) || mixer().isPaused(p.channel)) continue;
            mixer().pause(p.channel);
            st.pausedForVideo.push_back(p.channel);
        }
        return nk::Values{};
    });
    center.registerListener(kNKAdsDidStopVideo, [](const nk::Values&) {
        for (int c : std::exchange(state().pausedForVideo, {})) mixer().resume(c);
        return nk::Values{};
    });
    mixer().setMasterVolume(1);
    return nk::Table::make();
}

}  // namespace NKAudio
