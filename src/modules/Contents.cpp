// Modules of the content stack, default content, back keys, touch locker.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKDefaultContent.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

void registerContentsModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKBackKeyListeners",
                          [](const std::string&) { return NKBackKeyListeners::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKContentStack",
                          [](const std::string&) { return NKContentStack::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKDefaultContent",
                          [](const std::string&) { return NKDefaultContent::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKTouchLocker",
                          [](const std::string&) { return NKTouchLocker::moduleValue(); });
}
