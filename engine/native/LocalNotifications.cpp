/*
 * Keeps a list of pending notifications sorted by fire time, together with a badge number and an
 * id counter, and mirrors all three in a JSON file. Construction reads the file before it adds the
 * frame hook, so the hook starts from a sorted list that no longer holds what fell due earlier.
 * Each change goes through save(), which hands the runtime a callback that writes only when the
 * content differs from what the file is known to hold.
 */
#include "engine/native/LocalNotifications.hpp"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Numbers.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/Alert.hpp"

namespace nk {

namespace {
constexpr const char* kAppName = "Plumes of Dorvane";

// Reads fields of the saved file; a field of the wrong kind gives the default
// and is noted, so the reader warns once for the whole file.
struct CheckedFields {
    // Holds one entry per bad field, so a key that is wrong in two records is listed twice.
    std::vector<std::string> wrong;

    // A JSON null counts as absent, so it gives the default without a warning. The pointer leads
    // into the record and is good only while that record lives.
    const nlohmann::json* present(const nlohmann::json& record, const char* key) {
        auto it = record.find(key);
        return it == record.end() || it->is_null() ? nullptr : &*it;
    }
    std::string text(const nlohmann::json& record, const char* key) {
        const auto* f = present(record, key);
        if (f && f->is_string()) return f->get<std::string>();
        if (f) wrong.push_back(key);
        return {};
    }
    double number(const nlohmann::json& record, const char* key) {
        const auto* f = present(record, key);
        if (f && f->is_number()) return f->get<double>();
        if (f) wrong.push_back(key);
        return 0;
    }
    template <class Int>
    Int integer(const nlohmann::json& record, const char* key, Int fallback) {
        const auto* f = present(record, key);
        if (!f) return fallback;
        // Numbers pass through a double, and one that toInteger turns down is noted as wrong just
        // like a text would be.
        if (auto n = f->is_number() ? toInteger<Int>(f->get<double>()) : std::nullopt) return *n;
        wrong.push_back(key);
        return fallback;
    }
};
}

LocalNotifications::LocalNotifications(Runtime& runtime) : runtime_(runtime) {
    read();
    hook_ = runtime_.addFrameHook(FramePhase::Timers, [this](const FrameInfo&) { deliverDue(); });
}

LocalNotifications::~LocalNotifications() {
    // The save comes first, while the members that its callback encodes are still alive. The hook
    // captures this, so it must be gone before the object is.
    runtime_.saveNow(this);
    runtime_.removeFrameHook(hook_);
}

std::string LocalNotifications::schedule(double secondsFromNow, const std::string& alert, int badge,
                                         const std::string& sound) {
    // The id is the counter's value as text. With zero or negative seconds the notification is
    // already due and goes out at the next deliverDue().
    LocalNotification n{std::to_string(nextId_++), runtime_.wallTime() + secondsFromNow, alert, badge, sound};
    // upper_bound puts a new entry behind those with the same time: 20 added to 10, 20, 30 lands
    // between the old 20 and 30. deliverDue() relies on this order.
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
    // The front entry is the soonest, so one comparison settles most frames without touching the
    // rest.
    if (pending_.empty() || pending_.front().fireTime > runtime_.wallTime()) return;
    std::vector<LocalNotification> due;
    // The due entries leave the list before the first alert is shown, so the loop below walks a
    // copy that no change to pending_ can disturb.
    while (!pending_.empty() && pending_.front().fireTime <= runtime_.wallTime()) {
        due.push_back(pending_.front());
        pending_.erase(pending_.begin());
    }
    for (const auto& n : due) {
        // When several are due together the latest one's badge stays: badges 2 and then 5 leave 5.
        // A badge of 0 replaces the old number too.
        badge_ = n.badge;
        runtime_.console().print("Local notification " + n.id + ": " + n.alert);
        runtime_.service<NativeAlerts>().showAlert(kAppName, n.alert, {"OK"});
    }
    save();
}

void LocalNotifications::read() {
    auto path = runtime_.pathForFile(kFileName, Directory::Documents);
    // A file that cannot be read stops the run: no empty schedule is written over it.
    auto file = files::readOrRefuse(path);
    // An empty file holds nothing saved, like a missing one.
    if (!file.ok() || file.text.empty()) return;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object()
    // test below.
    auto doc = nlohmann::json::parse(file.text, nullptr, false);
    // The object test must come first, because indexing an array or a text by key throws. On an
    // object a missing key yields null, so a file without the list counts as unreadable too.
    if (!doc.is_object() || !doc["notifications"].is_array()) {
        // An unreadable file is kept aside, never overwritten.
        const bool kept = !files::keepAside(path, "-damaged").empty();
        runtime_.console().print("WARNING : LocalNotifications - unreadable " + std::string(kFileName) +
                                 (kept ? " kept aside" : " could not be kept aside"));
        return;
    }
    CheckedFields fields;
    badge_ = fields.integer<int>(doc, "badge", 0);
    nextId_ = fields.integer<unsigned long long>(doc, "nextId", 1);
    for (const auto& j : doc["notifications"]) {
        if (!j.is_object()) {
            fields.wrong.push_back("notification");
            continue;
        }
        pending_.push_back({fields.text(j, "id"), fields.number(j, "fireTime"), fields.text(j, "alert"),
                            fields.integer<int>(j, "badge", 0), fields.text(j, "sound")});
    }
    if (!fields.wrong.empty()) {
        std::string list;
        for (const auto& f : fields.wrong) list += (list.empty() ? "'" : ", '") + f + "'";
        runtime_.console().print("WARNING : LocalNotifications - " + std::string(kFileName) +
                                 ": the defaults stand for the fields of the wrong kind " + list);
    }
    // Remembered as read, before the overdue entries are dropped. The save() below then finds a
    // difference and writes the shortened list.
    written_ = file.text;
    writtenNextId_ = nextId_;
    // The file's order is not relied on. Entries with equal times keep the order they had in the
    // file.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const LocalNotification& a, const LocalNotification& b) { return a.fireTime < b.fireTime; });
    // What fell due while the program was not running was the system's to show.
    std::size_t delivered = 0;
    // The sorted list has everything overdue at its front, so the loop stops at the first future
    // entry and the erase below removes one block.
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

void LocalNotifications::save() {
    // The callback encodes the state at the time it runs, so changes made between the request and
    // the write are included.
    runtime_.save(this, [this] { return writeIfChanged(); });
}

// The counter is a parameter so that writeIfChanged() can encode the present state with the old
// counter and compare it with the file's text.
std::string LocalNotifications::encoded(unsigned long long nextId) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : pending_) {
        list.push_back({{"id", n.id}, {"fireTime", n.fireTime}, {"alert", n.alert}, {"badge", n.badge}, {"sound", n.sound}});
    }
    nlohmann::json doc = {{"badge", badge_}, {"nextId", nextId}, {"notifications", list}};
    return doc.dump(2);
}

bool LocalNotifications::writeIfChanged() {
    auto path = runtime_.pathForFile(kFileName, Directory::Documents);
    // A file that has gone meanwhile is written again, changed or not. The counter alone
    // (start-up's permission probe, scheduled and cancelled at once) is no reason to
    // write: every pending id stays below the counter the file holds.
    if (encoded(writtenNextId_) == written_ && std::filesystem::exists(path)) return true;
    std::string text = encoded(nextId_);
    auto result = files::writeAtomically(path, text);
    if (!result.ok()) {
        // Said once; the schedule stays in memory and the next save tries again.
        if (!writeFailing_) {
            runtime_.console().print("WARNING : LocalNotifications - could not write " + path.string() + ": " +
                                     result.error.reason + "; the schedule is kept and written at the next save");
        }
        writeFailing_ = true;
        return false;
    }
    // The remembered text and counter change only after a successful write, so a failed one still
    // counts as different next time. Success also lets a later failure be reported again.
    writeFailing_ = false;
    written_ = std::move(text);
    writtenNextId_ = nextId_;
    return true;
}

}  // namespace nk
