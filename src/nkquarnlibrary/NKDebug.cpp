#include "nkquarnlibrary/NKDebug.hpp"

namespace NKDebug {

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace NKDebug
