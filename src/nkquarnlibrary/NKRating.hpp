#pragma once
// NKRating (module and global): the record of the player's answer to the
// rating prompts, the settings entry "kNKRatingStatus":
//   "kApplicationRated"  the player accepted a rating
//   "kRatingCanceled"    the player refused the rating, the mail or the feedback
//   "kRatingVersion"     the build's version code at the last answer or reset
//   "kEventDays"         the local date from which its own prompt is due (only with `daysToPrompt`)
//   "kEventUses"         app starts and resumes since the last reset
//   each `customEvents` key of NKRatingConfig: the value last logged for it
// Loading stops with "ERROR : NKRating - NKRatingConfig not found!" without its
// configuration; a status that is not a record reads as empty (one warning).
// `init` resets the record when a build with a higher version code starts (a
// status without "kRatingVersion" is never reset), makes and starts a content
// stack of its own above the screens', counts uses, and records the answers
// announced on the interaction rules' center ("acceptedRating" accepts;
// "refusedRating", "acceptedMail", "refusedMail", "refusedFeedback" refuse),
// writing and saving at once.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKRating {

inline constexpr const char* kStatusKey = "kNKRatingStatus";

void load();
void init();
bool initialized();
// The module's own content stack (on the stage).
const NKContentStack::ContentStackPtr& contentStack();
// The status record, the settings store's own table.
nk::TablePtr status();

void accept();
void cancelRate();
// Asks for the store's rating pop-up; accepts when it was shown.
void rate();
bool didRate();
void reset();
void resetEvent(const std::string& eventName);
void resetDaysEvent();
// With a value stores it under the event's name, else counts the event; then checks.
std::optional<std::string> logEvent(const std::string& eventName, const nk::Value& value = {});
// The first due condition's name, after pushing the feedback prompt on the module's stack.
std::optional<std::string> checkConditionsAndDisplay();

nk::Value moduleValue();

}  // namespace NKRating
