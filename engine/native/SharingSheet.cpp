/*
 * Records each shown post and ends the sheet either by the scenario's fixed answer or by a native
 * alert's button. Both ways meet in end, which traces the action before calling the completion.
 */
#include "engine/native/SharingSheet.hpp"

#include <cctype>

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

SharingSheet::SharingSheet(Runtime& runtime) : runtime_(runtime) {
    std::string answer = runtime.service<ServiceScenario>().section(kName)["answer"].asString("");
    // Without one of these two answers the member stays empty, which makes show use the alert.
    if (answer == "sent" || answer == "cancelled") answer_ = answer;
}

void SharingSheet::end(const std::string& action, const Completion& completion) {
    runtime_.service<ServiceTrace>().report(kName, action, {});
    if (completion) completion(action);
}

void SharingSheet::show(const Value& post, Completion completion) {
    runtime_.service<ServiceTrace>().call(kName, "show", {post});
    shown_.push_back(post);
    if (!answer_.empty()) {
        // The task holds `this`, so the sheet must still exist when it runs.
        runtime_.post([this, completion = std::move(completion)] { end(answer_, completion); });
        return;
    }
    std::string service = post["service"].asString("share");
    // "mail" becomes "Mail"; an empty service gives "Share".
    std::string title = service.empty() ? "Share" : std::string(1, static_cast<char>(std::toupper(service[0]))) + service.substr(1);
    runtime_.service<NativeAlerts>().showAlert(
        title, post["message"].asString(""), {"Cancel", kSendButton},
        [this, completion = std::move(completion)](const AlertEvent& e) {
            // Buttons count from 1, so 2 is Send. Every other ending counts as cancelled.
            end(e.action == AlertEvent::Action::Clicked && e.index == 2 ? "sent" : "cancelled", completion);
        });
}

}  // namespace nk
