/*
 * Generates the script-facing record for any controller type, so that controllers share one set of
 * argument conversions. The constructor entry passes its arguments to the given factory; the other
 * entries first check that their first argument is a controller of the right type, then turn the
 * remaining script values into C++ arguments and call the method.
 */
#pragma once
// The module record of a scroll-pages controller: `new(scrollPages, config)`
// and the shared operations, called with the controller first.
#include <optional>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/PagesController.hpp"

namespace ScrollPages {

template <class C>
std::shared_ptr<C> controllerArgument(const char* module, const nk::Values& a) {
    // A missing argument or another type gives null and stops, so callers can use the result
    // without a check.
    auto c = nk::arg(a, 0).as<C>();
    if (!c) nk::stop(module, "operation", "the first argument must be the controller");
    return c;
}

// The module pointer is captured uncopied by the entries and must outlive the record, as a literal
// does.
template <class C>
nk::TablePtr controllerModule(const char* module, std::shared_ptr<C> (*make)(const nk::Value&, const nk::TablePtr&)) {
    using nk::Value;
    // Anything but a number counts as not given.
    auto optionalNumber = [](const Value& v) { return v.isNumber() ? std::optional<double>(v.asNumber()) : std::nullopt; };
    return nk::Table::record({
        {"new", Value(nk::makeFunction1([make](const nk::Values& a) {
             return Value(make(nk::arg(a, 0), nk::arg(a, 1).asTable()));
         }))},
        {"getScrollPosition", Value(nk::makeFunction1([module](const nk::Values& a) {
             return Value(controllerArgument<C>(module, a)->getScrollPosition());
         }))},
        {"transitionAllPagesToTargetPosition", Value(nk::makeFunction([module](const nk::Values& a) {
             auto c = controllerArgument<C>(module, a);
             c->transitionAllPagesToTargetPosition(
                 PageAnimation::fromTable(module, "transitionAllPagesToTargetPosition", nk::arg(a, 1).asTable()));
             return nk::Values{};
         }))},
        {"removePages", Value(nk::makeFunction([module, optionalNumber](const nk::Values& a) {
             auto c = controllerArgument<C>(module, a);
             std::vector<nk::TablePtr> builders;
             if (const auto& list = nk::arg(a, 1); list.isTable()) {
                 // Script lists start at 1, and reading ends at the first entry that is no table:
                 // {A, B, nil, C} gives A and B. Without a list the controller receives no
                 // builders.
                 for (std::size_t i = 1; list[Value(i)].isTable(); ++i) builders.push_back(list[Value(i)].asTable());
             }
             c->removePages(builders, PageAnimation::fromTable(module, "removePages", nk::arg(a, 2).asTable()),
                            optionalNumber(nk::arg(a, 3)), optionalNumber(nk::arg(a, 4)));
             return nk::Values{};
         }))},
    });
}

}  // namespace ScrollPages
