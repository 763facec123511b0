// Secrets kept by name in an owner-only file of the documents directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/CredentialStore.hpp"

namespace {

// Options for a second runtime over a folder that an earlier one used; apart from the folder the
// test defaults stand.
nk::RuntimeOptions inFolder(const std::filesystem::path& documents) {
    auto o = nk::RuntimeOptions::forTests();
    o.documentsDir = documents;
    return o;
}

// Gives the nine permission bits without the file type, so 0600 means the owner alone reads and
// writes. A failing stat is reported but does not stop the test; the zeroed struct then gives 0,
// which no caller expects.
unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

TEST(CredentialStore, KeepsSecretsAcrossRunsInAnOwnerOnlyFile) {
    std::filesystem::path documents;
    {
        // The inner block ends this runtime before the second one opens the folder, so whatever
        // the second finds has come through the file and not from memory.
        nk::Runtime runtime(nk::RuntimeOptions::forTests());
        documents = runtime.directory(nk::Directory::Documents);
        auto& store = runtime.service<nk::CredentialStore>();
        EXPECT_EQ(store.get("token"), std::nullopt);
        EXPECT_TRUE(store.put("token", "{\"token\":\"t-1\"}"));
        EXPECT_TRUE(store.put("other", "s"));
        EXPECT_EQ(modeOf(store.file()), 0600u);
        EXPECT_EQ(store.file().filename(), "credentials.json");
        // The value put above contains t-1, so this search over each console line fails as soon as
        // a stored value is printed, even inside a longer message.
        for (const auto& line : runtime.console().lines()) EXPECT_EQ(line.find("t-1"), std::string::npos) << line;
    }
    nk::Runtime again(inFolder(documents));
    auto& store = again.service<nk::CredentialStore>();
    EXPECT_EQ(store.get("token"), "{\"token\":\"t-1\"}");
    EXPECT_TRUE(store.erase("token"));
    EXPECT_EQ(store.get("token"), std::nullopt);
    EXPECT_EQ(store.get("other"), "s");
    // The file itself is read, because get() returning nothing would also be true of a store that
    // only forgot the secret in memory.
    auto text = nk::files::readWholeFile(store.file()).text;
    EXPECT_EQ(text.find("t-1"), std::string::npos) << "erased from the file";
    // The folder has to outlast the first runtime for the second one to read it, so the test
    // removes it itself.
    std::filesystem::remove_all(documents);
}

TEST(CredentialStore, AWiderFileIsNarrowedOnTheNextWrite) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    auto& store = runtime.service<nk::CredentialStore>();
    std::filesystem::create_directories(store.file().parent_path());
    // The service already exists here but has not been asked for a secret; the file must be in
    // place before the first get, which is expected to find it.
    std::ofstream(store.file()) << "{\"a\":\"1\"}";
    // Mode 0777 is set on purpose: reading such a file still works and get returns its value,
    // while the put that follows must bring it back to 0600.
    std::filesystem::permissions(store.file(), std::filesystem::perms::all);
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_TRUE(store.put("b", "2"));
    EXPECT_EQ(modeOf(store.file()), 0600u);
}

struct DamageCase {
    const char* name;
    std::string text;
};

class DamagedCredentials : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCredentials, CountAsEmptyWithOneWarningNamingTheFile) {
    nk::Runtime runtime(nk::RuntimeOptions::forTests());
    auto& store = runtime.service<nk::CredentialStore>();
    std::filesystem::create_directories(store.file().parent_path());
    // The damage is written before the first get, so it is what the store loads.
    std::ofstream(store.file(), std::ios::binary) << GetParam().text;
    EXPECT_EQ(store.get("a"), std::nullopt);
    EXPECT_EQ(store.get("b"), std::nullopt);
    // Two gets have run by now and the count must still be 1: the damaged file is reported once,
    // not at each lookup.
    EXPECT_EQ(runtime.console().count("WARNING : CredentialStore : load - '" + store.file().string() + "'"), 1u);
    // Damage does not block the store: a put afterwards succeeds and its value can be read back.
    EXPECT_TRUE(store.put("a", "fresh"));
    EXPECT_EQ(store.get("a"), "fresh");
}

// The cases are text cut off in the middle, valid JSON that is a list, a record whose value is not
// a text, and a well-formed record with a value of 70000 characters, which only its size can
// disqualify.
INSTANTIATE_TEST_SUITE_P(Table, DamagedCredentials,
                         ::testing::Values(DamageCase{"NotJson", "{\"a\":"}, DamageCase{"AList", "[\"a\"]"},
                                           DamageCase{"ANumberValue", "{\"a\":1}"},
                                           DamageCase{"TooLarge", "{\"a\":\"" + std::string(70000, 'x') + "\"}"}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
