#pragma once
// Data versioning: the version of the saved data lives in the settings store
// under "NKVersionNumber". The first run runs the configured initial setup and
// stores the configured version; later runs bring the data forward one
// version at a time through the fixtures of NKVersionConfig, storing each
// step as soon as it succeeds.
#include "engine/core/Value.hpp"

namespace NKVersion {

inline constexpr const char* kNKVersionNumber = "NKVersionNumber";
// What a stored version that is not a whole number >= 0 counts as.
inline constexpr double kFirstVersion = 1;

// Brings the stored version to the configured one. Stops when the
// configuration module is missing.
void init();
// Runs the fixtures from the stored version up to `targetVersion`.
void forwardToVersion(double targetVersion);
// Runs one fixture (a routine, or a record {module, load}) and returns its result.
nk::Value loadFixture(const nk::Value& fixture);

// The stored version (absent before the first run has finished init).
nk::Value getVersion();
bool isVersioned();
// Stores `version` and saves the settings file; stops when it is not a number.
void setVersion(const nk::Value& version);

// {init, forwardToVersion, loadFixture}; loading it also sets the global kNKVersionNumber.
nk::Value moduleValue();

}  // namespace NKVersion
