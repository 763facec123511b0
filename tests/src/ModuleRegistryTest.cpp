/*
 * Checks how NKRequire turns a requested dotted path into a module and what it does when none is
 * found. Each test registers fake modules with the loader, requires a path, then looks at the
 * returned value, the list of loader calls and the console lines. Together they pin down the
 * search order: redirects, the old folder for names with a version, and the bare name as a
 * fallback. The last tests cover the string and path splitting on their own.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

class ModuleRegistry : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Declared after `runtime`, because members are initialised in order and this reference comes
    // from it.
    nk::ModuleLoader& loader = runtime.service<nk::ModuleLoader>();
    // One entry per loader call, so a repeated or unwanted load shows up as an extra line.
    std::vector<std::string> loads;

    void SetUp() override {
        runtime.setGlobal("NKRequireConfig",
                          nk::Table::record({{"widget", "nkquarnlibrary.widgetLibrary.widget"}}));
        NKRequire::install();
    }
    // The fake module's value is the path it was loaded as, so the result of `require` tells which
    // candidate was chosen.
    void provide(const std::string& path) {
        loader.registerModule(path, [this](const std::string& as) {
            loads.push_back(as);
            return nk::Value(as);
        });
    }
};

TEST_F(ModuleRegistry, VersionedSheetPathTriesTheOldFolderSilentlyThenLoadsTheFullPath) {
    provide("assets.General.General-sheet");
    EXPECT_EQ(NKRequire::require("assets.General.General-sheet").asString(),
              "assets.General.General-sheet");
    // The hyphen makes "sheet" look like a version, so the old folder is tried first. That miss
    // must leave no trace on the console.
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST_F(ModuleRegistry, VersionedNameLoadsFromTheOldFolder) {
    provide("nkquarnlibrary.old.NKStyle-v1");
    // The bare module is present too, to prove that it is not touched while the versioned one
    // exists.
    provide("nkquarnlibrary.NKStyle");
    EXPECT_EQ(NKRequire::require("nkquarnlibrary.NKStyle-v1").asString(),
              "nkquarnlibrary.old.NKStyle-v1");
    EXPECT_EQ(loads, std::vector<std::string>{"nkquarnlibrary.old.NKStyle-v1"});
}

TEST_F(ModuleRegistry, UnknownVersionFallsBackToTheBareNameAfterOneMessage) {
    provide("nkquarnlibrary.NKFB");
    EXPECT_EQ(NKRequire::require("nkquarnlibrary.NKFB-v9").asString(), "nkquarnlibrary.NKFB");
    EXPECT_EQ(runtime.console().lines().size(), 1u);
}

TEST_F(ModuleRegistry, WidgetIsRedirectedInAnyFolderButNotWhenVersioned) {
    provide("nkquarnlibrary.widgetLibrary.widget");
    EXPECT_EQ(NKRequire::require("widget").asString(), "nkquarnlibrary.widgetLibrary.widget");
    EXPECT_EQ(NKRequire::require("a.b.widget").asString(), "nkquarnlibrary.widgetLibrary.widget");
    // The old folder does not depend on the requested one: a request under "a." still ends in
    // "nkquarnlibrary.old.".
    provide("nkquarnlibrary.old.widget-v2");
    EXPECT_EQ(NKRequire::require("a.widget-v2").asString(), "nkquarnlibrary.old.widget-v2");
}

TEST_F(ModuleRegistry, RedirectWithoutFolderKeepsTheRequestedFolder) {
    // SetUp has already installed NKRequire, so this also shows that a redirect table set later
    // takes effect.
    runtime.setGlobal("NKRequireConfig", nk::Table::record({{"foo", "bar"}}));
    provide("a.b.bar");
    EXPECT_EQ(NKRequire::require("a.b.foo").asString(), "a.b.bar");
}

TEST_F(ModuleRegistry, MissingModulePrintsTwiceEveryTimeAndIsNotRemembered) {
    EXPECT_TRUE(NKRequire::require("Screens.Nowhere.Nothing").isNil());
    // One failed call accounts for two messages. A second call brings the count to 4, which shows
    // that the miss is looked up afresh.
    EXPECT_EQ(runtime.console().count("module 'Screens.Nowhere.Nothing' not found"), 2u);
    EXPECT_TRUE(NKRequire::require("Screens.Nowhere.Nothing").isNil());
    EXPECT_EQ(runtime.console().count("module 'Screens.Nowhere.Nothing' not found"), 4u);
}

TEST_F(ModuleRegistry, ModulesLoadOnceAndLearnTheirLoadPath) {
    provide("a.b");
    NKRequire::require("a.b");
    NKRequire::require("a.b");
    // `oldRequire` must find the module that `require` has already loaded and not run its loader
    // again.
    NKRequire::oldRequire("a.b");
    EXPECT_EQ(loads, std::vector<std::string>{"a.b"});
}

TEST_F(ModuleRegistry, ModuleWhoseBodyFailsIsReportedNotThrown) {
    // The return type is spelt out because the body only throws; without it the lambda would
    // return void and not fit the loader's signature.
    loader.registerModule("bad.Module", [](const std::string&) -> nk::Value {
        throw std::runtime_error("boom");
    });
    EXPECT_TRUE(NKRequire::require("bad.Module").isNil());
    EXPECT_TRUE(runtime.console().contains("boom"));
}

TEST_F(ModuleRegistry, APathTakesOneModuleAndOnlyARegisteredOneIsReplaced) {
    provide("a.b");
    // Turns an `nk::Error` into its text. Other exceptions pass through and fail the test.
    auto failure = [&](auto&& call) {
        try {
            call();
        } catch (const nk::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(failure([&] { provide("a.b"); }), "modules: two modules are registered under 'a.b'");
    EXPECT_EQ(failure([&] { loader.replaceModule("a.c", [](const std::string&) { return nk::Value(); }); }),
              "modules: no module is registered under 'a.c' to replace");
    // Replacing happens before the first `require`, so the recorded list stays empty if the old
    // loader was really dropped.
    loader.replaceModule("a.b", [](const std::string&) { return nk::Value("stand-in"); });
    EXPECT_EQ(NKRequire::require("a.b").asString(), "stand-in");
    EXPECT_TRUE(loads.empty()) << "the first loader is gone";
}

TEST_F(ModuleRegistry, AModuleWhoseDependencyDoesNotLoadFailsNamingIt) {
    loader.registerModule("a.dependent", [this](const std::string&) {
        loader.loadDependency("a.missing");
        return nk::Value("loaded");
    });
    auto r = loader.load("a.dependent");
    EXPECT_FALSE(r.found);
    EXPECT_NE(r.message.find("a.missing"), std::string::npos) << r.message;
    // Once the dependency is registered the same load succeeds, so an earlier failure must not be
    // remembered.
    provide("a.missing");
    EXPECT_EQ(loader.load("a.dependent").value.asString(), "loaded");
}

TEST_F(ModuleRegistry, DataPathsNeverLeaveTheResourceDirectory) {
    // The cases are dots alone, empty parts in the middle, a slash inside a part, and a trailing
    // dot.
    for (const char* path : {"..", "a...b", "a./etc/passwd", "a.b."}) {
        EXPECT_FALSE(loader.load(path).found) << path;
    }
}

TEST(StringSplit, FollowsTheFieldRules) {
    using V = std::vector<std::string>;
    // Empty fields count only between two separators: "a..b" gives three fields, while a leading
    // or trailing separator adds none and an empty string gives no fields at all.
    EXPECT_EQ(stringSplit("a.b.c", "."), (V{"a", "b", "c"}));
    EXPECT_EQ(stringSplit(".a.b", "."), (V{"a", "b"}));
    EXPECT_EQ(stringSplit("a..b", "."), (V{"a", "", "b"}));
    EXPECT_EQ(stringSplit("a.b.", "."), (V{"a", "b"}));
    EXPECT_EQ(stringSplit("", "."), V{});
}

TEST(PathParts, NameSplitsAtTheFirstHyphen) {
    // The folder ends with the last dot and keeps it, so the hyphen in "x-y." is ignored. The rest
    // splits at its first hyphen, leaving later hyphens in the version.
    auto p = NKRequire::splitPath("x-y.General-sheet-2");
    EXPECT_EQ(p.folder, "x-y.");
    EXPECT_EQ(p.name, "General");
    EXPECT_EQ(p.version, "sheet-2");
    EXPECT_EQ(NKRequire::splitPath("Name-").version, "");
}

}  // namespace
