#pragma once
// A runtime with every module registered, the registry installed, `widget`
// redirected to the library's widget package and the library path set, as
// start-up leaves them before the first screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

inline void prepareStyleRuntime(nk::Runtime& runtime) {
    registerModules(runtime.service<nk::ModuleLoader>());
    NKRequire::install();
    runtime.setGlobal("NKRequireConfig", nk::Table::record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
    runtime.setGlobal("configNK", nk::Table::record({{"libPath", "nkquarnlibrary."}}));
}

class StyleFixture : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    void SetUp() override { prepareStyleRuntime(runtime); }

    nk::ModuleLoader& loader() { return runtime.service<nk::ModuleLoader>(); }
    void module(const std::string& path, nk::Value value) {
        loader().registerModule(path, [value](const std::string&) { return value; });
    }

    // The message a call stops with ("" when it does not stop).
    static std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "";
    }

    // An image builder making w x h rectangles.
    static nk::Value rects(double w, double h) {
        return nk::Value(nk::makeFunction1([w, h](const nk::Values&) { return nk::Value(nk::Rect::create(w, h)); }));
    }
};
