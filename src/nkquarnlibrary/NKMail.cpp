/*
 * Opens the platform's mail composer for a mail record and prepares what goes into one. newMail
 * asks canMail first, so a refusal there never reaches the composer. insertAttachment changes the
 * record before it is sent, and systemInfoBody builds an HTML text that a caller can use as the
 * body.
 */
#include "nkquarnlibrary/NKMail.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/native/MailComposer.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKMail {

using nk::Table;
using nk::Value;

bool canMail() {
    // Debug builds answer before the composer is asked, so newMail then calls showMail even where
    // the platform reports no mail.
    if (nk::get(nk::rt().global("configNK"), "debug").truthy()) return true;
    return nk::rt().service<nk::NativeMailComposer>().canShowMail();
}

bool newMail(const Value& mail) {
    if (!canMail()) return false;
    return nk::rt().service<nk::NativeMailComposer>().showMail(mail);
}

void insertAttachment(const nk::TablePtr& mail, const Value& attachment) {
    if (!mail) return;
    // The field goes through three forms: A alone, then the list {A, B}, then {A, B, C}. A table
    // of length 0, such as a record with only named fields, counts as a single attachment and not
    // as a list.
    Value held = mail->get("attachment");
    if (held.isNil()) {
        mail->set("attachment", attachment);
    } else if (held.isTable() && held.asTable()->length() > 0) {
        held.asTable()->append(attachment);
    } else {
        mail->set("attachment", Table::list({held, attachment}));
    }
}

std::string systemInfoBody(const std::string& opening) {
    const auto& device = nk::rt().service<nk::DeviceProfile>();
    Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    // Missing settings fields are read as empty strings, so they too end up as "-".
    auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    const std::pair<const char*, std::string> lines[] = {
        {"App name", orDash(nk::get(settings, "appName").asString(""))},
        {"App Version", orDash(nk::get(settings, "version").asString(""))},
        {"Device Model", orDash(device.model)},
        {"Device Architecture", orDash(device.architecture)},
        {"Platform Name", orDash(device.platformName)},
        {"Platform Version", orDash(device.platformVersion)},
        // Android's own fields: this platform reports neither.
        {"App Version Code", "-"},
        {"Display Density Name", "-"}};
    std::string body = "<html><body><p>" + opening + "</p><br><br><br><br><br><h3>System Info</h3><br><br>";
    for (const auto& [label, text] : lines) body += std::string(label) + ": " + text + "<br>";
    return body + "<br></body></html>";
}

Value moduleValue() {
    return Table::record(
        {{"new", nk::makeFunction1([](const nk::Values& a) { return Value(newMail(nk::arg(a, 0))); }, "NKMail.new")},
         {"canMail", nk::makeFunction1([](const nk::Values&) { return Value(canMail()); }, "NKMail.canMail")},
         {"insertAttachment", nk::makeFunction([](const nk::Values& a) {
              // A first argument that is not a table is ignored without an error.
              if (nk::arg(a, 0).isTable()) insertAttachment(nk::arg(a, 0).asTable(), nk::arg(a, 1));
              return nk::Values{};
          }, "NKMail.insertAttachment")}});
}

}  // namespace NKMail
