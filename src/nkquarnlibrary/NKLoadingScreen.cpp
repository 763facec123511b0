/*
 * Shows one loading screen at a time, made of a launch image, a bar and a tip, and moves on to a
 * waiting scene when the bar has filled. All entry points share a single LoadingState kept by the
 * runtime. gotoSceneWithLoading stores the target there and calls build, which starts the tweens;
 * the end of the width tween calls barFilled, which takes the target out, changes scene and
 * removes the group. showLoadingScreen uses the same build without storing a target.
 */
#include "nkquarnlibrary/NKLoadingScreen.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKLoadingScreen {

namespace {

const nk::Color kBarGrey{0.86f, 0.86f, 0.86f, 1};
const nk::Color kTipColour{0.29f, 0.29f, 0.29f, 1};
// The fill widens by 190 while its x moves by 98, about half as much. For a shape placed by its
// centre this keeps the left edge nearly still, going from 103 to 100 points left of barX, so the
// bar appears to grow rightwards. Change these three values together.
constexpr double kFillStartWidth = 10, kFillEndWidth = 200, kFillStartOffset = 98;

struct Target {
    std::string name;
    nk::Value params;
};

// The tween handles are kept so that a running fill can be cancelled. The list of tips must not be
// empty, because build picks one from it without a check.
struct LoadingState {
    nk::GroupPtr group;
    std::optional<Target> pending;
    nk::TransitionHandlePtr widthTween, xTween;
    std::vector<std::string> tips{"Loading..."};
    Parts parts;
};

LoadingState& state() { return nk::rt().service<LoadingState>(); }

// A square screen counts as portrait.
bool landscape() {
    const auto& s = NKScreenDimensions::screen();
    return s.screenWidth > s.screenHeight;
}

// Content points per device pixel along x of 0.5 or less.
bool dense() { return nk::rt().service<nk::Stage>().metrics().scale >= 2; }

std::shared_ptr<nk::RoundedRect> roundedRect(nk::Group& parent, double w, double h, double x, double y) {
    auto r = nk::RoundedRect::create(w, h, 8);
    r->setPosition(x, y);
    parent.insert(r);
    return r;
}

// A width tween left running would still call barFilled, which works on the shared state and so
// could end a newer loading screen early. Clearing the handles makes a second call harmless.
void cancelTweens(LoadingState& s) {
    auto& transitions = nk::rt().service<nk::Transitions>();
    if (s.widthTween) transitions.discard(*s.widthTween);
    if (s.xTween) transitions.discard(*s.xTween);
    s.widthTween = s.xTween = nullptr;
}

// Leaves `pending` alone, and gotoSceneWithLoading depends on that: it stores the target before
// build, and build begins by calling this. Clearing the parts keeps parts() from handing out
// objects of a removed screen.
void removeGroup(LoadingState& s) {
    cancelTweens(s);
    if (s.group) s.group->removeSelf();
    s.group = nullptr;
    s.parts = {};
}

// Step 5: the bar is full.
void barFilled() {
    auto& s = state();
    if (!s.pending) return;  // without a target the screen stays until hidden
    // Moving the value out leaves the optional engaged, so the reset below is what really empties
    // it.
    Target target = std::move(*s.pending);
    // Going again to an old target on a later plain loading screen would surprise; it is forgotten.
    s.pending.reset();
    nk::rt().service<nk::SceneManager>().gotoScene(target.name, target.params);
    removeGroup(s);
}

void build(const Params& p) {
    auto& s = state();
    // One loading screen at a time: a second one replaces the first, which would otherwise stay for good.
    removeGroup(s);
    const auto& screen = NKScreenDimensions::screen();
    s.group = nk::Group::create();
    nk::place(nullptr, s.group);
    // The first file that yields an image wins. If none does, launchImage stays null and the bar
    // is shown without a picture.
    for (const auto& candidate : launchImageCandidates()) {
        if (auto image = nk::Image::fromFile(candidate.name, candidate.width, candidate.height)) {
            image->setRotation(launchImageRotation());
            image->setPosition(screen.centerX, screen.centerY);
            s.group->insert(image);
            s.parts.launchImage = image;
            break;
        }
    }
    auto bar = nk::Group::create();
    s.group->insert(bar);
    s.parts.bar = bar;
    // Frame and groove share one centre, so the 204 by 20 frame leaves a rim of 2 points at the
    // sides and 2.5 above and below the 200 by 15 groove.
    auto frame = roundedRect(*bar, 204, 20, p.barX, p.barY);
    frame->setFillColor(kBarGrey);
    s.parts.frame = frame;
    s.parts.groove = roundedRect(*bar, 200, 15, p.barX, p.barY);
    auto fill = roundedRect(*bar, kFillStartWidth, 15, p.barX - kFillStartOffset, p.barY);
    fill->setFillColor(kBarGrey);
    s.parts.fill = fill;
    // The random number counts from 1, hence the subtraction: with a single tip it is 1 and the
    // index 0.
    const auto& tip = s.tips[static_cast<std::size_t>(nk::rt().random(1, static_cast<long long>(s.tips.size())) - 1)];
    nk::Value font = p.textFont.empty() ? nk::Value() : nk::Value(p.textFont);
    auto text = NKBitmapText::displayNewText(nk::Values{nk::Value(bar), tip, p.barX, p.barY, font, 11});
    if (text) text->setFillColor(kTipColour);
    s.parts.tip = text;

    auto& transitions = nk::rt().service<nk::Transitions>();
    // Only the bar group fades in; the launch image is outside it and keeps its own alpha.
    bar->setAlpha(0);
    transitions.to(bar, nk::TransitionParams{}.set("alpha", 1));
    nk::TransitionParams width;
    width.set("width", kFillEndWidth);
    width.time = p.loadTime;
    // Just one of the two fill tweens carries the completion, so a filled bar is reported once.
    // Both take loadTime, which keeps width and position in step.
    width.onComplete = [] { barFilled(); };
    s.widthTween = transitions.to(fill, std::move(width));
    nk::TransitionParams x;
    x.set("x", p.barX);
    x.time = p.loadTime;
    s.xTween = transitions.to(fill, std::move(x));
}

}  // namespace

Params Params::fromRecord(const nk::Value& params) {
    const auto& screen = NKScreenDimensions::screen();
    Params p;
    p.barX = nk::get(params, "barX").asNumber(screen.centerX);
    p.barY = nk::get(params, "barY").asNumber(screen.centerY + 100);
    p.loadTime = nk::get(params, "loadTime").asNumber(5000);
    p.textFont = nk::get(params, "textFont").asString("");
    return p;
}

// The answer has at least one entry, best match first. Phone and Android pictures keep their
// upright size even in landscape, because launchImageRotation turns them; the iPad landscape ones
// are already wide. The Android limits are strict: a width of 480 gives only Default.png, 481 puts
// the taller picture before it.
std::vector<LaunchImage> launchImageCandidates() {
    const auto& p = NKDevices::platform();
    const auto& s = NKScreenDimensions::screen();
    const bool phone = p.ios && !p.iPad;
    if (landscape()) {
        if (p.android) {
            std::vector<LaunchImage> names;
            if (s.screenWidth > 480) names.push_back({"Default-568h@2x.png", 320, 568});
            names.push_back({"Default.png", 320, 480});
            return names;
        }
        if (phone) {
            if (s.screenWidth == 568) return {{"Default-568h@2x.png", 320, 568}};
            if (dense()) return {{"Default@2x~iphone.png", 320, 480}};
            return {{"Default~iphone.png", 320, 480}};
        }
        if (dense()) return {{"Default-Landscape@2x~ipad.png", 480, 360}};
        return {{"Default-Landscape~ipad.png", 480, 360}};
    }
    if (p.android) {
        std::vector<LaunchImage> names;
        if (s.screenHeight > 480) names.push_back({"Default-568h@2x.png", 320, 568});
        names.push_back({"Default.png", 320, 480});
        names.push_back({"Default~iphone.png", 320, 480});
        return names;
    }
    if (phone) {
        if (s.screenHeight == 568) return {{"Default-568h@2x.png", 320, 568}, {"Default@2x~iphone.png", 320, 480}};
        if (dense()) return {{"Default@2x~iphone.png", 320, 480}};
        return {{"Default~iphone.png", 320, 480}};
    }
    if (dense()) {
        return {{"Default-Portrait@2x~ipad.png", 360, 480}, {"Default@2x~ipad.png", 360, 480},
                {"Default@2x~iphone.png", 360, 480}};
    }
    return {{"Default-Portrait~ipad.png", 360, 480}, {"Default~ipad.png", 360, 480}, {"Default~iphone.png", 360, 480}};
}

// Must turn exactly those devices for which launchImageCandidates lists upright pictures in
// landscape, so change the two together.
double launchImageRotation() {
    const auto& p = NKDevices::platform();
    const bool turned = p.android || (p.ios && !p.iPad);
    return turned && landscape() ? -90 : 0;
}

void gotoSceneWithLoading(const std::string& targetScreen, const nk::Value& params) {
    const auto& p = NKDevices::platform();
    auto& scenes = nk::rt().service<nk::SceneManager>();
    if (!p.ios && !p.android) {
        scenes.gotoScene(targetScreen, params);
        return;
    }
    // The target is stored before the bar starts, since barFilled does nothing without one. The
    // same `params` record serves twice: its bar fields shape the loading screen, and the whole
    // record goes to the scene.
    state().pending = Target{targetScreen, params};
    build(Params::fromRecord(params));
    scenes.loadScene(targetScreen, true, params);
}

void showLoadingScreen(const nk::Value& params) { build(Params::fromRecord(params)); }

void hideLoadingScreen() {
    auto& s = state();
    if (s.group) removeGroup(s);
}

nk::GroupPtr loadingGroup() { return state().group; }
Parts parts() { return state().parts; }

nk::Value moduleValue() {
    auto value = nk::Table::make();
    value->set("gotoSceneWithLoading", nk::makeFunction([](const nk::Values& a) {
        gotoSceneWithLoading(nk::arg(a, 0).asString(""), nk::arg(a, 1));
        return nk::Values{};
    }, "gotoSceneWithLoading"));
    value->set("showLoadingScreen", nk::makeFunction([](const nk::Values& a) {
        showLoadingScreen(nk::arg(a, 0));
        return nk::Values{};
    }, "showLoadingScreen"));
    value->set("hideLoadingScreen", nk::makeFunction([](const nk::Values&) {
        hideLoadingScreen();
        return nk::Values{};
    }, "hideLoadingScreen"));
    auto& scenes = nk::rt().service<nk::SceneManager>().record();
    // Copies every function of the table under its own name, so one added above also appears on
    // the scene manager.
    value->forEach([&](const nk::Value& k, const nk::Value& v) { scenes.set(k, v); });
    return value;
}

}  // namespace NKLoadingScreen
