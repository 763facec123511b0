#pragma once
// NKInteraction: one interaction rule. Its configuration is data: `criteria`
// (criterion name, which is also the event that feeds it -> {target, update,
// condition, reset}), `action` ({config, params}), `beforeAction` and
// `afterAction`. Functions are given as function values or by name, found in
// NKInteractionCommonActions; a name found there in no dictionary leaves the
// field out (the criterion then ignores its event, or always holds) with one
// warning. `init` listens to each criterion's event on the rules' center
// through the rule's own scope; each event runs the criterion's update on the
// rule's record of the usage data and asks for that data to be written.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKInteraction {

class Interaction : public nk::Object {
public:
    // `data` is the rule's record in the usage data.
    Interaction(std::string id, nk::TablePtr config, nk::TablePtr data);
    std::string typeName() const override { return "NKInteraction"; }

    const std::string& id() const { return id_; }
    const nk::TablePtr& config() const { return config_; }
    const nk::TablePtr& data() const { return data_; }

    // Listens to the criteria's events on `center`.
    void init(const NKNotification::CenterPtr& center);
    bool criteriaAreMet() const;
    // Runs the action with `params` completed in place from the action's own.
    void performAction(const nk::TablePtr& params);
    // Runs each criterion's reset; true.
    bool reset();

private:
    struct Criterion {
        nk::Value name, target;
        nk::Value update, condition, reset;
    };
    nk::Value resolve(const nk::Value& field, const nk::TablePtr& dictionary, const char* what,
                      const std::string& criterion) const;
    void runHook(const nk::Value& hook);

    std::string id_;
    nk::TablePtr config_, data_;
    std::vector<Criterion> criteria_;
    nk::Value beforeAction_, afterAction_;
    nk::Scope scope_;
};
using InteractionPtr = std::shared_ptr<Interaction>;

}  // namespace NKInteraction
