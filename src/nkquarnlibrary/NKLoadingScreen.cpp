#include "nkquarnlibrary/NKLoadingScreen.hpp"

namespace NKLoadingScreen {

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace NKLoadingScreen
