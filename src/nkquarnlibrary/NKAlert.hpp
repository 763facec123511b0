#pragma once
// Limited alerts (module "nkquarnlibrary.NKAlert"): native alerts, known by
// their titles, shown at most `timesPerSession` times a run, `timesToDisplay`
// times in all and, for time-controlled ones, once per interval of minutes;
// the player can turn one off for good. Counts and dates live in the table
// "alerts" of the connection in the global `db` (opened by whoever sets it);
// the texts, buttons and limits are registered again, in memory, every run.
// Statements bind their values; a failing one is reported as
// "WARNING : NKAlert : <operation> - <database message>".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/native/Alert.hpp"

namespace NKAlert {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAlert";

using Callback = nk::Alert::Completion;

// Absent limits: `timesToDisplay` -1, `timesPerSession` 1; 0 or less: no limit.
void addAlert(const std::string& title, const std::string& message,
              std::vector<std::string> buttons, Callback callback = {},
              std::optional<double> timesToDisplay = {},
              std::optional<double> timesPerSession = {});
// At most once per `minutes` (a new title waits one interval first); once a run.
// Stops when `minutes` is no finite number.
void addTimeControledAlert(const std::string& title, const std::string& message,
                           std::vector<std::string> buttons, Callback callback,
                           std::optional<double> timesToDisplay, double minutes);
// Shows the alert when every limit allows and counts the showing; true when shown.
bool displayAlert(const std::string& title);
// Seconds since the epoch; nothing for a title never stored.
std::optional<std::int64_t> getLastTimeDisplayed(const std::string& title);
void dontShowAgain(const std::string& title);
void resetAlert(const std::string& title);

// Loads NKDB and creates the table; stops when `db` holds no open connection.
nk::Value moduleValue();

}  // namespace NKAlert
