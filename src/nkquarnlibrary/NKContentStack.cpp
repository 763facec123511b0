/*
 * Keeps contents in a display group and takes them through being built, started, stopped and
 * removed. A push resolves a configuration to a module, calls its `new` with the stack as first
 * argument and inserts the result; the starting variants then start it through its game object. A
 * pop stops the content, removes it and goes on to flagged contents that come to the top. The
 * popping methods share two lists: popping_ keeps a nested pop from handling the same content
 * twice, and willAutoPop_ holds the flags, made afresh when the stack starts and dropped when it
 * stops.
 */
#include "nkquarnlibrary/NKContentStack.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKDefaultContent.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace NKContentStack {

namespace {

constexpr const char* kLoadingContentPath = "NKContents.NKContentLoading.NKContentLoading";

nk::Values rest(const nk::Values& args) {
    // Empty arguments need their own case, since begin() + 1 would lie past the end.
    return args.empty() ? nk::Values{} : nk::Values(args.begin() + 1, args.end());
}

// The module record that a content configuration names.
nk::Value resolveModule(const nk::Value& contentConfig) {
    nk::Value module = contentConfig;
    if (module.isString()) {
        nk::Value found = NKRequire::require(module.asString());
        if (!found.isNil()) module = found;
    }
    // A path that did not resolve is still a string here, so it ends as the default content like
    // any other value that is not a table.
    return module.isTable() ? module : NKDefaultContent::moduleValue();
}

nk::Value constructorOf(const nk::Value& module) {
    nk::Value ctor = module["new"];
    // A module without a callable `new` is replaced by the default content's constructor.
    return ctor.isFunction() ? ctor : NKDefaultContent::moduleValue()["new"];
}

}  // namespace

ContentStackPtr stackOf(const nk::Value& value) { return value.as<ContentStack>(); }

nk::Value contentModule(Constructor constructor) {
    auto make = nk::makeFunction1(
        [constructor = std::move(constructor)](const nk::Values& args) -> nk::Value {
            auto stack = stackOf(nk::arg(args, 0));
            if (!stack) nk::stopWith("ERROR : NKContentStack : new - a content is built with its content stack first");
            return nk::Value(constructor(*stack, rest(args)));
        },
        "new");
    return nk::Table::record({{"new", make}});
}

// ---- contents written in C++ ------------------------------------------------

void Content::installLifecycle(NKGameObject::Notifications notifications) {
    using NKGameObject::GameObject;
    // The content is looked up from the game object at each call, so the callbacks themselves hold
    // no reference to it.
    auto of = [](GameObject& o) { return o.owner().as<Content>(); };
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [of](GameObject& o, const nk::Values& args) {
        if (auto c = of(o)) c->onStart(stackOf(nk::arg(args, 0)), rest(args));
    };
    callbacks.onStop = [of](GameObject& o, const nk::Values& args) {
        if (auto c = of(o)) c->onStop(stackOf(nk::arg(args, 0)), rest(args));
    };
    callbacks.onPause = [of](GameObject& o, const nk::Values& args) {
        // Pause and resume pass their arguments on whole; only start and stop split the stack off
        // the front.
        if (auto c = of(o)) c->onPause(args);
    };
    callbacks.onResume = [of](GameObject& o, const nk::Values& args) {
        if (auto c = of(o)) c->onResume(args);
    };
    gameObject_ = NKGameObject::addFeaturesTo(nk::Value(self()), std::move(callbacks), std::move(notifications));
}

void Content::setBackKeyListener(std::function<void()> onBack) {
    backKey_ = nk::makeFunction([onBack = std::move(onBack)](const nk::Values&) {
        onBack();
        return nk::Values{};
    }, "backKey");
}

// An override that neither calls this nor sets active_ itself leaves deactivate without effect.
void Content::onStart(const ContentStackPtr&, const nk::Values&) {
    active_ = true;
    if (backKey_) NKBackKeyListeners::insertBackKeyListener(backKey_);
}

void Content::onStop(const ContentStackPtr&, const nk::Values&) {
    // Must come before the reset, because deactivate acts only while active_ is true. If the
    // content was deactivated earlier, only the reset is left to do.
    deactivate();
    active_.reset();
}

void Content::deactivate() {
    if (active_ != true) return;
    // Cleared before the withdrawals, so a deactivate called again from withdraw returns at once.
    active_ = false;
    if (backKey_) NKBackKeyListeners::removeBackKeyListener(backKey_);
    withdraw();
}

// ---- the stack --------------------------------------------------------------

ContentStackPtr ContentStack::create(const nk::TablePtr& config) {
    auto s = std::make_shared<ContentStack>();
    s->config_ = config ? config : nk::newTable();
    const nk::TablePtr& c = s->config_;

    // An invisible backing 8 points larger than the screen on every side.
    nk::Bounds screen = NKTouchLocker::screenArea();
    double width = c->get("width").asNumber(screen.width() + 16);
    double height = c->get("height").asNumber(screen.height() + 16);
    s->backing_ = nk::Rect::create(width, height);
    s->backing_->setVisible(false);
    s->backing_->setPosition(0, 0);
    // The anchor puts the left edge 8 points outside the screen whatever the width. For a screen
    // from 0 to 320 the width is 336 and the anchor 8 / 336, so the rectangle runs from -8 to 328.
    s->backing_->setAnchor(c->get("anchorX").asNumber(-(screen.xMin - 8) / width),
                           c->get("anchorY").asNumber(-(screen.yMin - 8) / height));
    s->insert(s->backing_);
    // Contents get a group of their own, so the backing does not count in their positions.
    s->stack_ = nk::Group::create();
    s->insert(s->stack_);

    // The game-object callbacks, wrapped and written back into the given record.
    nk::Value gameObjectConfig = c->get("gameObjectConfig");
    nk::Value callbacks = gameObjectConfig["callbacks"];
    if (callbacks.isNil()) callbacks = nk::Value(nk::newTable());
    if (callbacks.isTable()) {
        nk::Value onStart = callbacks["onStart"], onStop = callbacks["onStop"];
        // Weak, because the functions are stored in a callbacks record that the stack can hold
        // through its own config; a strong pointer would then keep the stack alive for good.
        std::weak_ptr<ContentStack> weak = s;
        callbacks.asTable()->set("onStart", nk::makeFunction([weak, onStart](const nk::Values& args) {
            // The set is made before the given onStart runs, so contents flagged in there are
            // kept.
            if (auto stack = weak.lock()) stack->willAutoPop_.emplace();
            if (onStart.isFunction()) onStart.call(args);
            return nk::Values{};
        }, "onStart"));
        callbacks.asTable()->set("onStop", nk::makeFunction([weak, onStop](const nk::Values& args) {
            // The given onStop still finds the contents in place. The reset comes last because
            // popAllContents leaves a new, empty set behind.
            if (onStop.isFunction()) onStop.call(args);
            if (auto stack = weak.lock()) {
                stack->popAllContents(rest(args));
                stack->willAutoPop_.reset();
            }
            return nk::Values{};
        }, "onStop"));
    }
    s->gameObject_ = NKGameObject::addFeaturesTo(nk::Value(s), callbacks, gameObjectConfig["notifications"]);
    return s;
}

nk::Values ContentStack::withStack(const nk::Values& args) {
    nk::Values all;
    all.reserve(args.size() + 1);
    all.emplace_back(self());
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// With three contents, 0 becomes 4 (the free place), -1 becomes 3 and -2 becomes 2. The result can
// fall below 1, as -5 becomes -1, so callers have to clamp or check it.
long long ContentStack::convert(Position index) const {
    long long p = index.value_or(0);
    return p >= 1 ? p : p + static_cast<long long>(numContents()) + 1;
}

std::optional<long long> ContentStack::getIndexOfContent(const nk::DisplayObject* content) const {
    if (!content) return std::nullopt;
    for (std::size_t i = numContents(); i >= 1; --i) {
        if (stack_->childAt(i).get() == content) return static_cast<long long>(i);
    }
    return std::nullopt;
}

nk::DisplayObjectPtr ContentStack::pushContentAtIndex(Position index, const nk::Value& contentConfig,
                                                      const nk::Values& args) {
    // Fixed before the constructor runs, so 0 and negative indexes refer to the contents as they
    // stood before the new one was built; the limit for the clamp is counted afterwards.
    long long position = convert(index);
    nk::Value made = constructorOf(resolveModule(contentConfig)).call1(withStack(args));
    auto content = made.as<nk::DisplayObject>();
    if (!content) {
        nk::stopWith("ERROR : NKContentStack : pushContentAtIndex - the content module's new returned " +
                     made.toString() + " instead of a display object");
    }
    // Beyond either end the content goes to that end.
    long long last = static_cast<long long>(numContents()) + 1;
    stack_->insertAt(static_cast<std::size_t>(std::clamp(position, 1LL, last)), content);
    return content;
}

nk::DisplayObjectPtr ContentStack::pushContent(const nk::Value& contentConfig, const nk::Values& args) {
    return pushContentAtIndex(0, contentConfig, args);
}

void ContentStack::startContent(const nk::DisplayObjectPtr& content, const nk::Values& args) {
    // A content that is no game object is simply left on the stack without a start.
    if (auto g = NKGameObject::of(nk::Value(content))) g->gameObject_start(withStack(args));
}

nk::DisplayObjectPtr ContentStack::pushContentAndStart(const nk::Value& contentConfig, const nk::Values& args) {
    auto content = pushContent(contentConfig, args);
    startContent(content, args);
    return content;
}

nk::DisplayObjectPtr ContentStack::pushUnderContent(const nk::DisplayObject* oldContent,
                                                    const nk::Value& contentConfig, const nk::Values& args) {
    auto at = getIndexOfContent(oldContent);
    if (!at) return nullptr;
    // Inserting at the old content's own position moves that one up by one, which leaves the new
    // content directly below it.
    return pushContentAtIndex(*at, contentConfig, args);
}

nk::DisplayObjectPtr ContentStack::pushUnderContentAndStart(const nk::DisplayObject* oldContent,
                                                            const nk::Value& contentConfig,
                                                            const nk::Values& args) {
    auto content = pushUnderContent(oldContent, contentConfig, args);
    if (content) startContent(content, args);
    return content;
}

void ContentStack::pushContentAndStartWithLoading(const nk::Value& contentConfig, const nk::Values& args) {
    if (NKDevices::platform().simulator) {
        pushContentAndStart(contentConfig, args);
        return;
    }
    // The wanted push waits in a callback given to the loading content. The weak pointer makes it
    // do nothing once the stack is gone, and avoids a cycle with a content the stack itself holds.
    std::weak_ptr<ContentStack> weak = std::static_pointer_cast<ContentStack>(self());
    auto params = nk::Table::record({{"callback", nk::makeFunction([weak, contentConfig, args](const nk::Values&) {
                                          if (auto s = weak.lock()) s->pushContentAndStart(contentConfig, args);
                                          return nk::Values{};
                                      }, "callback")}});
    std::string libPath = nk::rt().global("configNK")["libPath"].asString("");
    pushContentAndStart(libPath + kLoadingContentPath, {nk::Value(params)});
}

nk::DisplayObjectPtr ContentStack::peekContent(Position index) const {
    // Here 0 means the top, not the free place above it as in convert. On an empty stack it gives
    // 0 and so null.
    long long p = index.value_or(0) == 0 ? static_cast<long long>(numContents()) : convert(index);
    if (p < 1) return nullptr;
    return stack_->childAt(static_cast<std::size_t>(p));
}

nk::DisplayObjectPtr ContentStack::stopContent(const nk::DisplayObjectPtr& content, const nk::Values& args) {
    if (!content) return content;
    if (auto g = NKGameObject::of(nk::Value(content))) g->gameObject_stop(withStack(args));
    return content;
}

bool ContentStack::beingPopped(const nk::DisplayObject* content) const {
    return std::find(popping_.begin(), popping_.end(), content) != popping_.end();
}

nk::DisplayObjectPtr ContentStack::popContentAtIndex(Position index, const nk::Values& args) {
    if (isEmpty()) {
        nk::rt().console().print("WARNING : NKContentStack : attempting to popContent on an empty contentStack .");
        return nullptr;
    }
    long long position = convert(index);
    auto content = position >= 1 ? stack_->childAt(static_cast<std::size_t>(position)) : nullptr;
    if (!content) {
        nk::stopWith("WARNING : NKContentStack : popContentAtIndex : there is no content at index " +
                     std::to_string(position) + " .");
    }
    // A content whose stop asks to pop it again (the default content's cancelled
    // fade-out) is stopped and removed once, by the pop already under way.
    if (beingPopped(content.get())) return content;
    // Marked before the stop, because the stop is what may ask for the same pop again.
    popping_.push_back(content.get());
    stopContent(content, args);
    // The stop may already have taken the content out of the group, so it is removed only while it
    // is still a child.
    if (content->parent() == stack_.get()) stack_->remove(content);
    std::erase(popping_, content.get());
    forgetAutoPop(content.get());

    auto top = peekContent();
    // Each pop looks only at the new top, and the recursion carries on downwards. With A
    // unflagged, B flagged above it and C on top, popping C pops B too and ends at A.
    if (top && willAutoPop(top.get()) && !beingPopped(top.get())) popContent(args);
    return content;
}

void ContentStack::popAllContents(const nk::Values& args) {
    // Ends at a top whose pop is under way: popContent would return it without removing it, and
    // the loop would never finish.
    for (auto top = peekContent(); top && !beingPopped(top.get()); top = peekContent()) popContent(args);
    willAutoPop_.emplace();
}

void ContentStack::setWillPopContent(const nk::DisplayObjectPtr& content) {
    // The second test keeps a content from being listed twice.
    if (!content || willAutoPop(content.get())) return;
    if (!willAutoPop_) willAutoPop_.emplace();
    willAutoPop_->push_back(content);
}

bool ContentStack::willAutoPop(const nk::DisplayObject* content) const {
    if (!willAutoPop_ || !content) return false;
    return std::any_of(willAutoPop_->begin(), willAutoPop_->end(),
                       [content](const auto& w) { return !w.expired() && w.lock().get() == content; });
}

void ContentStack::forgetAutoPop(const nk::DisplayObject* content) {
    if (!willAutoPop_) return;
    // Entries whose content no longer exists are swept out along the way.
    std::erase_if(*willAutoPop_, [content](const auto& w) { return w.expired() || w.lock().get() == content; });
}

nk::DisplayObjectPtr ContentStack::popOrStopContent(const nk::DisplayObjectPtr& content, const nk::Values& args) {
    if (content && peekContent() == content) return popContent(args);
    // Flagged before the stop, so that whatever the stop sets off already finds the flag. The
    // content stays on the stack until it comes to the top by a pop.
    setWillPopContent(content);
    return stopContent(content, args);
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(ContentStack::create(nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : nullptr));
                               }, "new")}});
}

}  // namespace NKContentStack
