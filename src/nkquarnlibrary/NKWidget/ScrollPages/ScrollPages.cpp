/*
 * Assembles the scroll-pages container from its configuration and wraps the same constructor as a
 * script module. Both module references are resolved before anything is built, so a bad one stops
 * early. The parts then attach in a fixed order, because the model's and the controller's
 * constructors are each handed the container itself and can read what is already in place.
 */
#include "nkquarnlibrary/NKWidget/ScrollPages/ScrollPages.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ScrollPages {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "ScrollPages";

// A module named by the configuration: a record with `new`, or a module path.
Value moduleOf(const TablePtr& config, const char* key) {
    Value module = config->get(key);
    if (module.isNil()) nk::stop(kModule, "new", std::string("config.") + key + " is missing");
    // A path is swapped for the module it loads, so both forms pass the same check for a function
    // under new.
    if (module.isString()) module = NKRequire::require(module.asString());
    if (!module["new"].isFunction()) {
        nk::stop(kModule, "new", std::string("config.") + key + " must be a module record or path with new");
    }
    return module;
}

}  // namespace

double extent(const TablePtr& builder, bool alongX) { return builder->get("scrollSize")[alongX ? "x" : "y"].asNumber(0); }

ContainerPtr newScrollPages(const TablePtr& config) {
    if (!config) nk::stop(kModule, "new", "config is missing");
    Value model = moduleOf(config, "Model"), controller = moduleOf(config, "Controller");
    auto c = std::make_shared<Container>();
    c->config_ = config;
    c->gameObject_ = NKGameObject::addFeaturesTo(Value(c), Value(), config->get("gameObjectNotifications"));
    Value contentBuilder = config->get("contentBuilder");
    c->content_ = contentBuilder.isFunction() ? contentBuilder.call1().as<nk::Group>() : nk::Group::create();
    if (!c->content_) nk::stop(kModule, "new", "config.contentBuilder answers no display group");
    c->insert(c->content_);
    // At this point the container has its config and content, but model() is still null and
    // controller() still nil.
    c->model_ = model["new"].call1({Value(c), config->get("modelConfig")}).as<Model>();
    if (!c->model_) nk::stop(kModule, "new", "config.Model.new answers no page model");
    c->controller_ = controller["new"].call1({Value(c), config->get("controllerConfig")});
    if (c->controller_.isNil()) nk::stop(kModule, "new", "config.Controller.new answers no controller");
    // A controller that is no game object is simply kept as a value, without a parent link.
    if (auto child = NKGameObject::of(c->controller_)) c->gameObject_->gameObject_insert(child);
    // Mirrors the C++ fields under the container's record, where script code reads them by name.
    auto& record = c->record();
    record.set("config", Value(config));
    record.set("content", Value(c->content_));
    record.set("model", Value(c->model_));
    record.set("controller", c->controller_);
    return c;
}

Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     return Value(newScrollPages(nk::arg(a, 0).asTable()));
                                 }))}}));
}

}  // namespace ScrollPages
