/*
 * Turns completed achievements into boxes shown one after another. Display::create completes the
 * parameters, hooks the display to the runtime's achievements event and settles the manager's
 * banner flag. A completion then passes to displayAchievement, which builds a box, or queues the
 * record while notification_ holds another box. The box runs through animateIn, animateOut and
 * boxGone, which frees notification_ and takes the next record from the queue. notification_
 * therefore acts as the lock of the chain: it is set before the first animation starts and cleared
 * before the queue is looked at.
 */
#include "nkquarnlibrary/NKAchievementsDisplay.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/AnchoredGroup.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKAchievementsDisplay {

namespace {

// Builds an animation record in the form Display::animate reads. The type has to be
// kAnimationTypeMove, since animate skips the movement for other types.
nk::TablePtr move(double x, double y, double delay) {
    return nk::Table::record({{"animationType", kAnimationTypeMove}, {"animationTime", 1000},
                              {"animationDelay", delay}, {"x", x}, {"y", y}});
}

// Holds the default parameters as a runtime service, so the screen is measured when the service is
// constructed and not again for each display. The resting heights follow from the default
// boxHeight of 50: a box centred on screenTop - 25 lies just above the edge, and one centred on
// screenTop + 25 lies just below it. They are fixed numbers, so a caller who passes another
// boxHeight has to pass matching positions too. The 500 of animateOut is how long the box stays
// before it leaves.
struct Defaults {
    explicit Defaults(nk::Runtime&) {
        const auto& s = NKScreenDimensions::screen();
        // Shared by every display that takes them.
        record = nk::Table::record({
            {"notificationX", s.centerX}, {"notificationY", s.screenTop - 25},
            {"boxStyle", 1}, {"boxWidth", 200}, {"boxHeight", 50},
            {"titleStyle", 1}, {"descriptionStyle", 1},
            {"titleXOffset", 0}, {"titleYOffset", 0}, {"descriptionXOffset", 0}, {"descriptionYOffset", 0},
            {"titleAnchorX", 0.5}, {"titleAnchorY", 0.5}, {"descriptionAnchorX", 0.5}, {"descriptionAnchorY", 0.5},
            {"imageXOffset", 0}, {"imageYOffset", 0}, {"anchorX", 0.5}, {"anchorY", 0.5},
            {"animateIn", move(s.centerX, s.screenTop + 25, 0)},
            {"animateOut", move(s.centerX, s.screenTop - 25, 500)},
            {"displayNotification", true},
        });
    }
    nk::TablePtr record;
};

// A reference point given replaces the two anchors it stands for.
void anchorsFromReferencePoint(const nk::TablePtr& p, const char* point, const char* x, const char* y) {
    // A name that gives no anchor leaves both anchors as they are. A name that does overrides even
    // anchors the caller gave explicitly.
    if (auto anchor = NKUtil::anchorOfReferencePointName(p->get(point))) {
        p->set(x, anchor->anchorX);
        p->set(y, anchor->anchorY);
    }
}

double number(const nk::TablePtr& p, const char* key) { return p->get(key).asNumber(); }

// One text of the box from the parameters named by `prefix` ("title", "description").
nk::DisplayObjectPtr boxText(const nk::TablePtr& p, const std::string& prefix, const nk::Value& label) {
    auto field = [&](const char* suffix) { return p->get(prefix + suffix); };
    auto params = nk::Table::record({{"label", label}, {"style", field("Style")}, {"x", field("XOffset")},
                                     {"y", field("YOffset")}, {"anchorX", field("AnchorX")},
                                     {"anchorY", field("AnchorY")}});
    // Width and height are passed on only when given. The width alone decides the kind of text:
    // with it the text is multiline, while a height without a width still makes a plain text.
    if (!field("Width").isNil()) params->set("width", field("Width"));
    if (!field("Height").isNil()) params->set("height", field("Height"));
    return field("Width").isNil() ? NKStyle::newText(params) : NKStyle::newMultilineText(params);
}

}  // namespace

const nk::TablePtr& defaults() { return nk::rt().service<Defaults>().record; }

// Asks for the record just to have it made now, which fixes the screen measures at load time.
void load() { defaults(); }

Display::Display() = default;
Display::~Display() = default;

DisplayPtr Display::create(const nk::TablePtr& params, const NKAchievementsManager::ManagerPtr& manager) {
    auto d = std::make_shared<Display>();
    // The defaults go in first, so the code below can read any parameter with a default without
    // checking for it. Missing parameters become an empty table, which gives a display made of
    // defaults.
    d->params_ = NKTable::insertDefaultKeys(params ? params : nk::Table::make(), defaults());
    anchorsFromReferencePoint(d->params_, "titleReferencePoint", "titleAnchorX", "titleAnchorY");
    anchorsFromReferencePoint(d->params_, "descriptionReferencePoint", "descriptionAnchorX", "descriptionAnchorY");
    anchorsFromReferencePoint(d->params_, "referencePoint", "anchorX", "anchorY");
    auto named = d->params_->get("achievementsManager").as<NKAchievementsManager::Manager>();
    d->manager_ = named ? named : manager;
    // The display listens for as long as the app runs (it has no operation to
    // stop); once it has gone, its entry does nothing. The runtime's events
    // may go before a display the stage still holds, so no scope removes it.
    auto heard = nk::whileAlive(d, [](Display& self, const nk::TablePtr& e) {
        // The same runtime event also carries the manager's "levelup" phase, which is ignored
        // here. show_ is read when the event arrives, so setDisplayNotification takes effect
        // without touching the listener.
        if (!self.show_ || e->get("phase").asString("") != "completed") return;
        if (auto list = e->get("achievements"); list.isTable()) self.displayAchievements(list.asTable());
    });
    nk::rt().service<nk::RuntimeEvents>().addEventListener(NKAchievementsManager::kEventName,
                                                           [heard](const nk::TablePtr& e) { heard(e); });
    // Has to come after manager_ is set, because it also passes the opposite value on to the
    // manager.
    d->setDisplayNotification(d->params_->get("displayNotification").truthy());
    return d;
}

// Manager::init sets the manager's flag back to true, so a manager that is initialised again after
// this call needs the call repeated.
void Display::setDisplayNotification(bool show) {
    show_ = show;
    if (manager_) manager_->setShowBanner(!show);
}

// With three records, nothing on screen and the default animations, the first gets a box at once
// and the other two wait in the queue in list order. Entries that are not tables are skipped.
void Display::displayAchievements(const nk::TablePtr& achievements) {
    for (std::size_t i = 1, n = achievements->length(); i <= n; ++i) {
        if (auto a = achievements->get(static_cast<double>(i)); a.isTable()) displayAchievement(a.asTable());
    }
}

// Builds the box without putting it on the stage or starting an animation; displayAchievement does
// both. The outer group is what gets moved, while the texts and image sit in an inner anchored
// group, so the content can be aligned without disturbing the position being animated.
nk::DisplayObjectPtr Display::newNotificationForAchievement(const nk::TablePtr& achievement) {
    const auto& p = params_;
    auto box = nk::Group::create();
    box->insert(NKStyle::newBox(nk::Table::record(
        {{"style", p->get("boxStyle")}, {"x", 0}, {"y", 0}, {"width", p->get("boxWidth")}, {"height", p->get("boxHeight")}})));
    auto content = AnchoredGroup::create();
    nk::Value info = achievement->get("info");
    if (info["titleLabel"].isString()) content->insert(boxText(p, "title", info["titleLabel"]));
    if (info["descriptionLabel"].isString()) content->insert(boxText(p, "description", info["descriptionLabel"]));
    if (info["image"].isTable()) {
        if (auto image = NKStyle::newImage(info["image"])) {
            content->insert(image);
            content->placeChild(*image, number(p, "imageXOffset"), number(p, "imageYOffset"));
        }
    }
    content->setAnchor(number(p, "anchorX"), number(p, "anchorY"));
    // Comes after the texts and the image are inserted and the anchor is set, so that the
    // alignment covers the complete content.
    content->reanchor();
    box->insert(content);
    return box;
}

void Display::displayAchievement(const nk::TablePtr& achievement) {
    if (notification_) {
        enqueueAchievement(achievement);
        return;
    }
    auto box = newNotificationForAchievement(achievement);
    box->setPosition(number(params_, "notificationX"), number(params_, "notificationY"));
    insert(box);
    // Set before animate is called, because an animation that is not a move finishes inside that
    // call. If it were set afterwards, boxGone would already have run, and the box that is gone
    // would block later achievements.
    notification_ = box;
    if (onShown_) onShown_(achievement);
    // By default the box goes from screenTop - 25 to screenTop + 25, waits 500, returns to
    // screenTop - 25 and is removed. The lambdas hold the box, so it stays alive until the chain
    // ends.
    animate(box, params_->get("animateIn"), [this, box] {
        animate(box, params_->get("animateOut"), [this, box] { boxGone(box); });
    });
}

// The last step of each box, whether it left by itself or through hideAchievement. notification_
// must be empty before the queue is checked, or displayAchievement would put the record it is
// given straight back into the queue.
void Display::boxGone(const nk::DisplayObjectPtr& box) {
    remove(box);
    if (notification_ == box) notification_.reset();
    checkAchievementsQueue();
}

// Starts the way out, with the delay animateOut carries, so the box does not vanish at once.
// notification_ stays set meanwhile and new achievements keep queueing; without a box nothing
// happens.
void Display::hideAchievement() {
    if (auto box = notification_) animate(box, params_->get("animateOut"), [this, box] { boxGone(box); });
}

void Display::animate(const nk::DisplayObjectPtr& box, const nk::Value& animation, std::function<void()> then) {
    // Other animation types have no movement: the continuation runs immediately, and the record's
    // onStart and onComplete are not called.
    if (animation["animationType"].asNumber() != kAnimationTypeMove) {
        then();
        return;
    }
    nk::TransitionParams t;
    t.set("x", animation["x"].asNumber()).set("y", animation["y"].asNumber());
    t.time = animation["animationTime"].asNumber();
    t.delay = animation["animationDelay"].asNumber();
    nk::Value onStart = animation["onStart"], onComplete = animation["onComplete"];
    if (onStart.isFunction()) t.onStart = [onStart, box] { onStart.call({nk::Value(box)}); };
    t.onComplete = [onComplete, box, then = std::move(then)] {
        // The record's own callback runs before the continuation, because the continuation may
        // remove the box and bring in the next one.
        if (onComplete.isFunction()) onComplete.call({nk::Value(box)});
        then();
    };
    controls_.transitionTo(std::shared_ptr<nk::PropertyTarget>(box), std::move(t), kTransitionName);
}

nk::TablePtr Display::dequeueAchievement() {
    if (queue_.empty()) return nullptr;
    auto first = queue_.front();
    queue_.pop_front();
    return first;
}

void Display::checkAchievementsQueue() {
    if (auto next = dequeueAchievement()) displayAchievement(next);
}

nk::Value moduleValue() {
    // The script calls pass the display as the first argument, so a method's own arguments start
    // at index 1. If the first argument is not a display, the call does nothing and returns nil.
    auto self = [](const nk::Values& a) { return nk::arg(a, 0).as<Display>(); };
    auto op = [self](const char* name, std::function<void(Display&, const nk::Values&)> f) {
        return std::pair<nk::Value, nk::Value>(name, nk::makeFunction1([self, f](const nk::Values& a) {
            if (auto d = self(a)) f(*d, a);
            return nk::Value();
        }, name));
    };
    // An argument that is not a table is replaced by an empty one, since the display methods
    // dereference the pointer they get.
    auto table = [](const nk::Values& a) { return nk::arg(a, 1).isTable() ? nk::arg(a, 1).asTable() : nk::Table::make(); };
    return nk::Table::record({
        {"new", nk::makeFunction1([](const nk::Values& a) {
             return nk::Value(Display::create(nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : nullptr,
                                              nk::arg(a, 1).as<NKAchievementsManager::Manager>()));
         }, "new")},
        op("displayAchievements", [table](Display& d, const nk::Values& a) { d.displayAchievements(table(a)); }),
        op("displayAchievement", [table](Display& d, const nk::Values& a) { d.displayAchievement(table(a)); }),
        op("hideAchievement", [](Display& d, const nk::Values&) { d.hideAchievement(); }),
        op("setDisplayNotification", [](Display& d, const nk::Values& a) { d.setDisplayNotification(nk::arg(a, 1).truthy()); }),
    });
}

}  // namespace NKAchievementsDisplay
