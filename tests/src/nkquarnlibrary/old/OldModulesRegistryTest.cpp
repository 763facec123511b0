// The registry finds the first versions of the product database, the
// transition registry and the trials manager by versioned name, silently and
// never their successors.
#include <gtest/gtest.h>

#include <string>

#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"
#include "src/StartupFixture.hpp"

namespace {

struct Lookup {
    const char* name;
    const char* requested;
    const char* oldPath;
    const char* successor;
};

const Lookup kLookups[] = {
    {"ProductsByName", "NKProductsDB-v1", NKProductsDBV1::kModulePath, "nkquarnlibrary.NKProductsDB"},
    {"ProductsInTheLibrary", "nkquarnlibrary.NKProductsDB-v1", NKProductsDBV1::kModulePath,
     "nkquarnlibrary.NKProductsDB"},
    {"ProductsByOldPath", NKProductsDBV1::kModulePath, NKProductsDBV1::kModulePath, "nkquarnlibrary.NKProductsDB"},
    {"TransitionsByName", "NKTransition-v1", NKTransitionV1::kModulePath, "nkquarnlibrary.NKTransition"},
    {"TransitionsInTheLibrary", "nkquarnlibrary.NKTransition-v1", NKTransitionV1::kModulePath,
     "nkquarnlibrary.NKTransition"},
    {"TransitionsByOldPath", NKTransitionV1::kModulePath, NKTransitionV1::kModulePath, "nkquarnlibrary.NKTransition"},
    {"TrialsByName", "NKTrialsManager-v1", NKTrialsManagerV1::kModulePath, "nkquarnlibrary.NKTrialsManager"},
    {"TrialsInTheLibrary", "nkquarnlibrary.NKTrialsManager-v1", NKTrialsManagerV1::kModulePath,
     "nkquarnlibrary.NKTrialsManager"},
    {"TrialsByOldPath", NKTrialsManagerV1::kModulePath, NKTrialsManagerV1::kModulePath,
     "nkquarnlibrary.NKTrialsManager"},
};

class OldModuleLookup : public startuptest::StartupFixture, public ::testing::WithParamInterface<Lookup> {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::install();
        runtime.console().clear();
    }
};

TEST_P(OldModuleLookup, GivesTheOldModuleSilently) {
    const Lookup& l = GetParam();
    nk::Value found = NKRequire::require(l.requested);
    ASSERT_TRUE(found.isTable());
    auto direct = loader().load(l.oldPath);
    ASSERT_TRUE(direct.found);
    EXPECT_EQ(found, direct.value);
    EXPECT_EQ(NKRequire::require(l.requested), found) << "kept";
    EXPECT_TRUE(runtime.console().lines().empty()) << runtime.console().lines().front();
    if (loader().isLoaded(l.successor)) {
        EXPECT_NE(found, loader().load(l.successor).value) << "never the successor";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, OldModuleLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
