// Modules of skeleton animation: the display adapter, the skeleton object,
// the library's hand-back module and the skeleton buttons.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSkeleton.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBaseSkeleton.hpp"
#include "nkquarnlibrary/NKWidget/ButtonSkeleton.hpp"
#include "nkskeleton/NKSkeleton.hpp"
#include "nkskeleton/displayadapter.hpp"

// The rows follow one form: a lambda that ignores its argument and returns the class's
// moduleValue. The paths are constants of the classes, not literals.
void registerSkeletonModules(nk::ModuleLoader& loader) {
    loader.registerModule(displayadapter::kModulePath, [](const std::string&) { return displayadapter::moduleValue(); });
    loader.registerModule(NKSkeleton::kModulePath, [](const std::string&) { return NKSkeleton::moduleValue(); });
    // The path is a second constant of NKSkeleton, but the value comes from NKSkeletonLibrary. The
    // two rows are thus different modules, and swapping their paths would hand callers the wrong
    // value.
    loader.registerModule(NKSkeleton::kLibraryModulePath,
                          [](const std::string&) { return NKSkeletonLibrary::moduleValue(); });
    // The button base and the button are registered separately, so each can be required by its own
    // path.
    loader.registerModule(ButtonBaseSkeleton::kModulePath,
                          [](const std::string&) { return ButtonBaseSkeleton::moduleValue(); });
    loader.registerModule(ButtonSkeleton::kModulePath, [](const std::string&) { return ButtonSkeleton::moduleValue(); });
}
