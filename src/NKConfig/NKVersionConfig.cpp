/*
 * Returns a new constant record with its own fixtures table.
 */
#include "NKConfig/NKVersionConfig.hpp"

namespace NKVersionConfig {

nk::Value make() { return nk::Table::record({{"version", 1}, {"fixtures", nk::Table::make()}}); }

}  // namespace NKVersionConfig
