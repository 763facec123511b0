/*
 * Puts up a waiting screen for a fixed time. `create` locks touches, tries the launch images in
 * order until one loads, and adds the sprite, which stays still until the stack starts the
 * content. `onStart` then plays it and sets a timer, whose end calls `finish` and after that the
 * callback. Which images are tried depends on platform, orientation and pixel density.
 */
#include "nkquarnlibrary/NKContents/NKContentLoading/NKContentLoading.hpp"

#include <algorithm>

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace NKContentLoading {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

// A dotted prefix that must bring its own trailing dot, because module names are appended to it
// directly. It is empty when `configNK` has no string there.
std::string libPath() { return nk::rt().global("configNK")["libPath"].asString(""); }

// A square screen counts as portrait.
bool landscape() {
    const auto& s = NKScreenDimensions::screen();
    return s.screenWidth > s.screenHeight;
}

// Content points per device pixel along x of 0.5 or less: the device's own
// scale, whatever the headless canvas draws at.
bool dense() {
    // The scale is device pixels per content point, the inverse of the ratio above: content of 320
    // x 480 on a 640 x 960 device gives 2, which is just dense enough.
    const auto& device = nk::rt().service<nk::DeviceProfile>();
    const auto& m = nk::rt().service<nk::Stage>().metrics();
    return nk::DisplayMetrics::letterbox(m.contentWidth, m.contentHeight, device.screenWidth, device.screenHeight).scale >= 2;
}

}  // namespace

// The best match comes first and the later names are fallbacks, since `create` stops at the first
// file that loads. `d` is the longer side of the screen in either orientation.
std::vector<LaunchImage> launchImageCandidates() {
    const auto& p = NKDevices::platform();
    const auto& s = NKScreenDimensions::screen();
    double d = landscape() ? s.screenWidth : s.screenHeight;
    if (p.android) {
        std::vector<LaunchImage> names;
        // A screen of exactly 480 skips the tall image; one of 569 tries it first and can still
        // fall back to the 480 ones.
        if (d > 480) names.push_back({"Default-568h@2x.png", 320, 568});
        names.push_back({"Default.png", 320, 480});
        names.push_back({"Default~iphone.png", 320, 480});
        return names;
    }
    if (p.ios && !p.iPad) {
        // This test precedes the density test, so a 568 screen gets the tall image first whatever
        // its density.
        if (d == 568) return {{"Default-568h@2x.png", 320, 568}, {"Default@2x~iphone.png", 320, 480}};
        if (dense()) return {{"Default@2x~iphone.png", 320, 480}};
        return {{"Default~iphone.png", 320, 480}};
    }
    // iPads get here, and so does a platform that is neither Android nor iOS.
    if (landscape()) {
        if (dense()) return {{"Default-Landscape@2x~ipad.png", 480, 360}};
        return {{"Default-Landscape~ipad.png", 480, 360}};
    }
    if (dense()) {
        return {{"Default-Portrait@2x~ipad.png", 360, 480}, {"Default@2x~ipad.png", 360, 480}, {"Default@2x~iphone.png", 360, 480}};
    }
    return {{"Default-Portrait~ipad.png", 360, 480}, {"Default~ipad.png", 360, 480}, {"Default~iphone.png", 360, 480}};
}

// The phone images are upright only, so in landscape they are given a quarter turn: 320 x 568 then
// covers 568 x 320. The tablet list has landscape files of its own and needs no turn.
double launchImageRotation() {
    const auto& p = NKDevices::platform();
    bool phone = p.android || (p.ios && !p.iPad);
    return phone && landscape() ? -90 : 0;
}

std::shared_ptr<Loading> Loading::create(const nk::TablePtr& given) {
    nk::TablePtr p = given ? given : nk::Table::make();
    auto c = std::make_shared<Loading>();
    c->loadingTime = p->get("loadingTime").asNumber(5000);
    c->callback = p->get("callback");
    const auto& screen = NKScreenDimensions::screen();

    NKTouchLocker::lockGlobalTouch(*c, NKContentStack::kTouchLockMargin);
    // When no candidate loads, `launchImage_` stays null and the sprite is shown alone.
    for (const auto& candidate : launchImageCandidates()) {
        if (auto image = nk::Image::fromFile(candidate.name, candidate.width, candidate.height)) {
            image->setRotation(launchImageRotation());
            image->setPosition(screen.centerX, screen.centerY);
            c->insert(image);
            c->launchImage_ = image;
            break;
        }
    }

    nk::Value sheetPaths = NKRequire::require(libPath() + "NKContents.NKContentLoading.NKContentLoadingStylesheet");
    auto [sheet, info] = NKUtil::newImageSheet(sheetPaths["imageSheet"], sheetPaths["sheetInfo"]);
    // "loading4" is listed twice to hold the last picture: five frames in 700 ms are 140 ms each,
    // so it stays for 280 ms. A `loopCount` of 0 repeats without end.
    auto names = nk::Table::list({"loading1", "loading2", "loading3", "loading4", "loading4"});
    auto frames = NKUtil::frameIndexesFromImageSheetByName(info, nk::Value(names));
    auto framesList = nk::Table::make();
    for (int f : frames) framesList->append(f);
    auto sequence = nk::Table::record({{"name", "loop"}, {"frames", framesList}, {"time", 700},
                                       {"loopDirection", "forward"}, {"loopCount", 0}});
    c->loadingSprite_ = NKUtil::newSprite(sheet, nk::Value(sequence));
    c->loadingSprite_->setSequence("loop");
    c->loadingSprite_->setPosition(screen.centerX, screen.centerY + 100);
    c->insert(c->loadingSprite_);

    c->setPosition(0, 0);
    c->installLifecycle();
    return c;
}

void Loading::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    loadingSprite_->play();
    // Weak pointers keep the pending timer from holding the content or the stack alive. If the
    // content is gone the timer does nothing; if just the stack is gone, the callback still runs.
    std::weak_ptr<Loading> weak = std::static_pointer_cast<Loading>(self());
    std::weak_ptr<ContentStack> weakStack = stack;
    gameObject().startTimer(loadingTime, [weak, weakStack](const NKPausableTimer::TimerEvent&) {
        auto c = weak.lock();
        if (!c) return;
        // The callback is copied out before `finish` and called after it, so it finds the content
        // already told to leave the stack and may start what comes next. A value that is not a
        // function is ignored.
        nk::Value callback = c->callback;
        if (auto s = weakStack.lock()) c->finish(*s);
        if (callback.isFunction()) callback.call();
    });
}

// Deactivation comes first, so the content is no longer active when the stack takes it off.
void Loading::finish(ContentStack& stack) {
    deactivate();
    stack.popOrStopContent(self());
}

nk::Value moduleValue() {
    // Only the first argument is read; when it is not a table, `create` starts from an empty one
    // and its defaults apply.
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        const nk::Value& v = nk::arg(args, 0);
        return Loading::create(v.isTable() ? v.asTable() : nullptr);
    });
}

nk::Value stylesheetModule() {
    std::string lib = libPath();
    std::string folder = lib;
    // The image needs a file path and the sheet data a module path, so just the copy is converted:
    // "nkquarnlibrary." becomes "nkquarnlibrary/" while `lib` keeps its dots.
    std::replace(folder.begin(), folder.end(), '.', '/');
    return nk::Value(nk::Table::record({{"imageSheet", folder + "NKAssets/NKContentLoading/NKContentLoading-sheet.png"},
                                        {"sheetInfo", lib + "NKAssets.NKContentLoading.NKContentLoading-sheet"}}));
}

}  // namespace NKContentLoading
