/*
 * Draws scenery as stacked rects with sideways repeating textures and scrolls it by animating the
 * texture offset while the rects stay put. create() looks up the style, builds the strips back to
 * front and stores a time factor with each. setScrollTime() starts one endless transition per
 * strip, then derives the ground speed and broadcasts it. Between onStart() and onStop() a
 * "scrollTimeChanged" message triggers the same method, and maxSpeed stays empty until a first
 * positive time arrives.
 */
#include "Screens/ContentGame/ScrollingBackground.hpp"

#include <map>

#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/ImageFiles.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

namespace {
const std::map<std::string, std::vector<StripInfo>>& styles() {
    static const std::map<std::string, std::vector<StripInfo>> table = {
        {"Bridge", {{"bridge_bg2.png", 2, 256, -30, 3, true}, {"bridge_bg1.png", 512, 64, -187, 3, false},
                    {"bridge_ground.png", 256, 256, 0, 1, false}}},
        {"City", {{"city_bg2.png", 128, 256, -40, 3, true}, {"city_bg1.png", 512, 256, 0, 2, false},
                  {"city_ground.png", 128, 128, 0, 1, false}}},
        {"Desert", {{"desert_bg.png", 1024, 256, -30, 3, true}, {"desert_ground.png", 1024, 128, 0, 1, false}}},
        {"Jungle1", {{"jungle1_bg2.png", 512, 256, -30, 3, true}, {"jungle1_bg1.png", 512, 128, -52, 2, false},
                     {"jungle1_ground.png", 256, 128, 0, 1, false}}},
        {"Jungle2", {{"jungle2_bg2.png", 512, 256, -30, 3, true}, {"jungle2_bg1.png", 512, 128, -52, 2, false},
                     {"jungle2_ground.png", 256, 128, 0, 1, false}}},
        {"Snow", {{"snow_bg2.png", 512, 256, -40, 3, true}, {"snow_bg1.png", 512, 128, 0, 2, false},
                  {"snow_ground.png", 512, 128, 0, 1, false}}},
    };
    return table;
}

constexpr double kStretch = 1.3;

// Turns a list position (1 to 3 in the table above) into its factor. An entry that is no number,
// zero or negative gives 1, so a factor is always above 0 and setScrollTime() can divide by it.
double scrollFactor(int position) {
    nk::Value factors = NKRequire::require(ScreenGameConstants::kModulePath)["scrollFactors"];
    nk::Value f = factors[static_cast<double>(position)];
    return f.isNumber() && f.asNumber() > 0 ? f.asNumber() : 1;
}
}  // namespace

// Unknown names share one static empty vector, so the returned reference stays valid either way,
// and create() takes the empty list as its error case.
const std::vector<StripInfo>& ScrollingBackground::styleStrips(const std::string& style) {
    static const std::vector<StripInfo> none;
    auto it = styles().find(style);
    return it == styles().end() ? none : it->second;
}

std::shared_ptr<ScrollingBackground> ScrollingBackground::create(const std::string& style) {
    const auto& strips = styleStrips(style);
    if (strips.empty()) nk::stopWith("ERROR : ScrollingBackground : new - unknown background style \"" + style + "\"");
    auto bg = std::make_shared<ScrollingBackground>();
    bg->installGameObject();
    const auto& s = NKScreenDimensions::screen();
    auto& defaults = nk::rt().service<nk::TextureDefaults>();
    // The wrap default belongs to the whole runtime. It is switched to Repeat only while the fills
    // are made, then put back after the loop and also before the stop for an image that does not
    // load.
    nk::TextureWrap remembered = defaults.wrapX;
    defaults.wrapX = nk::TextureWrap::Repeat;
    for (const StripInfo& info : strips) {
        std::string file = std::string("assets/ScreenGame/") + info.name;
        auto bitmap = nk::rt().service<nk::ImageFiles>().load(file).bitmap;
        if (!bitmap) {
            defaults.wrapX = remembered;
            nk::stopWith("ERROR : ScrollingBackground : new - the image \"" + file + "\" does not load");
        }
        // A stretched strip with an image height of 256 becomes 256 * 1.3 = 332.8 points high.
        double height = info.scaleY ? info.height * kStretch : info.height;
        // The extra point of width reaches half a point past each side of the screen, because the
        // rect is anchored at its centre.
        auto rect = nk::Rect::create(s.screenWidth + 1, height);
        rect->setAnchor(0.5, 1);
        rect->setPosition(s.centerX, s.screenBottom + info.yOffset + 1);
        auto fill = nk::ImageFill::of(bitmap, defaults);
        // One image copy keeps its own width instead of filling the rect: an image 256 wide on a
        // screen 512 wide gives 0.5, so about two copies stand side by side.
        fill.scaleX = info.width / s.screenWidth;
        rect->setImageFill(fill);
        rect->record().set("imageInfo", nk::Value(info.name));
        bg->insert(rect);
        // The looked-up factor is stored beside the info, whose scrollFactor remains a mere list
        // position; the timing uses the former.
        bg->strips_.push_back({rect, info, scrollFactor(info.scrollFactor)});
    }
    defaults.wrapX = remembered;
    return bg;
}

void ScrollingBackground::setScrollTime(double scrollTime) {
    // Written as a negation so that NaN is turned away too. A rejected time leaves the running
    // transitions and maxSpeed_ as they were.
    if (!(scrollTime > 0)) return;
    double minFactor = 0;
    for (const Strip& strip : strips_) {
        nk::TransitionParams params;
        // A relative move by -1 shifts the texture by one whole image, so each repetition ends on
        // the picture it began with and the loop shows no jump.
        params.set("fillX", -1);
        params.delta = true;
        params.iterations = -1;
        // Scaling by the width gives strips of equal factor equal speed: scroll time 1000, factor
        // 2 and width 512 take 1000 * 2 * 512 / 256 = 4000 ms for 512 points, or 0.128 points per
        // ms.
        params.time = scrollTime * strip.factor * strip.info.width / 256;
        gameObject().transitionTo(strip.rect, std::move(params),
                                  nk::Value(std::string("scrollingTransition") + strip.info.name));
        // The smallest factor belongs to the fastest strip; 0 means none seen yet. Factors 3, 2
        // and 1 leave 1, which at a scroll time of 1000 gives 256 / (1000 * 1) = 0.256 points per
        // ms below.
        minFactor = minFactor == 0 ? strip.factor : std::min(minFactor, strip.factor);
    }
    // The ground strips' own speed: obstacles and enemies move with the nearest ground.
    maxSpeed_ = 256 / (scrollTime * minFactor);
    notifyIngame("scrollingBackgroundSpeedChanged", {*maxSpeed_});
}

void ScrollingBackground::onStart() {
    listenIngame("scrollTimeChanged", [this](const nk::Values& args) {
        if (!args.empty() && args[0].isNumber()) setScrollTime(args[0].asNumber());
    });
}

void ScrollingBackground::onStop() { stopListening(); }

nk::Value ScrollingBackground::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        nk::Value name = args.empty() ? nk::Value() : args[0];
        return nk::Value(create(name.isString() ? name.asString() : std::string()));
    }, "new")}}));
}

}  // namespace ContentGame
