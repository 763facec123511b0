#include "nkquarnlibrary/NKRegister.hpp"

namespace NKRegister {

void registerInstall() {
    // No native social-network plugin on this platform: nothing to report to.
}

nk::Value moduleValue() {
    return nk::Table::record({{"register", nk::makeFunction([](const nk::Values&) {
                                   registerInstall();
                                   return nk::Values{};
                               }, "NKRegister.register")}});
}

}  // namespace NKRegister
