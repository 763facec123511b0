// Modules of the meters: the chronometer, the animated label, the bars, the limited alerts and the text field.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAlert.hpp"
#include "nkquarnlibrary/NKAnimatedLabel.hpp"
#include "nkquarnlibrary/NKChronometer.hpp"
#include "nkquarnlibrary/NKLoadingBar.hpp"
#include "nkquarnlibrary/NKPowerBar.hpp"
#include "nkquarnlibrary/NKTextField.hpp"

using moduleloaders::value;

// All six rows have the same shape: the path is the class's own kModulePath constant, and
// moduleValue is called when the module is loaded. A meter that needs work done beforehand would
// take loadThen in place of value, which runs nothing but the one function it holds.
void registerMetersModules(nk::ModuleLoader& loader) {
    loader.registerModule(NKChronometer::kModulePath, value(&NKChronometer::moduleValue));
    loader.registerModule(NKAnimatedLabel::kModulePath, value(&NKAnimatedLabel::moduleValue));
    loader.registerModule(NKPowerBar::kModulePath, value(&NKPowerBar::moduleValue));
    loader.registerModule(NKLoadingBar::kModulePath, value(&NKLoadingBar::moduleValue));
    loader.registerModule(NKAlert::kModulePath, value(&NKAlert::moduleValue));
    loader.registerModule(NKTextField::kModulePath, value(&NKTextField::moduleValue));
}
