/*
 * An entity's lifecycle is driven from two sides: direct calls, or the function fields put on its
 * record, and notifications that reach it through listener routines shared by the entities of a
 * runtime. Starting registers those routines and finishing removes them, so an entity hears
 * notifications only in between. The entity's own flags decide what happens; the record's copies
 * are rewritten from them. The record owns the entity, while links back to the record are weak, so
 * the two do not keep each other alive.
 */
#include "nkquarnlibrary/NKEntity.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKEntity {

namespace {

constexpr const char* kComponent = "entity_component";

// The module's listener routines, one per runtime, called (observer, center, args...).
struct Routines {
    nk::FunctionPtr pause, resume, restart, finish;
    Routines() {
        // Argument 0 is the observer given at registration, so one function serves many entities;
        // an observer that is no entity is ignored.
        auto routine = [](void (*op)(Entity&), const char* name) {
            return nk::makeFunction([op](const nk::Values& a) {
                if (auto e = nk::arg(a, 0).as<Entity>()) op(*e);
                return nk::Values{};
            }, name);
        };
        pause = routine([](Entity& e) { e.doPause(); }, "doPause");
        resume = routine([](Entity& e) { e.resume(); }, "resume");
        restart = routine([](Entity& e) { e.restart(); }, "restart");
        finish = routine([](Entity& e) { e.finish(); }, "finish");
    }
    // In the order of kNotificationGlobals.
    const nk::FunctionPtr& forIndex(int i) const {
        switch (i) {
            case 0: return pause;
            case 1: return resume;
            case 2: return restart;
            // Indexes 3 and 4, game over and exit game, both finish the entity.
            default: return finish;
        }
    }
};

Routines& routines() { return nk::rt().service<Routines>(); }

void call(const Callback& cb, Entity& e) {
    if (cb) cb(e);
}

}  // namespace

Callbacks Callbacks::fromRecord(const nk::Value& callbacks, const nk::Value& carrier) {
    Callbacks c;
    auto pick = [&](const char* name) -> Callback {
        nk::Value fn = nk::get(callbacks, name);
        if (!fn.isFunction()) return {};
        // Held weakly because the record owns the entity and the entity owns this callback.
        // Without a living record the callback receives the entity instead.
        std::weak_ptr<nk::Table> weak = carrier.isTable() ? carrier.asTable() : nullptr;
        return [fn, weak](Entity& e) {
            auto record = weak.lock();
            fn.call({record ? nk::Value(record) : nk::Value(e.shared_from_this())});
        };
    };
    c.onInit = pick("onInit");
    c.onPause = pick("onPause");
    c.onResume = pick("onResume");
    c.onFinish = pick("onFinish");
    return c;
}

std::shared_ptr<Entity> Entity::create(Callbacks callbacks) {
    auto e = std::make_shared<Entity>(std::move(callbacks));
    NKTransitionImproved::addControlsToTable(*e);
    return e;
}

void Entity::setFlags(bool initialized, bool finished) {
    initialized_ = initialized;
    finished_ = finished;
    if (auto record = carrier_.lock()) {
        record->set("initialized", initialized);
        record->set("finished", finished);
    }
}

void Entity::init() {
    // A finished entity cannot be started again until restart clears its flags.
    if (finished_ || initialized_) return;
    auto& center = NKNotification::defaultCenter();
    const nk::Value self(shared_from_this());
    for (int i = 0; i < 5; ++i) {
        nk::Value name = nk::rt().global(kNotificationGlobals[i]);
        if (!name.isString()) continue;  // the application has not named it
        center.registerListener(name.asString(), self, routines().forIndex(i));
    }
    call(callbacks_.onInit, *this);
    // Runs after onInit, which therefore still sees `initialized` false. Passing finished_ on
    // keeps an onInit that called finish from being undone.
    setFlags(true, finished_);
}

// Neither this nor resume looks at the flags, so both act in any state. Timers and transitions are
// stopped first, so what onPause starts is not paused by this call.
void Entity::doPause() {
    pauseAllTimers();
    pauseAllTransitions();
    call(callbacks_.onPause, *this);
}

void Entity::resume() {
    resumeAllTimers();
    resumeAllTransitions();
    call(callbacks_.onResume, *this);
}

void Entity::finish() {
    if (finished_) return;
    stopAllTimers();
    cancelAllTransitions();
    auto& center = NKNotification::defaultCenter();
    const nk::Value self(shared_from_this());
    for (int i = 0; i < 5; ++i) {
        nk::Value name = nk::rt().global(kNotificationGlobals[i]);
        // The names are read again here, so the globals must still hold what they held in init for
        // the listeners to be found.
        if (name.isString()) center.deregister(name.asString(), self, routines().forIndex(i));
    }
    call(callbacks_.onFinish, *this);
    setFlags(initialized_, true);
}

void Entity::restart() {
    // Does nothing for an entity already finished, so onFinish is not called a second time.
    // Otherwise it removes the listeners before init registers them again.
    finish();
    setFlags(false, false);
    init();
}

nk::TablePtr extend(const nk::TablePtr& record, const nk::Value& callbacks) {
    auto entity = Entity::create(Callbacks::fromRecord(callbacks, nk::Value(record)));
    entity->carrier_ = record;
    record->set(kComponent, nk::Value(entity));
    // The record's functions hold the entity weakly, leaving the field "entity_component" as the
    // record's owning link; once the entity is gone they do nothing.
    std::weak_ptr<Entity> weak = entity;
    auto op = [&](const char* name, void (Entity::*method)()) {
        record->set(name, nk::makeFunction([weak, method](const nk::Values&) {
            if (auto e = weak.lock()) ((*e).*method)();
            return nk::Values{};
        }, name));
    };
    op("init", &Entity::init);
    op("doPause", &Entity::doPause);
    op("resume", &Entity::resume);
    op("finish", &Entity::finish);
    // Needs carrier_ set above: this is what first writes both flags to the record.
    entity->setFlags(false, false);
    return record;
}

EntityPtr of(const nk::Value& record) { return nk::get(record, kComponent).as<Entity>(); }

nk::Value moduleValue() {
    auto value = nk::Table::make();
    // Gives nil for an argument that is no record, and otherwise the same record, now extended.
    value->set("extend", nk::makeFunction1([](const nk::Values& a) {
        nk::Value record = nk::arg(a, 0);
        if (!record.isTable()) return nk::Value();
        return nk::Value(extend(record.asTable(), nk::arg(a, 1)));
    }, "extend"));
    return value;
}

}  // namespace NKEntity
