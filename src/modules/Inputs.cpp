// Modules of the input controls: gesture recognizer, swipe detector, touch
// control, accelerometer control, d-pad and latchable.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAccelerometerControl.hpp"
#include "nkquarnlibrary/NKDPad.hpp"
#include "nkquarnlibrary/NKGestureRecognizer.hpp"
#include "nkquarnlibrary/NKLatchable.hpp"
#include "nkquarnlibrary/NKSwipe.hpp"
#include "nkquarnlibrary/NKTouchControl.hpp"

// The loaders ignore the path they are given, so these modules behave the same whatever name they
// were requested by.
void registerInputsModules(nk::ModuleLoader& loader) {
    // Here load itself returns the module's value, so one call does both jobs; NKDPad follows the
    // same pattern. The other controls supply their value through moduleValue and have no separate
    // load step in their loaders.
    loader.registerModule(NKGestureRecognizer::kModulePath,
                          [](const std::string&) { return NKGestureRecognizer::load(); });
    loader.registerModule(NKSwipe::kModulePath, [](const std::string&) { return NKSwipe::moduleValue(); });
    loader.registerModule(NKTouchControl::kModulePath, [](const std::string&) { return NKTouchControl::moduleValue(); });
    loader.registerModule(NKDPad::kModulePath, [](const std::string&) { return NKDPad::load(); });
    loader.registerModule(NKLatchable::kModulePath, [](const std::string&) { return NKLatchable::moduleValue(); });
    loader.registerModule(NKAccelerometerControl::kModulePath,
                          [](const std::string&) { return NKAccelerometerControl::moduleValue(); });
}
