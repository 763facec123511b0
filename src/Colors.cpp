/*
 * Makes the colour tables and gives access to the loaded palette. build makes new tables at each
 * call; palette goes through the registry instead.
 */
#include "Colors.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace Colors {

nk::TablePtr build() {
    // Components are fractions of 1; Black alone is not fully opaque, at alpha 0.9.
    auto c = [](double r, double g, double b, double a) { return nk::Value(nk::Table::list({r, g, b, a})); };
    return nk::Table::record({{"Black", c(0, 0, 0, 0.9)},
                              {"White", c(1, 1, 1, 1)},
                              {"Yellow", c(1, 0.906, 0.278, 1)},
                              {"Orange", c(0.98, 0.733, 0.298, 1)},
                              {"Red", c(0.941, 0.302, 0.302, 1)},
                              {"Cream", c(1, 0.949, 0.792, 1)},
                              {"BlueBox", c(0.341, 0.458, 0.552, 1)},
                              {"BlueGradient1", c(0.243, 0.337, 0.403, 1)},
                              {"BlueGradient2", c(0.184, 0.254, 0.301, 1)}});
}

nk::TablePtr palette() { return NKRequire::require("Colors").asTable(); }

}  // namespace Colors
