#pragma once
// NKCredits (module and global): the player's named counters (coins, gems,
// the ad-free flag, ...) in one record kept in "NKCreditsFile.json" in the
// documents directory. Loading it reads the file, completes the record with
// the defaults of NKCreditsConfig, writes it back, and from then on saves it
// on every suspend and exit. The record in memory is the truth; the file is
// its copy, so a failed write is made good by the next save.
//
// Unlimited amounts are +infinity in memory. JSON cannot hold infinity, so the
// file holds kUnlimitedInFile instead, and any stored value from it upwards
// reads back as unlimited.
#include <string>

#include "engine/core/Value.hpp"

namespace NKCredits {

inline constexpr const char* kFileName = "NKCreditsFile.json";
// 2^53 - 1, the largest whole number a double holds exactly.
inline constexpr double kUnlimitedInFile = 9007199254740991.0;
double unlimited();

// init: loads the file, fills missing keys from NKCreditsConfig, saves,
// and installs the suspend and exit save.
void load();

// The credit's value; 0 when the record has none (or holds no number there).
double getCredits(const std::string& name);
// Stores the quantity; nil removes the credit. Saves unless `notSave`.
void setCredits(const std::string& name, const nk::Value& quantity, bool notSave = false);
// Adds (or subtracts) the quantity and gives the new value; stops when the
// stored value is not a number.
double addCredits(const std::string& name, double quantity = 1, bool notSave = false);
double removeCredits(const std::string& name, double quantity = 1, bool notSave = false);
// Writes the whole record; false when the file could not be written.
bool saveCredits();

// The live record.
const nk::TablePtr& credits();

// {init, getCredits, setCredits, addCredits, removeCredits, saveCredits}
nk::Value moduleValue();

}  // namespace NKCredits
