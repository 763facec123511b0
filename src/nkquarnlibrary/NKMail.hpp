#pragma once
// NKMail: the platform's mail composer for a mail record {to, subject, body,
// isBodyHtml, attachment}. `canMail()` is true in debug builds and otherwise
// whether the platform can compose; `newMail(record)` opens the composer with
// the record as its options when mail is possible and answers whether it was.
#include <string>

#include "engine/core/Value.hpp"

namespace NKMail {

bool canMail();
bool newMail(const nk::Value& mail);
// Adds an attachment: the first one stands alone, later ones make a list.
void insertAttachment(const nk::TablePtr& mail, const nk::Value& attachment);
// The HTML body of a feedback mail: `opening`, then the system's information
// (app, version, device, platform), "-" where the platform gives no value.
std::string systemInfoBody(const std::string& opening);

nk::Value moduleValue();

}  // namespace NKMail
