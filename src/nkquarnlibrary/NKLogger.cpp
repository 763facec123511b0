#include "nkquarnlibrary/NKLogger.hpp"

#include "engine/core/Runtime.hpp"

namespace NKLogger {

bool active() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }

void log(const std::string& text) {
    if (active()) nk::rt().console().print(text);
}

nk::Value moduleValue() {
    return nk::Table::record({{"log", nk::makeFunction([](const nk::Values& a) {
                                   log(nk::arg(a, 0).asString(""));
                                   return nk::Values{};
                               }, "NKLogger.log")}});
}

}  // namespace NKLogger
