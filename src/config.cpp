/*
 * Builds the application settings as one nested record, publishes it as a global and returns it.
 */
#include "config.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace config {

nk::TablePtr load() {
    // Both modules are loaded before anything is built, since the shader setting below reads the
    // platform flags.
    NKRequire::require("NKConfig");
    NKRequire::require("nkquarnlibrary.NKDevices");
    auto content = nk::Table::record({{"width", 320},
                                      {"height", 480},
                                      {"bgWidth", 512},
                                      {"bgHeight", 384},
                                      {"scale", "letterbox"},
                                      {"xAlign", "center"},
                                      {"yAlign", "center"},
                                      {"fps", 60},
                                      {"imageSuffix", nk::Table::record({{"-ipad", 1.5}, {"-ipadhd", 4}})},
                                      {"imageFactor", nk::Table::record({{"-ipad", 2}, {"-ipadhd", 4}})}});
    // On other platforms the key stays absent instead of holding a default.
    if (NKDevices::platform().shouldEnableHighP) content->set("shaderPrecision", "highp");
    auto notification =
        nk::Table::record({{"iphone", nk::Table::record({{"types", nk::Table::list({"badge", "sound", "alert"})}})}});
    auto application = nk::Table::record({{"content", content}, {"notification", notification}});
    // The global and the returned value are the same table, so a change made through one shows in
    // the other.
    nk::rt().setGlobal("application", application);
    return application;
}

}  // namespace config
