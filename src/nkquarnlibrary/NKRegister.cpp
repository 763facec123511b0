#include "nkquarnlibrary/NKRegister.hpp"

#include "nkquarnlibrary/NKFBInstall.hpp"

namespace NKRegister {

void registerInstall() { NKFBInstall::publish(); }

nk::Value moduleValue() {
    return nk::Table::record({{"register", nk::makeFunction([](const nk::Values&) {
                                   registerInstall();
                                   return nk::Values{};
                               }, "NKRegister.register")}});
}

}  // namespace NKRegister
