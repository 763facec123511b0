#pragma once
// NKTrialsManager (module; the bootstrap binds it to the global
// NKTrialsManager): a credit that refills with wall-clock time. For every
// whole interval of `updateTime` seconds since the stored last refill, the
// credit gains `trialsForUpdate` (a negative amount drains), never past
// `maxTrials` (or below `minTrials`). The last refill time is the record
// {lastUpdateTime} under the settings key `key`, so refills accrue while the
// app is closed. A manager holds only its parameters.
#include <memory>
#include <string>

#include "engine/core/Value.hpp"

namespace NKTrialsManager {

class Manager : public nk::Object {
public:
    // Completes `params` in place: key ("kTrialsManagerDefaultKey"),
    // trialsCredit ("kCreditTrials"), trialsForUpdate (1), maxTrials (50),
    // minTrials (0), updateTime (10 seconds).
    static std::shared_ptr<Manager> create(const nk::Value& params = {});
    // `fallbackKey` is the settings key when `params` names none.
    explicit Manager(nk::TablePtr params, std::string fallbackKey = {});
    std::string typeName() const override { return "NKTrialsManager"; }

    // Creates the record at now when the settings store has none, and saves it.
    void init();
    // Applies the refills due; the record changes in memory only.
    void check(bool dontSave = false);
    // Applies `times` refills at once, within the bounds.
    void update(double times = 1, bool dontSave = false);
    double timeToUpdate() const;
    double getLastUpdateTime() const;

    double getUpdateTime() const;
    // A value that is not a number stops with the module's message.
    void setUpdateTime(const nk::Value& seconds);
    double getTrialsForUpdate() const;
    void setTrialsForUpdate(const nk::Value& amount);
    double getMaxTrials() const;
    double getMinTrials() const;

    double getCurrentTrials() const;
    // Adds without any bound and saves the credits; the new value.
    double addCurrentTrials(double amount);
    bool isMaxed() const;
    bool isMin() const;

    // Seconds until the credit reaches `n` counted in whole intervals from now;
    // +infinity when it never does.
    double timeToTrials(double n) const;
    double timeToMinTrials() const { return timeToTrials(getMinTrials()); }
    double timeToMaxTrials() const { return timeToTrials(getMaxTrials()); }
    double timeToFullTrials() const { return timeToMaxTrials(); }

    struct NegativeTime {
        bool negative = false;  // the clock is before the last refill
        double magnitude = 0;   // |elapsed|
        double elapsed = 0;     // now - lastUpdateTime
    };
    // With `shouldFix`, a clock set back restarts the interval at now.
    NegativeTime checkForNegativeTime(bool shouldFix);

    const nk::TablePtr& params() const { return params_; }

private:
    double number(const char* name) const;
    std::string key() const;
    std::string credit() const;
    nk::TablePtr record() const;
    void setLastUpdateTime(double time);

    nk::TablePtr params_;
    std::string fallbackKey_;
};

using ManagerPtr = std::shared_ptr<Manager>;

// {new(params)}.
nk::Value moduleValue();

}  // namespace NKTrialsManager
