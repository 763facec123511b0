// The registry finds the first versions of the product database, the
// transition registry, the trials manager, the analytics wrapper, the
// micro-post module and the social-network clients by versioned name, and the
// OAuth client by its full path, silently and never their successors.
#include <gtest/gtest.h>

#include <string>

#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/ExternalLibraries/TwitterV1.hpp"
#include "nkquarnlibrary/old/NKAnalyticsV1.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"
#include "nkquarnlibrary/old/NKTwitterV1.hpp"
#include "src/StartupFixture.hpp"

namespace {

struct Lookup {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores. It must also be unique in the table.
    const char* name;
    const char* requested;
    // Where the module is registered. Loading it from there must give the same value as the
    // requested name.
    const char* oldPath;
    // The current module that a lookup ignoring the version would find instead.
    const char* successor;
    const char* loadLine = nullptr;  // what the module itself prints as it loads, then its own warnings
};

// A module can be asked for by its bare versioned name, by that name under the library's prefix,
// or by its full old path, and all lead to the same oldPath. Only the analytics wrapper prints a
// line while loading, so the other rows expect an empty console.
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
    {"AnalyticsByName", "NKAnalytics-v1", NKAnalyticsV1::kModulePath, "nkquarnlibrary.NKAnalytics",
     NKAnalyticsV1::kLoadMessage},
    {"MicropostByName", "NKTwitter-v1", NKTwitterV1::kModulePath, "nkquarnlibrary.NKTwitter"},
    {"OAuthClientByFullPath", TwitterV1::kModulePath, TwitterV1::kModulePath, "nkquarnlibrary.NKTwitter"},
    {"SocialV1ByName", "NKFB-v1", NKFBV1::kModulePath, "nkquarnlibrary.NKFB"},
    {"SocialV1ByOldPath", NKFBV1::kModulePath, NKFBV1::kModulePath, "nkquarnlibrary.NKFB"},
    {"SocialV2ByName", "NKFB-v2", NKFBV2::kModulePath, "nkquarnlibrary.NKFB"},
    {"SocialV2InTheLibrary", "nkquarnlibrary.NKFB-v2", NKFBV2::kModulePath, "nkquarnlibrary.NKFB"},
};

class OldModuleRegistry : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::install();
        // Clears what loading the configuration printed, so that the lines read later come from
        // the lookup alone.
        runtime.console().clear();
    }
};

class OldModuleLookup : public OldModuleRegistry, public ::testing::WithParamInterface<Lookup> {};

TEST_P(OldModuleLookup, GivesTheOldModuleSilently) {
    const Lookup& l = GetParam();
    nk::Value found = NKRequire::require(l.requested);
    ASSERT_TRUE(found.isTable());
    // Goes to the loader directly, past the name rules. It runs before the console is read, so
    // anything printed by a second load would be noticed too.
    auto direct = loader().load(l.oldPath);
    ASSERT_TRUE(direct.found);
    EXPECT_EQ(found, direct.value);
    EXPECT_EQ(NKRequire::require(l.requested), found) << "kept";
    const auto& lines = runtime.console().lines();
    if (!l.loadLine) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), l.loadLine);
        // The load line must come first. Each line after it has to begin with the module's own
        // warning prefix.
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("WARNING : NKAnalytics-v1 : ", 0), 0u) << lines[i];
    }
    // Asked before load(), which would otherwise bring the successor in itself. When it is not
    // loaded, the lookup cannot have returned it.
    if (loader().isLoaded(l.successor)) {
        EXPECT_NE(found, loader().load(l.successor).value) << "never the successor";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, OldModuleLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// The OAuth client is registered under its full path only.
TEST_F(OldModuleRegistry, TheOAuthClientsBareNameGivesNothing) {
    EXPECT_TRUE(NKRequire::require("Twitter-v1").isNil());
    // The failed lookup must not load the client as a side effect either.
    EXPECT_FALSE(loader().isLoaded(TwitterV1::kModulePath));
}

}  // namespace
