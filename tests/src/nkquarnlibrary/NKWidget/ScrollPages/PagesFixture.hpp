#pragma once
// A scroll-pages container on the stage at the origin, built through the
// module registry, with page builders of plain rectangles that record their
// builds under their names.
#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Models/LineMosaic.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/ScrollPages.hpp"
#include "support/ControlsHarness.hpp"

namespace testsupport {

class PagesFixture : public ControlsHarness {
protected:
    ScrollPages::ContainerPtr container;
    std::vector<nk::TablePtr> builders;

    // A builder of a w x h page named `name` (its rectangle's record keeps the name).
    nk::TablePtr builder(double w, double h, std::string name, double key = 0) {
        auto build = nk::Value(nk::makeFunction1([this, w, h, name](const nk::Values&) {
            recorder.add("build " + name);
            auto page = nk::Rect::create(w, h);
            page->record().set("name", nk::Value(name));
            return nk::Value(page);
        }));
        return nk::Table::record({{"scrollSize", nk::Value(nk::Table::record({{"x", w}, {"y", h}}))},
                                  {"build", build},
                                  {"name", nk::Value(name)},
                                  {"key", key}});
    }
    // Model configuration along `axis` with lines of `room` and a window of `window`.
    static nk::TablePtr modelConfig(const std::string& axis, double room, double window) {
        return nk::Table::record({{"scrollableCoord", axis},
                                  {"limitedCoord", axis == "x" ? "y" : "x"},
                                  {"maxLimitedSize", room},
                                  {"maxScrollableSize", window}});
    }
    // Orders builders by their `key`; equal keys answer "eq".
    static nk::Value byKey() {
        return nk::Value(nk::makeFunction1([](const nk::Values& a) {
            double listed = nk::arg(a, 0)["key"].asNumber(), sought = nk::arg(a, 1)["key"].asNumber();
            return nk::Value(listed == sought ? "eq" : listed < sought ? "lt" : "gt");
        }));
    }
    void make(const std::string& controllerModule, const nk::TablePtr& model, const nk::TablePtr& controller) {
        container = ScrollPages::newScrollPages(nk::Table::record({{"Model", LineMosaic::kModulePath},
                                                                   {"modelConfig", nk::Value(model)},
                                                                   {"Controller", controllerModule},
                                                                   {"controllerConfig", nk::Value(controller)}}));
        onStage(container);
    }
    LineMosaic::Model& mosaic() { return static_cast<LineMosaic::Model&>(*container->model()); }
    void add(double w, double h, const std::string& name, double key = 0) {
        builders.push_back(builder(w, h, name, key));
        container->model()->insertBuilder(builders.back());
    }
    // The names of the pages that exist, in list order.
    std::vector<std::string> pages() {
        std::vector<std::string> names;
        for (std::size_t i = 1; i <= container->model()->builderCount(); ++i) {
            auto b = container->model()->builderAt(i);
            if (container->model()->pageOf(b)) names.push_back(b->get("name").asString("?"));
        }
        return names;
    }
    nk::DisplayObjectPtr page(std::size_t index) { return container->model()->pageOf(builders.at(index)); }
};

}  // namespace testsupport
