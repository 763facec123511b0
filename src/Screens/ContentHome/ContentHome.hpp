#pragma once
// PLACEHOLDER home screen (module "Screens.ContentHome.ContentHome", the path
// of `homeContentScriptFile`), standing in until the real home screen is
// built: a plain panel with a caption that enters under a from-black fade, so
// start-up and the screen change around it can run and be seen. It plays the
// menu music while it runs.
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"

namespace ContentHome {

class PlaceholderHome : public NKContentStack::Content {
public:
    static std::shared_ptr<PlaceholderHome> create();
    std::string typeName() const override { return "contentHomePlaceholder"; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
};

// Loading the module loads the menus' sound group.
nk::Value moduleValue();

}  // namespace ContentHome
