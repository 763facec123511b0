#pragma once
// The content stack: every screen, popup and overlay is a content, a display
// object built by a content module and kept on a stack, bottom to top. The
// stack builds contents from their modules, inserts them on top or directly
// under another content, starts, stops and removes them, and pops a stopped
// content that was flagged for it as soon as nothing is left above it. A
// stack is a display group and a game object; stopping it pops every content.
//
// Positions count from 1 at the bottom. A position of 0 or less (or none)
// counts from the free place above the top: 0 is that place, -1 the top, -2
// the content under the top.
//
// A content module is a record whose `new(contentStack, ...)` returns the
// content. Contents written in C++ derive from `Content` and register
// `contentModule(constructor)` under their module path.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace NKContentStack {

class ContentStack;
using ContentStackPtr = std::shared_ptr<ContentStack>;
using Position = std::optional<long long>;

// The margin of the global touch lock that contents place on their stack while they animate.
inline constexpr double kTouchLockMargin = 8;

// Builds a content: the stack and the push's arguments after the content configuration.
using Constructor = std::function<nk::DisplayObjectPtr(ContentStack& stack, const nk::Values& args)>;
// The module record {new = constructor} of a content written in C++.
nk::Value contentModule(Constructor constructor);

// The usual shape of a content written in C++: a display group that is a game
// object whose callbacks are the hooks below, with the `active` and
// `deactivate` conventions of contents.
class Content : public nk::Group {
public:
    std::string typeName() const override { return "content"; }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }
    const NKGameObject::GameObjectPtr& gameObjectPtr() const { return gameObject_; }

    // True from onStart until deactivated, false once deactivated, none after onStop.
    const std::optional<bool>& active() const { return active_; }
    // Does nothing unless active; otherwise clears it and withdraws what the
    // content listens to: its back-key routine, then `withdraw`.
    void deactivate();
    // The routine that answers the back key while the content is active: put
    // at the front of the back-key list in onStart, taken out by deactivate.
    // It should hold the content weakly.
    void setBackKeyListener(std::function<void()> onBack);

protected:
    // Makes the content a game object; called once, right after it is made.
    void installLifecycle(NKGameObject::Notifications notifications = {});
    // The stack comes first in the arguments of a start and a stop (null when absent).
    virtual void onStart(const ContentStackPtr& stack, const nk::Values& rest);
    virtual void onStop(const ContentStackPtr& stack, const nk::Values& rest);
    virtual void onPause(const nk::Values& args) { (void)args; }
    virtual void onResume(const nk::Values& args) { (void)args; }
    // What deactivate withdraws (back-key and touch listeners).
    virtual void withdraw() {}

    std::optional<bool> active_;

private:
    NKGameObject::GameObjectPtr gameObject_;
    nk::FunctionPtr backKey_;
};

class ContentStack : public nk::Group {
public:
    std::string typeName() const override { return "contentStack"; }

    // The module's `new`: builds the display structure and makes the stack a
    // game object, not started. Every field of `config` is optional: width,
    // height, anchorX, anchorY of the backing rectangle, and gameObjectConfig
    // {callbacks, notifications} as addFeaturesTo takes them (the wrapped
    // callbacks are written back into the given callbacks record).
    static ContentStackPtr create(const nk::TablePtr& config = nullptr);

    const nk::TablePtr& config() const { return config_; }
    nk::Group& stack() const { return *stack_; }
    const std::shared_ptr<nk::Rect>& backing() const { return backing_; }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }
    void gameObject_start(const nk::Values& args = {}) { gameObject_->gameObject_start(args); }
    void gameObject_stop(const nk::Values& args = {}) { gameObject_->gameObject_stop(args); }

    bool isEmpty() const { return stack_->numChildren() == 0; }
    std::size_t numContents() const { return stack_->numChildren(); }
    // Searched from the top down.
    std::optional<long long> getIndexOfContent(const nk::DisplayObject* content) const;

    // Builds the content and inserts it at the position, not started.
    nk::DisplayObjectPtr pushContentAtIndex(Position index, const nk::Value& contentConfig,
                                            const nk::Values& args = {});
    nk::DisplayObjectPtr pushContent(const nk::Value& contentConfig, const nk::Values& args = {});
    // Pushes on top, then starts the content with (contentStack, args...).
    nk::DisplayObjectPtr pushContentAndStart(const nk::Value& contentConfig, const nk::Values& args = {});
    // Directly below `oldContent`; null (nothing built) when it is not on this stack.
    nk::DisplayObjectPtr pushUnderContent(const nk::DisplayObject* oldContent, const nk::Value& contentConfig,
                                          const nk::Values& args = {});
    nk::DisplayObjectPtr pushUnderContentAndStart(const nk::DisplayObject* oldContent,
                                                  const nk::Value& contentConfig, const nk::Values& args = {});
    // Shows the loading content first, except on the simulator.
    void pushContentAndStartWithLoading(const nk::Value& contentConfig, const nk::Values& args = {});

    // None or 0 reads the top; null when no content stands there.
    nk::DisplayObjectPtr peekContent(Position index = std::nullopt) const;
    // Stops the content with (contentStack, args...) if it is a game object.
    nk::DisplayObjectPtr stopContent(const nk::DisplayObjectPtr& content, const nk::Values& args = {});
    // Stops and removes the content, then pops the flagged contents that come to the top.
    nk::DisplayObjectPtr popContentAtIndex(Position index, const nk::Values& args = {});
    nk::DisplayObjectPtr popContent(const nk::Values& args = {}) { return popContentAtIndex(-1, args); }
    void popAllContents(const nk::Values& args = {});
    void setWillPopContent(const nk::DisplayObjectPtr& content);
    // Pops the content if it is the top; otherwise flags and stops it.
    nk::DisplayObjectPtr popOrStopContent(const nk::DisplayObjectPtr& content, const nk::Values& args = {});

    // Whether the auto-pop set exists (only while the stack is started) and holds the content.
    bool hasAutoPopSet() const { return willAutoPop_.has_value(); }
    bool willAutoPop(const nk::DisplayObject* content) const;

    // The stack as the first argument, followed by `args`.
    nk::Values withStack(const nk::Values& args);

private:
    void startContent(const nk::DisplayObjectPtr& content, const nk::Values& args);
    long long convert(Position index) const;
    void forgetAutoPop(const nk::DisplayObject* content);
    bool beingPopped(const nk::DisplayObject* content) const;

    nk::TablePtr config_;
    std::shared_ptr<nk::Rect> backing_;
    nk::GroupPtr stack_;
    NKGameObject::GameObjectPtr gameObject_;
    std::optional<std::vector<std::weak_ptr<nk::DisplayObject>>> willAutoPop_;
    // Contents whose pop is under way: a nested pop of one of them does nothing.
    std::vector<const nk::DisplayObject*> popping_;
};

// The stack given as a value (a content's first constructor or lifecycle argument).
ContentStackPtr stackOf(const nk::Value& value);

// The module's value: a record with `new`.
nk::Value moduleValue();

}  // namespace NKContentStack
