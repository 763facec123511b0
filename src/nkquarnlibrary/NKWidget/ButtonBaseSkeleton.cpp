/*
 * Builds a button whose look is played by a skeleton. newBase first completes the skeleton
 * configuration, then creates the skeleton from it, and last fills in sizes and looks. A look
 * starts an animation on the skeleton; the start of "pressing" or "releasing" in turn queues the
 * resting animation, so callers need not time the change themselves.
 */
#include "nkquarnlibrary/NKWidget/ButtonBaseSkeleton.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ButtonBaseSkeleton {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

constexpr const char* kModule = "NKWidget.ButtonBaseSkeleton";

NKSkeleton::Skeleton* skeletonOf(const Value& v) { return v.as<NKSkeleton::Skeleton>().get(); }

// The follow-up look: pressing continues to pressed, releasing to released, both looping.
Value queueFollowUp() {
    // Called with the skeleton and the track entry that has just started. Other animation names
    // queue nothing, so "pressed" and "released" do not trigger a further step.
    return Value(nk::makeFunction([](const Values& a) {
        auto* skeleton = skeletonOf(nk::arg(a, 0));
        auto entry = nk::arg(a, 1).as<NKSkeleton::TrackEntry>();
        if (!skeleton || !entry) return Values{};
        if (entry->animationName() == "pressing") skeleton->addAnimationByName("pressed", true, 0);
        else if (entry->animationName() == "releasing") skeleton->addAnimationByName("released", true, 0);
        return Values{};
    }));
}

// A null key means the animation plays once, as for "pressing" and "releasing". With a key, the
// configuration is read at each call: a missing dontLoopPressed gives a loop, a truthy one a
// single run.
Value defaultLook(const char* animation, const char* dontLoopKey) {
    return Value(nk::makeFunction([animation, dontLoopKey](const Values& a) {
        auto button = nk::arg(a, 0).as<SkeletonButton>();
        if (!button) return Values{};
        bool loop = dontLoopKey && !button->config()->get(dontLoopKey).truthy();
        button->skeleton()->setAnimationByName(animation, loop, 0);
        return Values{};
    }));
}

}  // namespace

// The look is fetched from the configuration at each call, so a replaced routine is used from then
// on; a name without a routine does nothing.
void SkeletonButton::look(const char* name) {
    Value fn = config_->get("graphics")[name];
    if (fn.isFunction()) fn.call({Value(std::static_pointer_cast<SkeletonButton>(self()))});
}

SkeletonButtonPtr newBase(const TablePtr& config) {
    Value given = config->get("skeleton");
    TablePtr skeletonConfig = given.isTable() ? given.asTable() : Table::make();
    config->set("skeleton", Value(skeletonConfig));
    if (!skeletonConfig->get("json").isString()) nk::stop(kModule, "new", "the skeleton configuration has no json");

    auto button = std::make_shared<SkeletonButton>();
    // The callback ends up in the configuration that the button itself holds. A shared pointer
    // captured here would close a cycle and keep the button alive for good.
    std::weak_ptr<SkeletonButton> weak = button;
    auto showReleased = Value(nk::makeFunction([weak](const Values& a) {
        auto b = weak.lock();
        if (!b) return Values{};
        Value fn = b->config()->get("graphics")["released"];
        Values args{Value(b)};
        // Swaps the first argument for the button and keeps the rest: (object, x, y) becomes
        // (button, x, y). With one argument or none, the look gets the button alone.
        args.insert(args.end(), a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
        if (fn.isFunction()) fn.call(args);
        return Values{};
    }));
    auto defaults = Table::record(
        {{"animationStates",
          Table::record({{"general", Table::record({{"animations", Table::list({"pressing", "pressed", "releasing", "released"})},
                                                    {"onStart", queueFollowUp()}})},
                         {"zIndex", Table::list({"general"})}})},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"callbacks", Table::record({{"onStart", showReleased}})}})}});
    // The defaults have to be in the record before newSkeleton receives it below.
    NKTable::insertDefaultKeys(skeletonConfig, defaults);

    // Set before the skeleton is created, because showReleased reaches the looks through the
    // button's configuration.
    button->config_ = config;
    button->skeleton_ = NKSkeleton::newSkeleton(skeletonConfig, button);
    button->record().set("config", Value(config));
    button->record().set("skeleton", Value(button->skeleton_));
    button->gameObject_ = NKGameObject::addFeaturesTo(Value(button), Value(), config->get("gameObjectNotifications"));
    if (const auto& child = button->skeleton_->gameObject()) button->gameObject_->gameObject_insert(child);

    for (const char* side : {"width", "height"}) {
        // Each side is settled separately, so a caller who gives only the width still needs a
        // height in the file header. At the data scale of 0.25, a header width of 400 becomes 100.
        if (config->get(side).isNumber()) continue;
        Value header = button->skeleton_->skeleton().data().header;
        if (!header.isTable() || !header[side].isNumber()) {
            nk::stop(kModule, "new", "the skeleton file has no \"skeleton\" header with its " + std::string(side));
        }
        config->set(side, header[side].asNumber() * NKSkeleton::kDataScale);
    }

    // A caller may supply some of the looks: with only "pressed" given, the other three are filled
    // in. A value that is no record is replaced by a new one.
    TablePtr graphics = config->get("graphics").isTable() ? config->get("graphics").asTable() : Table::make();
    config->set("graphics", Value(graphics));
    NKTable::insertDefaultKeys(graphics, Table::record({{"pressing", defaultLook("pressing", nullptr)},
                                                        {"pressed", defaultLook("pressed", "dontLoopPressed")},
                                                        {"releasing", defaultLook("releasing", nullptr)},
                                                        {"released", defaultLook("released", "dontLoopReleased")}}));
    return button;
}

// A missing or unsuitable argument becomes an empty record, on which newBase stops for lack of a
// "json" text.
nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const Values& a) {
                                     Value config = nk::arg(a, 0);
                                     return Value(newBase(config.isTable() ? config.asTable() : Table::make()));
                                 }))}}));
}

}  // namespace ButtonBaseSkeleton
