#include "engine/native/LocalNotifications.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.hpp"
#include "engine/native/Alert.hpp"

namespace nk {

namespace {
constexpr const char* kAppName = "Plumes of Dorvane";
}

LocalNotifications::LocalNotifications(Runtime& runtime) : runtime_(runtime) {
    read();
    hook_ = runtime_.addFrameHook(FramePhase::Timers, [this](const FrameInfo&) { deliverDue(); });
}

LocalNotifications::~LocalNotifications() { runtime_.removeFrameHook(hook_); }

std::string LocalNotifications::schedule(double secondsFromNow, const std::string& alert, int badge,
                                         const std::string& sound) {
    LocalNotification n{std::to_string(nextId_++), runtime_.wallTime() + secondsFromNow, alert, badge, sound};
    auto at = std::upper_bound(pending_.begin(), pending_.end(), n.fireTime,
                               [](double t, const LocalNotification& p) { return t < p.fireTime; });
    pending_.insert(at, n);
    save();
    return n.id;
}

bool LocalNotifications::cancel(const std::string& id) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const LocalNotification& n) { return n.id == id; });
    if (it == pending_.end()) return false;
    pending_.erase(it);
    save();
    return true;
}

void LocalNotifications::cancelAll() {
    pending_.clear();
    save();
}

void LocalNotifications::setBadge(int number) {
    badge_ = number;
    save();
}

void LocalNotifications::deliverDue() {
    if (pending_.empty() || pending_.front().fireTime > runtime_.wallTime()) return;
    std::vector<LocalNotification> due;
    while (!pending_.empty() && pending_.front().fireTime <= runtime_.wallTime()) {
        due.push_back(pending_.front());
        pending_.erase(pending_.begin());
    }
    for (const auto& n : due) {
        badge_ = n.badge;
        runtime_.console().print("Local notification " + n.id + ": " + n.alert);
        runtime_.service<NativeAlerts>().showAlert(kAppName, n.alert, {"OK"});
    }
    save();
}

void LocalNotifications::read() {
    auto path = runtime_.pathForFile(kFileName, Directory::Documents);
    auto file = files::readWholeFile(path);
    if (!file.ok()) return;
    auto doc = nlohmann::json::parse(file.text, nullptr, false);
    if (!doc.is_object() || !doc["notifications"].is_array()) {
        // An unreadable file is kept aside, never overwritten.
        const bool kept = !files::keepAside(path, "-damaged").empty();
        runtime_.console().print("WARNING : LocalNotifications - unreadable " + std::string(kFileName) +
                                 (kept ? " kept aside" : " could not be kept aside"));
        return;
    }
    badge_ = doc.value("badge", 0);
    nextId_ = doc.value("nextId", 1ull);
    for (const auto& j : doc["notifications"]) {
        if (!j.is_object()) continue;
        pending_.push_back({j.value("id", ""), j.value("fireTime", 0.0), j.value("alert", ""), j.value("badge", 0),
                            j.value("sound", "")});
    }
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    // What fell due while the program was not running was the system's to show.
    std::size_t delivered = 0;
    while (delivered < pending_.size() && pending_[delivered].fireTime <= runtime_.wallTime()) {
        badge_ = pending_[delivered].badge;
        runtime_.console().print("Local notification " + pending_[delivered].id + " was delivered while not running: " +
                                 pending_[delivered].alert);
        ++delivered;
    }
    if (delivered > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(delivered));
        save();
    }
}

void LocalNotifications::save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : pending_) {
        list.push_back({{"id", n.id}, {"fireTime", n.fireTime}, {"alert", n.alert}, {"badge", n.badge}, {"sound", n.sound}});
    }
    nlohmann::json doc = {{"badge", badge_}, {"nextId", nextId_}, {"notifications", list}};
    auto result = files::writeAtomically(runtime_.pathForFile(kFileName, Directory::Documents), doc.dump(2));
    if (!result.ok()) {
        runtime_.console().print("WARNING : LocalNotifications - could not write " + std::string(kFileName) + ": " +
                                 result.error.reason);
    }
}

}  // namespace nk
