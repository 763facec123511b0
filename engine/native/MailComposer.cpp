#include "engine/native/MailComposer.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"

namespace nk {

bool NativeMailComposer::showMail(const Value& options) {
    if (!available_) return false;
    shown_.push_back(options);
    std::string subject = options["subject"].asString("");
    std::string to = options["to"].asString("");
    runtime_.service<NativeAlerts>().showAlert(kTitle, "To: " + to + "\nSubject: " + subject, {kCloseButton});
    return true;
}

}  // namespace nk
