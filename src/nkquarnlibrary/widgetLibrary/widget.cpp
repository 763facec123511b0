/*
 * Holds the theme state that buttons share within a runtime and the helpers that controls call
 * while they are built. A control has its callback options checked, looks up theme frames, creates
 * its base object and then asks for its position, which needs the finished bounds. The module
 * table at the end exposes button creation and the theme settings to scripts, turning loose
 * arguments into typed ones.
 */
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace widget {

BlockGroup::BlockGroup() : content_(nk::Group::create()) { insert(content_); }

Widget::Widget(nk::Value id, std::string widgetType, nk::Directory baseDir)
    : id_(std::move(id)), widgetType_(std::move(widgetType)), baseDir_(baseDir) {
    onRemoved([this](nk::DisplayObject&) {
        // The hook is moved into a local before the call, so a hook that sets a new one does not
        // destroy the function that is running.
        if (auto hook = std::move(removalHook_)) hook();
    });
}

namespace {

struct CoreState {
    bool newerTheme = false;
    nk::TablePtr buttonTheme = nk::Table::make();
};

CoreState& state() { return nk::rt().service<CoreState>(); }

}  // namespace

bool isNewerTheme() { return state().newerTheme; }
void setNewerTheme(bool on) { state().newerTheme = on; }
nk::TablePtr buttonTheme() { return state().buttonTheme; }
// Null turns into an empty table, so buttonTheme() never returns null.
void setButtonTheme(nk::TablePtr theme) { state().buttonTheme = theme ? std::move(theme) : nk::Table::make(); }

void checkRequirements(const nk::TablePtr& options, const nk::TablePtr&, const std::string& widgetName) {
    if (!options) return;
    for (const char* key : {"onPress", "onRelease", "onDrag", "onEvent"}) {
        nk::Value v = options->get(key);
        // An absent callback is fine; the first one of another type stops with its name and value
        // in the message.
        if (!v.isNil() && !v.isFunction()) {
            nk::stopWith("ERROR: " + widgetName + ": " + key + " expected a function, got " + v.toString());
        }
    }
}

nk::Value getFrameIndex(const nk::TablePtr& theme, const std::string& frameName) {
    if (!theme || frameName.empty()) return {};
    nk::Value name = theme->get(frameName);
    nk::Value data = theme->get("data");
    if (name.isNil() || !data.isString()) return {};
    nk::Value descriptor = NKRequire::require(data.asString());
    nk::Value lookup = descriptor["getFrameIndex"];
    if (!lookup.isFunction()) return {};
    // The sheet is asked for the theme's value, not for frameName. With a theme {up = "btnUp",
    // data = "sheet"}, frameName "up" calls getFrameIndex("btnUp") of module "sheet". A missing
    // step or a result that is not a number gives nil.
    nk::Value index = lookup.call1({name});
    return index.isNumber() ? index : nk::Value();
}

WidgetPtr newBase(const BaseParams& params) {
    nk::Value id = params.id.isNil() ? nk::Value(widget_button::kWidgetName) : params.id;
    return std::make_shared<Widget>(id, params.widgetType, params.baseDir);
}

nk::Point calculatePosition(const nk::DisplayObject& widget, const nk::TablePtr& options) {
    nk::Value x = options ? options->get("x") : nk::Value();
    nk::Value y = options ? options->get("y") : nk::Value();
    // Both must be numbers; x without y is ignored and the left and top rule applies.
    if (x.isNumber() && y.isNumber()) return {x.asNumber(), y.asNumber()};
    double left = options ? options->get("left").asNumber(0) : 0;
    double top = options ? options->get("top").asNumber(0) : 0;
    nk::Bounds b = widget.localBounds();
    // Adds half the size because a widget is placed by its centre: left 10 and width 80 give x =
    // 50. The size is the local one, so the children have to be in place before this is called.
    return {left + b.width() / 2, top + b.height() / 2};
}

bool isWithinBounds(const nk::DisplayObject& object, double contentX, double contentY) {
    return object.contentBounds().contains(contentX, contentY);
}

WidgetPtr newButton(const nk::TablePtr& options) { return widget_button::create(options, buttonTheme()); }

nk::Directory directoryNamed(const nk::Value& v, nk::Directory fallback) {
    // Names must match exactly; an unknown name gives the fallback, just like a value that is not
    // a string.
    if (!v.isString()) return fallback;
    const std::string& s = v.asString();
    if (s == "ResourceDirectory") return nk::Directory::Resource;
    if (s == "DocumentsDirectory") return nk::Directory::Documents;
    if (s == "TemporaryDirectory") return nk::Directory::Temporary;
    if (s == "CachesDirectory") return nk::Directory::Caches;
    return fallback;
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("newButton", nk::makeFunction1([](const nk::Values& a) -> nk::Value {
               // An argument that is not a table reaches newButton() as null options.
               return nk::Value(newButton(arg(a, 0).isTable() ? arg(a, 0).asTable() : nullptr));
           }, "newButton"));
    m->set("isNewerTheme", nk::makeFunction1([](const nk::Values&) { return nk::Value(isNewerTheme()); }));
    m->set("setNewerTheme", nk::makeFunction1([](const nk::Values& a) {
               setNewerTheme(arg(a, 0).truthy());
               return nk::Value();
           }));
    m->set("setButtonTheme", nk::makeFunction1([](const nk::Values& a) {
               setButtonTheme(arg(a, 0).isTable() ? arg(a, 0).asTable() : nullptr);
               return nk::Value();
           }));
    return m;
}

}  // namespace widget
