/*
 * Builds the whole panel at creation: missing parameters are filled in, then the box, the message
 * and the row of buttons are laid out. From there the stack drives it: `onStart` locks the back
 * key and `opened` releases it. A button's handler first checks that the panel is active, posts
 * its notice if it has one, and ends in `answer`, which sends the analytics event and closes the
 * panel.
 */
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRating.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingDefaultData.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKRate.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace NKContentRating {

using NKContentStack::ContentStackPtr;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// The result can be null, so `buildPanel` tests it before each use and leaves that part out.
nk::DisplayObjectPtr tile(const Value& box, const char* frame) {
    return NKStyle::newImage(Value(Table::record(
        {{"name", box[frame]}, {"imageSheet", box["imageSheet"]}, {"sheetInfo", box["sheetInfo"]}})));
}

// The panel: the middle strip stretched between the left end and its mirror image.
void buildPanel(nk::Group& group, const Value& box) {
    // The inset is the width kept free at each end: 320 - 2 * 44 leaves 232, so a strip 58 wide is
    // scaled by 4. The test for a positive width avoids a division by zero.
    double width = box["boxDimensions"]["width"].asNumber(320), inset = box["inset"].asNumber(44);
    if (auto centre = tile(box, "center")) {
        double strip = centre->width();
        if (strip > 0) centre->setXScale((width - 2 * inset) / strip);
        group.insert(centre);
    }
    // An end 44 wide in a panel of 320 is centred at -138 or 138, which puts its outer edge at
    // -160 or 160. The scale is 1 on the left and -1 on the right, where it mirrors the image.
    for (double side : {-1.0, 1.0}) {
        auto end = tile(box, "left");
        if (!end) continue;
        end->setX(side * (width - end->width()) / 2);
        end->setXScale(-side);
        group.insert(end);
    }
}

}  // namespace

// The defaults are written into the table that was passed in, so the caller sees them too. A null
// pointer gets a fresh table.
std::shared_ptr<Rating> Rating::create(const TablePtr& params) {
    auto r = std::make_shared<Rating>();
    r->params_ = params ? params : Table::make();
    Value defaults = NKRequire::require(NKContentRatingDefaultData::kModulePath);
    // Absent keys only: a rate alert given without a label leaves that button out.
    for (const char* key : {"rateAlert", "stylesheet"}) {
        if (r->params_->get(key).isNil()) r->params_->set(key, defaults[key]);
    }
    // The stylesheet may be a table or the name of a module to require; anything else falls back
    // to the default. `params_` keeps the value as given, `style_` the resolved table.
    Value style = r->params_->get("stylesheet");
    if (style.isString()) style = NKRequire::require(style.asString());
    r->style_ = style.isTable() ? style.asTable() : defaults["stylesheet"].asTable();
    r->installLifecycle();
    r->build();
    return r;
}

void Rating::build() {
    buildPrompt(style_->get("background")["color"]);
    nk::Group& box = *boxGroup();
    buildPanel(box, style_->get("box"));
    Value alert = params_->get("rateAlert");
    Value titlePosition = style_->get("positions")["Title"];
    box.insert(NKStyle::newText(Table::record({{"style", style_->get("text")["Title"]},
                                               {"label", alert["message"].asString("")},
                                               {"width", style_->get("titleWidth").asNumber(240)},
                                               {"align", "center"},
                                               {"x", titlePosition["x"].asNumber(0)},
                                               {"y", titlePosition["y"].asNumber(-23)}})));

    using Handler = void (Rating::*)();
    // The order here is the order on screen, left to right. Each id is also the key for the label,
    // the button style and the scale, so a renamed id must change in all of them.
    const std::pair<const char*, Handler> ids[] = {{"rateLaterButton", &Rating::laterButton},
                                                   {"rateCancelButton", &Rating::cancelButton},
                                                   {"rateButton", &Rating::rateButton}};
    double gap = style_->get("buttonGap").asNumber(5), total = 0;
    for (const auto& [id, handler] : ids) {
        Value label = alert[id];
        if (!label.isString()) continue;
        // The handler is copied by an init-capture because C++17 does not let a lambda capture a
        // structured binding by name. The returned true marks the event as handled.
        auto release = nk::makeFunction1([this, handler = handler](const nk::Values&) {
            (this->*handler)();
            return Value(true);
        }, id);
        auto button = NKStyle::newButton(Table::record(
            {{"style", style_->get("button")[id]}, {"label", label}, {"onRelease", release}}));
        double scale = style_->get("buttonScales")[id].asNumber(1);
        button->setScale(scale, scale);
        total += button->width() * scale;
        buttons_.push_back(button);
        box.insert(button);
    }
    // The row can be placed only once the total width is known, hence the second loop. Three
    // buttons 80 wide with gaps of 5 make 250, so x starts at -125 and the centres fall at -85, 0
    // and 85. Without the empty check the unsigned `size() - 1` would wrap round.
    if (!buttons_.empty()) total += gap * static_cast<double>(buttons_.size() - 1);
    double x = -total / 2, y = style_->get("buttonsY").asNumber(28);
    for (const auto& button : buttons_) {
        double w = button->width() * button->xScale();
        button->setPosition(x + w / 2, y);
        x += w + gap;
    }
    setBackKeyListener([this] { laterButton(); });
}

void Rating::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Prompt::onStart(stack, rest);
    NKInteractionManager::notify("displayedRateDialogue", nk::rt().wallTime());
    // The back key does nothing until the panel is up.
    backKeyLock_ = Table::make();
    // The same table must be handed to `unlock`, so it is kept in `backKeyLock_` until then.
    NKBackKeyListeners::lock(Value(backKeyLock_));
}

// Also called from `onStop`. Resetting the tracker makes a second call do nothing.
void Rating::opened() {
    if (backKeyLock_) NKBackKeyListeners::unlock(Value(backKeyLock_));
    backKeyLock_.reset();
}

void Rating::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    // A panel stopped before it has scaled in would otherwise leave the back key locked.
    opened();
    Prompt::onStop(stack, rest);
}

void Rating::answer(const char* label) {
    NKAnalytics::sendEventHit("NK-General", "Rating", label);
    finish();
}

void Rating::rateButton() {
    // An unset active state counts as inactive, so a press outside the active time is dropped. The
    // other two handlers begin with the same test.
    if (!active().value_or(false)) return;
    // When `rate` returns false no notice is posted, yet "Ok" is still sent and the panel closes.
    if (NKRate::rate()) NKInteractionManager::notify("acceptedRating", true);
    answer("Ok");
}

void Rating::laterButton() {
    if (!active().value_or(false)) return;
    answer("Later");
}

void Rating::cancelButton() {
    if (!active().value_or(false)) return;
    // The notice goes out before `answer`, while the panel is still open.
    NKInteractionManager::notify("refusedRating", true);
    answer("Never");
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](NKContentStack::ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        const Value& p = nk::arg(args, 0);
        // A first argument that is not a table is passed as null, which leaves both parameters to
        // the defaults.
        return Rating::create(p.isTable() ? p.asTable() : nullptr);
    });
}

}  // namespace NKContentRating
