#pragma once
// The platform's mail composer, as a substitute: `canShowMail` answers whether
// a mail account is set up (yes unless told otherwise); `showMail` keeps the
// mail's options (to, subject, body, isBodyHtml, attachment) and, where mail
// can be shown, shows the composer as a native alert with the subject and one
// button "Close" (a dismissal sends nothing). A services scenario's section
// "mailComposer" sets `canShowMail`; both calls are traced as "mailComposer".
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class NativeMailComposer {
public:
    explicit NativeMailComposer(Runtime& runtime);
    static constexpr const char* kTitle = "New Mail";
    static constexpr const char* kCloseButton = "Close";

    bool canShowMail() const;
    void setAvailable(bool available) { available_ = available; }
    // Shows the composer for the mail; false (nothing shown) when no mail can be shown.
    bool showMail(const Value& options);
    // The mails the composer was shown with, oldest first.
    const std::vector<Value>& shown() const { return shown_; }

private:
    Runtime& runtime_;
    bool available_ = true;
    std::vector<Value> shown_;
};

}  // namespace nk
