/*
 * Builds the pieces the debug ads are made of and gives them their touch handling. A caller gets a
 * group from frontGroup, inserts plates, labels and a close button into it, and hands it to
 * removeFrontGroup when done. No state is kept here, so the caller must hold the group's pointer
 * until the removal.
 */
#include "nkquarnlibrary/NKAds/NKDummyAdLooks.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/native/FrontLayers.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKAds/NKAdsNotifications.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKWidget/ButtonOld.hpp"

namespace NKDummyAdLooks {

using nk::Table;
using nk::Value;

namespace {
constexpr nk::Color kGrey{0.62f, 0.62f, 0.62f, 1};
constexpr nk::Color kBlack{0, 0, 0, 1};
}  // namespace

void clickThrough() {
    // Posted first, so that listeners are told before the browser opens; it is posted even when no
    // web site is set and nothing opens.
    NKNotification::defaultCenter().notify(Value(NKAdsNotifications::kNKAdsWillLeaveApp));
    Value configNK = nk::rt().global("configNK");
    // With no libConfigPath set, the module required is NKConfig.NKAdsConfig.
    Value ads = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKAdsConfig");
    std::string site = ads["makerWebsite"].asString("");
    if (!site.empty()) (void)nk::rt().service<nk::UrlOpener>().open(site);
}

void takeTouches(nk::DisplayObject& object, std::function<void()> onClick) {
    object.addEventListener("touch", [&object, onClick = std::move(onClick)](nk::DisplayEvent& e) {
        // A finger that slides off before lifting does not click. The event comes in content
        // coordinates, so it is converted to the object's own before the hit test.
        if (e.phase == "ended") {
            nk::Point local = object.contentToLocal(e.x, e.y);
            if (object.hitLocal(local.x, local.y)) onClick();
        }
        return true;
    });
    // Taps are a separate event: without this listener they would not be taken along with the
    // touches.
    object.addEventListener("tap", [](nk::DisplayEvent&) { return true; });
}

nk::DisplayObjectPtr plate(double x, double y, double w, double h) {
    auto r = nk::Rect::create(w, h);
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFillColor(kGrey);
    return r;
}

std::shared_ptr<nk::Text> label(const std::string& text, double size, double x, double y, double width) {
    nk::TextOptions options;
    options.text = text;
    options.fontSize = size;
    options.width = width;
    options.align = nk::TextAlign::Center;
    auto t = nk::Text::create(options);
    t->setFillColor(kBlack);
    t->setAnchor(0.5, 0.5);
    t->setPosition(x, y);
    return t;
}

nk::DisplayObjectPtr closeButton(std::function<void()> onRelease) {
    Value configNK = nk::rt().global("configNK");
    std::string image = nk::get(configNK, "libAssetsFolder").asString("nkquarnlibrary/NKAssets/") + kCloseButtonImage;
    auto style = Table::record({{"defaultImage", image},
                                {"overImage", image},
                                {"width", kCloseButtonSize},
                                {"height", kCloseButtonSize}});
    auto release = nk::makeFunction([onRelease = std::move(onRelease)](const nk::Values&) {
        onRelease();
        return nk::Values{};
    }, "NKDummyAdLooks.close");
    auto button = ButtonOld::newButton(Table::record({{"style", style}, {"onRelease", Value(release)}}));
    const auto& s = NKScreenDimensions::screen();
    // The position is the button's centre, half its size in from both edges: with the right edge
    // at 320 and the top at 0 it is (298, 22).
    button->setPosition(s.screenRight - kCloseButtonSize / 2, s.screenTop + kCloseButtonSize / 2);
    return button;
}

void showInFront(const nk::GroupPtr& group) { nk::rt().service<nk::FrontLayers>().show(group, nk::FrontLayers::NativeViews); }

nk::GroupPtr frontGroup() {
    auto group = nk::Group::create();
    showInFront(group);
    return group;
}

// A null group is accepted, so callers need not check whether anything is shown. Their own pointer
// is not cleared; they reset it themselves.
void removeFrontGroup(const nk::GroupPtr& group) {
    // The networks go with the module registry, after the display: by then
    // the layers (and the group with them) are gone already.
    auto* layers = nk::rt().findService<nk::FrontLayers>();
    if (group && layers) layers->remove(group);
}

}  // namespace NKDummyAdLooks
