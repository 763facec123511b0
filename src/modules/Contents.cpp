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
    // Loading a module loads the modules it builds on first, so the load order shows it.
    loader.registerModule("nkquarnlibrary.NKContentStack", [&loader](const std::string&) {
        loader.loadDependency("nkquarnlibrary.NKGameObject");
        loader.loadDependency("nkquarnlibrary.NKTouchLocker");
        loader.loadDependency("nkquarnlibrary.NKDefaultContent");
        return NKContentStack::moduleValue();
    });
    loader.registerModule("nkquarnlibrary.NKDefaultContent", [&loader](const std::string&) {
        loader.loadDependency("nkquarnlibrary.NKGameObject");
        loader.loadDependency("nkquarnlibrary.NKTouchLocker");
        return NKDefaultContent::moduleValue();
    });
    loader.registerModule("nkquarnlibrary.NKTouchLocker",
                          [](const std::string&) { return NKTouchLocker::moduleValue(); });
}
