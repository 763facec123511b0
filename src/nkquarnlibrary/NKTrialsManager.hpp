#pragma once
// NKTrialsManager (module; the bootstrap binds it to the global
// NKTrialsManager): the play-credit refill module. Only its constructor `new`
// is defined at load; the refill itself comes with the economy.
#include "engine/core/Value.hpp"

namespace NKTrialsManager {

nk::Value moduleValue();

}  // namespace NKTrialsManager
