#pragma once
// Named countdowns on the wall clock, each a record {startTime, endTime} in
// seconds since the epoch, kept across restarts in an async-data store (a JSON
// file; one notification per clock). While the instance runs, every clock's
// record is posted on a fixed tick so listeners can show how far it has come.
// An instance is a game object with the repeating timer "kUpdate".
#include <memory>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAsyncData.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

class NKRealWorldClocks : public nk::Object {
public:
    // `config`: deep-copied and completed with `filename`
    // "nkrealworldclocks.json", `tickDelay` 1000 (ms) and
    // `gameObjectNotifications` {}; `shouldNotifyNils` is always false. The
    // async-data store's other options pass through.
    static std::shared_ptr<NKRealWorldClocks> create(const nk::Value& config = {});
    std::string typeName() const override { return "NKRealWorldClocks"; }

    // Stores the record (posting its notification) and saves.
    void setAbsoluteClock(const nk::Value& key, double startTime, double endTime);
    void setClock(const nk::Value& key, double delayMs);
    // Remove and save; nothing is posted.
    void clearClock(const nk::Value& key);
    void clearAllClocks();
    nk::Value getClock(const nk::Value& key) const;
    // Without a key: a read-only view of all records.
    nk::TablePtr getClock() const { return asyncData_->getLocalData(); }
    void startUpdateTask(double tickMs);
    // The tick: posts every clock's record.
    void update();

    struct ClockValues {
        double fraction;  // (now - start) / (end - start); 0 or 1 for a clock of no length
        double now;
        double startTime;
        double endTime;
    };
    static ClockValues getValuesOf(const nk::Value& record);
    static double clampElapsedFraction(double fraction);

    const nk::TablePtr& config() const { return config_; }
    NKAsyncData& asyncData() { return *asyncData_; }

    // The game-object features: lifecycle, timers, broadcasts.
    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    NKTimer::TimerControls& timers() { return *gameObject_; }

    explicit NKRealWorldClocks(const nk::Value& config);

private:
    void onStart();
    void onStop();
    // Before a change: a store that does not hold the file's records takes them first.
    void ensureFileData();

    nk::TablePtr config_;
    std::shared_ptr<NKAsyncData> asyncData_;
    bool holdsFileData_ = false;
    NKGameObject::GameObjectPtr gameObject_;
};
