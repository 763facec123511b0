/*
 * Takes the install plugin through NKOptionalPlugin, with its absence marked as quiet, and hands
 * the result to NKFBInstall; the module offers this as its one function, register.
 */
#include "nkquarnlibrary/NKRegister.hpp"

#include "nkquarnlibrary/NKFBInstall.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"

namespace NKRegister {

void registerInstall() {
    NKFBInstall::publish(NKOptionalPlugin::take(NKFBInstall::kPlugin, NKOptionalPlugin::Absence::Quiet));
}

nk::Value moduleValue() {
    return nk::Table::record({{"register", nk::makeFunction([](const nk::Values&) {
                                   registerInstall();
                                   return nk::Values{};
                               }, "NKRegister.register")}});
}

}  // namespace NKRegister
