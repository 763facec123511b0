#pragma once
// The executable runner (`runGame`, `GameRun`, `freshDir`) under the name the
// controls' tests include; one implementation, in GameProcess.hpp.
#include "support/GameProcess.hpp"
