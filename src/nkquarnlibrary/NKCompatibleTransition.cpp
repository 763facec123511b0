/*
 * Forwards a request to animate an object to the transition controls of a content and returns what
 * those controls return. The record form finds the controls in the value it is given, trying a C++
 * content before a bare game object, and the function exported by moduleValue unpacks its four
 * arguments into that form.
 */
#include "nkquarnlibrary/NKCompatibleTransition.hpp"

#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace NKCompatibleTransition {

using nk::Value;

Value performTransition(NKTransition::TransitionControls& controls, const std::shared_ptr<nk::PropertyTarget>& object,
                        nk::TransitionParams params, const Value& id) {
    return controls.transitionTo(object, std::move(params), id);
}

Value performTransition(const Value& content, const Value& object, const nk::TablePtr& params, const Value& id) {
    NKTransition::TransitionControls* controls = nullptr;
    if (auto c = content.as<NKContentStack::Content>()) controls = &c->gameObject();
    else if (auto g = content.as<NKGameObject::GameObject>()) controls = g.get();
    if (!controls || !params) return {};
    return controls->transitionTo(object, params, id);
}

Value moduleValue() {
    return nk::Table::record({{"performTransition", nk::makeFunction1([](const nk::Values& a) {
                                   // A third argument that is not a table is passed on as null,
                                   // which the record form answers with nil.
                                   const Value& p = nk::arg(a, 2);
                                   return performTransition(nk::arg(a, 0), nk::arg(a, 1),
                                                            p.isTable() ? p.asTable() : nullptr, nk::arg(a, 3));
                               }, "NKCompatibleTransition.performTransition")}});
}

}  // namespace NKCompatibleTransition
