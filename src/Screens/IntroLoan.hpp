#pragma once
// The first play's loan: the intro level is flown with unlimited coins and
// gems and a strong helicopter, none of which is the player's. Before anything
// is lent, what the player holds (both currencies and every upgrade level) is
// written to the settings under kSettingsKey; every end of the intro gives it
// back: the debriefing, QUIT, and the next start after the app went away
// during the intro (killed, crashed, suspended and never resumed). So the
// files never hold the loan as the player's own for longer than the intro.
#include <string>
#include <utility>
#include <vector>

namespace IntroLoan {

inline constexpr const char* kSettingsKey = "introLoan";

// Keeps what the player holds, then lends both currencies unlimited and the
// items at level 1 plus the given number of upgrades.
void lend(const std::vector<std::pair<std::string, int>>& upgrades);
// Gives back what the player held before the loan; the kept record is dropped
// once the credits and upgrades are in their files (until then a later start
// gives them back again). Without a record the loan is taken back to nothing:
// no coins, no gems, every item at level 1.
void end();
// Whether a loan is kept that has not been given back.
bool outstanding();
// Start-up: ends the loan of an intro that an earlier run left unfinished.
void settleOutstanding();

}  // namespace IntroLoan
