#pragma once
// The older and simpler lifecycle mixin: `init`, `doPause`, `resume` and
// `finish`, timer controls and the tween engine's per-object controls, bound
// to five application-wide notification names on the default center (the
// globals kPauseNotification, kResumeNotification, kRestartNotification,
// kGameOverNotification, kExitGameNotification). No state machine, no
// children. The center holds an entity weakly, so a gone entity hears nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKTimer.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace NKEntity {

class Entity;
// Each callback is called with the entity alone.
using Callback = std::function<void(Entity&)>;
struct Callbacks {
    Callback onInit, onPause, onResume, onFinish;
    // From a record of function values (called with the entity's carrier).
    static Callbacks fromRecord(const nk::Value& callbacks, const nk::Value& carrier);
};

class Entity : public nk::Object, public NKTimer::TimerControls, public NKTransitionImproved::TweenControls {
public:
    static std::shared_ptr<Entity> create(Callbacks callbacks = {});
    std::string typeName() const override { return "NKEntity"; }
    void init();
    void doPause();
    void resume();
    void finish();
    // The restart notification's routine: finish, both flags cleared, init.
    void restart();

    bool initialized() const { return initialized_; }
    bool finished() const { return finished_; }
    Callbacks& callbacks() { return callbacks_; }
    // The record the entity was installed on (null for one made in C++).
    nk::TablePtr carrier() const { return carrier_.lock(); }

    explicit Entity(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

private:
    friend nk::TablePtr extend(const nk::TablePtr& record, const nk::Value& callbacks);
    void setFlags(bool initialized, bool finished);

    Callbacks callbacks_;
    bool initialized_ = false, finished_ = false;
    std::weak_ptr<nk::Table> carrier_;
};
using EntityPtr = std::shared_ptr<Entity>;

// The five globals naming the notifications, in the order of the table.
inline const char* const kNotificationGlobals[] = {"kPauseNotification", "kResumeNotification",
                                                   "kRestartNotification", "kGameOverNotification",
                                                   "kExitGameNotification"};

// Installs an entity on a record: its field "entity_component" holds it, the
// four operations become function fields, `initialized` and `finished` follow
// the entity. Returns the record.
nk::TablePtr extend(const nk::TablePtr& record, const nk::Value& callbacks = {});
// The entity installed on a record (null when none).
EntityPtr of(const nk::Value& record);

nk::Value moduleValue();

}  // namespace NKEntity
