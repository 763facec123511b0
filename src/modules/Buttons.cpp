// Modules of the push button, state button, widget core.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

// Maps three widget paths to functions that build the module values. The lambdas ignore the path
// they receive and capture nothing, so they do not depend on the loader staying alive.
void registerButtonsModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.widgetLibrary.widget", [](const std::string&) { return widget::moduleValue(); });
    loader.registerModule("nkquarnlibrary.widgetLibrary.widget_button",
                          [](const std::string&) { return widget_button::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKStateButton", [](const std::string&) { return NKStateButton::moduleValue(); });
}
