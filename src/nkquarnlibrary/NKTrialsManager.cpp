#include "nkquarnlibrary/NKTrialsManager.hpp"

namespace NKTrialsManager {

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   // A fresh instance holding its configuration.
                                   return nk::Value(nk::Table::record({{"config", nk::arg(a, 0)}}));
                               }, "NKTrialsManager.new")}});
}

}  // namespace NKTrialsManager
