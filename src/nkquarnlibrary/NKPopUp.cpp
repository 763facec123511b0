/*
 * Keeps one layer record per runtime and moves it between closed and open. openPopUp fills in the
 * group, the underlay and then the pop-up; closePopUp takes them out in the reverse order. Script
 * code runs inside both functions and may call them again, so each field is emptied before its
 * object is removed, and opening checks the layer again after the constructor.
 */
#include "nkquarnlibrary/NKPopUp.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKPopUp {

using nk::Value;

namespace {

// A set group marks the layer as open; popUp is still null while the pop-up's constructor runs.
struct Layer {
    nk::GroupPtr group;
    std::shared_ptr<nk::Rect> underlay;
    nk::DisplayObjectPtr popUp;
};
Layer& layer() { return nk::rt().service<Layer>(); }

std::shared_ptr<nk::Rect> makeUnderlay() {
    const auto& s = NKScreenDimensions::screen();
    auto rect = nk::Rect::create(s.screenWidth, s.screenHeight);
    rect->setPosition(s.centerX, s.centerY);
    rect->setFillColor(nk::Color{1, 1, 1, 1});
    rect->setAlpha(0.5);
    // Taps are events of their own here: both stop at the underlay.
    rect->addEventListener("touch", [](nk::DisplayEvent&) { return true; });
    rect->addEventListener("tap", [](nk::DisplayEvent&) { return true; });
    return rect;
}

}  // namespace

void openPopUp(const Value& name, const Value& params) {
    if (!name.isString()) {
        nk::stop("NKPopUp", "openPopUp", "name must be a module path, got " + NKUtil::injectiveToString(name));
    }
    // The old pop-up's `clean` runs before the new module is loaded.
    if (layer().group) closePopUp();
    Value module = NKRequire::require(name.asString());

    auto& l = layer();
    auto group = nk::place(nullptr, nk::Group::create());
    l.group = group;
    l.underlay = makeUnderlay();
    // Inserted before the constructor runs, so the pop-up added later is drawn above it.
    group->insert(l.underlay);

    Value constructor = module["new"];
    // A missing `new` and a result that is no display object both give null and share the failure
    // branch.
    auto popUp = constructor.isFunction() ? constructor.call1({params}).as<nk::DisplayObject>() : nullptr;
    if (!popUp) {
        nk::rt().console().print("Module " + name.asString() + " must return a table object");
        closePopUp();
        return;
    }
    // The constructor may have closed the layer or opened another.
    if (l.group != group) return;
    // Stored only now, so a close made by the constructor finds no pop-up to clean.
    l.popUp = popUp;
    group->insert(popUp);
}

// On a closed layer the removals are skipped, but the follow-up still runs.
void closePopUp(const std::function<void()>& runFunction) {
    auto& l = layer();
    // Taken out of the layer first, so a `clean` that calls closePopUp again does not run twice.
    if (auto popUp = std::exchange(l.popUp, nullptr)) {
        Value clean = popUp->record().get("clean");
        if (clean.isFunction()) clean.call();
        // `clean` may already have removed the pop-up itself.
        if (!popUp->removed()) popUp->removeSelf();
    }
    if (auto underlay = std::exchange(l.underlay, nullptr)) underlay->removeSelf();
    if (auto group = std::exchange(l.group, nullptr)) group->removeSelf();
    if (runFunction) runFunction();
}

nk::GroupPtr popUpGroup() { return layer().group; }
std::shared_ptr<nk::Rect> underlay() { return layer().underlay; }
nk::DisplayObjectPtr currentPopUp() { return layer().popUp; }

nk::Value moduleValue() {
    NKScreenDimensions::screen();
    auto m = nk::Table::make();
    m->set("openPopUp", Value(nk::makeFunction([](const nk::Values& a) {
               openPopUp(nk::arg(a, 0), nk::arg(a, 1));
               return nk::Values{};
           })));
    m->set("closePopUp", Value(nk::makeFunction([](const nk::Values& a) {
               Value f = nk::arg(a, 0);
               // An argument that is no function becomes an empty follow-up, which closePopUp
               // skips.
               closePopUp(f.isFunction() ? std::function<void()>([f] { f.call(); }) : std::function<void()>());
               return nk::Values{};
           })));
    return Value(m);
}

}  // namespace NKPopUp
