/*
 * Scenes are built by registered factories, or taken from views prepared ahead, and swapped in at
 * the back of the stage.
 */
#include "engine/scenes/SceneManager.hpp"

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"

namespace nk {

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

const SceneManager::Factory& SceneManager::factory(const std::string& name, const char* function) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) stop("SceneManager", function, "no scene named \"" + name + "\"");
    return it->second;
}

void SceneManager::gotoScene(const std::string& name, const Value& params) {
    // Looked up before anything changes, so an unknown name leaves the current scene in place.
    const Factory& make = factory(name, "gotoScene");
    GroupPtr view;
    if (auto it = loaded_.find(name); it != loaded_.end()) {
        view = it->second;
        // A prepared view is used once; the next visit builds a new one unless it is loaded again.
        // Its parameters were fixed at loading, so those given here are ignored.
        loaded_.erase(it);
    }
    if (!view) view = make(params);
    if (currentView_ && currentView_ != view) currentView_->removeSelf();
    current_ = name;
    currentView_ = view;
    history_.push_back(name);
    if (!view) return;
    view->setVisible(true);
    auto& root = rt().service<Stage>().root();
    root.insert(view);
    view->toBack();  // scenes lie below whatever the app shows over them
}

void SceneManager::loadScene(const std::string& name, bool doNotLoadView, const Value& params) {
    const Factory& make = factory(name, "loadScene");
    if (doNotLoadView) {
        // Keeps a view that was already built under this name.
        loaded_.try_emplace(name, nullptr);
        return;
    }
    loaded_[name] = make(params);
}

}  // namespace nk
