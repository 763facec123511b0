#pragma once
// The platform's scene manager (a service): whole screens, called scenes,
// built by name with parameters. One scene is current; going to another
// removes the current one. A scene can be loaded ahead of time, so going to
// it later shows the view already built.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class SceneManager {
public:
    // Builds a scene's view from the parameters it is given.
    using Factory = std::function<GroupPtr(const Value& params)>;

    void registerScene(const std::string& name, Factory factory);
    bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }

    // Removes the current scene and shows `name` (its loaded view when it was
    // loaded ahead). Stops with a message for a name that no scene has.
    void gotoScene(const std::string& name, const Value& params = {});
    // Loads `name` ahead: builds its view off the display, unless `doNotLoadView`.
    void loadScene(const std::string& name, bool doNotLoadView = false, const Value& params = {});

    const std::string& currentSceneName() const { return current_; }
    const GroupPtr& currentView() const { return currentView_; }
    bool isLoaded(const std::string& name) const { return loaded_.count(name) > 0; }
    // Every scene change, in order (names).
    const std::vector<std::string>& history() const { return history_; }

    // Open-ended operations that the library adds to the scene manager.
    Table& record() { return *record_; }

private:
    const Factory& factory(const std::string& name, const char* function) const;

    std::map<std::string, Factory> factories_;
    std::map<std::string, GroupPtr> loaded_;  // a null view: loaded without its view
    std::string current_;
    GroupPtr currentView_;
    std::vector<std::string> history_;
    TablePtr record_ = Table::make();
};

}  // namespace nk
