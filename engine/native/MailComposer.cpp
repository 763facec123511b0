/*
 * Answers whether mail can be shown and, if so, presents a mail as a native alert. One flag, set
 * from the scenario at construction, decides both calls, and each call is traced along with its
 * outcome.
 */
#include "engine/native/MailComposer.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

namespace {
constexpr const char* kName = "mailComposer";
}  // namespace

NativeMailComposer::NativeMailComposer(Runtime& runtime) : runtime_(runtime) {
    Value section = runtime.service<ServiceScenario>().section(kName);
    // Only a real boolean changes the flag; an absent or other value leaves the default of true.
    if (section["canShowMail"].isBoolean()) available_ = section["canShowMail"].asBool();
}

bool NativeMailComposer::canShowMail() const {
    auto& trace = runtime_.service<ServiceTrace>();
    trace.call(kName, "canShowMail", {});
    trace.report(kName, "canShowMail", available_);
    return available_;
}

bool NativeMailComposer::showMail(const Value& options) {
    auto& trace = runtime_.service<ServiceTrace>();
    trace.call(kName, "showMail", {options});
    // A refused mail is traced but not added to shown_, which holds only mails that reached the
    // alert.
    if (!available_) {
        trace.report(kName, "notShown", options["subject"]);
        return false;
    }
    shown_.push_back(options);
    trace.report(kName, "shown", options["subject"]);
    std::string subject = options["subject"].asString("");
    std::string to = options["to"].asString("");
    runtime_.service<NativeAlerts>().showAlert(kTitle, "To: " + to + "\nSubject: " + subject, {kCloseButton});
    return true;
}

}  // namespace nk
