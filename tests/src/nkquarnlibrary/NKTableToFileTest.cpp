/*
 * Runs the saving and loading of JSON tables against real files and checks three things after each
 * step: the returned value, the files left on disk, and what was reported through hits() or the
 * console. A write goes to a staging file named with "-new", which then replaces the target. A
 * file whose text cannot be used is moved to a "-damaged-N" name, so that its text is not lost to
 * a later write. Several tests put a directory or a link where a file is expected, to force system
 * errors.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

class TableFile : public ::testing::Test {
protected:
    nk::Runtime runtime{optionsWithOwnResources()};

    // Gives nil when the text does not decode, so an expectation on a field then fails by its
    // value and needs no separate check.
    static nk::Value decoded(const std::string& name) {
        auto v = nk::json::decode(fileText(name));
        return v ? *v : nk::Value();
    }
};

TEST_F(TableFile, MissingFileWithoutDefaultGivesFalseAndReportsNothing) {
    nk::Value v = NKTableToFile::read("absent.json");
    // The type is checked as well as the value, because nil would also count as not true.
    EXPECT_TRUE(v.isBoolean());
    EXPECT_FALSE(v.asBool());
    EXPECT_TRUE(hits().empty());
}

TEST_F(TableFile, WrittenRecordReadsBackEqualAndLeavesNoStagingFile) {
    auto record = nk::Table::record({{"coins", 12}, {"name", "pilot"},
                                     {"levels", nk::Table::list({true, false, 3.5})}});
    EXPECT_TRUE(NKTableToFile::write(record, "save.json"));
    EXPECT_FALSE(exists("save.json-new"));
    nk::Value back = NKTableToFile::read("save.json");
    // Reading builds a new table, so the two are compared by their encoded text, which covers the
    // nested list too.
    EXPECT_EQ(nk::json::encode(back), nk::json::encode(record));
    EXPECT_TRUE(hits().empty());
}

TEST_F(TableFile, DefaultsToDataTxtInTheDocumentsDirectory) {
    NKTableToFile::write(nk::Table::record({{"a", 1}}));
    EXPECT_EQ(decoded("data.txt")["a"].asNumber(), 1);
}

TEST_F(TableFile, UndecodableFilesAreReportedAndKeptAsideUntouched) {
    struct Case {
        std::string text;
        NKTableToFile::Expect expect;
    };
    using enum NKTableToFile::Expect;
    // Under Value, text that decodes to null or false is refused along with broken text, as
    // neither can be told from a failed read. Under Record, sound JSON such as 5 is refused
    // because it is no record. The run of 100000 brackets must be rejected as text and must not
    // exhaust the stack through nesting.
    for (const Case& c : {Case{"{\"coins\": 5", Value}, Case{"null", Value}, Case{"false", Value},
                          Case{"garbage", Value}, Case{std::string(100000, '['), Value}, Case{"5", Record},
                          Case{"\"coins\"", Record}, Case{"true", Record}}) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // Each case needs a clean start: earlier hits would spoil the count of one, and a leftover
        // first damaged copy would push the next one to the suffix 2.
        NKAnalytics::clearSent();
        std::filesystem::remove(pathOf("save.json-damaged-1"));
        putFile("save.json", c.text);
        nk::Value v = NKTableToFile::read("save.json", nk::Directory::Documents, std::nullopt, c.expect);
        EXPECT_FALSE(v.truthy());
        ASSERT_EQ(hits().size(), 1u);
        EXPECT_EQ(hits()[0], "NKTableToFile: File 'save.json' is not a JSON file.");
        EXPECT_EQ(fileText("save.json-damaged-1"), c.text);
        // The file was moved and not copied, so the name is free again.
        EXPECT_FALSE(exists("save.json"));
    }
}

// An empty file is treated like a missing one, not like a damaged one: nothing is reported, and
// the next write replaces it without keeping a copy.
TEST_F(TableFile, AnEmptyFileHoldsNothingSaved) {
    putFile("save.json", "");
    EXPECT_FALSE(NKTableToFile::read("save.json").truthy());
    EXPECT_FALSE(NKTableToFile::readRecord("save.json"));
    EXPECT_TRUE(hits().empty());
    EXPECT_FALSE(exists("save.json-damaged-1"));
    EXPECT_TRUE(NKTableToFile::write(nk::Table::record({{"a", 1}}), "save.json"));
    EXPECT_FALSE(exists("save.json-damaged-1"));
}

// The resource directory is only ever read here. Damage there gives a console warning in place of
// a move, a default is used without being copied in, and a write is refused before even its
// staging file appears.
TEST_F(TableFile, ResourceFilesAreReportedButNeverMovedOrWritten) {
    for (const char* damaged : {"{oops", "5"}) {
        SCOPED_TRACE(damaged);
        putFile("Tunables.json", damaged, nk::Directory::Resource);
        EXPECT_FALSE(NKTableToFile::readRecord("Tunables.json", nk::Directory::Resource));
        EXPECT_EQ(fileText("Tunables.json", nk::Directory::Resource), damaged);
        EXPECT_FALSE(exists("Tunables.json-damaged-1", nk::Directory::Resource));
        EXPECT_TRUE(runtime.console().contains(
            "WARNING : NKTableToFile : read - the resource file 'Tunables.json' is damaged; it is left as it is"));
    }
    putFile("Defaults.json", "{\"b\":2}", nk::Directory::Resource);
    auto v = NKTableToFile::readRecord("Missing.json", nk::Directory::Resource,
                                       NKTableToFile::DefaultFile{"Defaults.json", nk::Directory::Resource});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("b").asNumber(), 2);
    EXPECT_FALSE(exists("Missing.json", nk::Directory::Resource)) << "a default is copied only where we may write";
    EXPECT_FALSE(NKTableToFile::write(nk::Table::record({{"a", 1}}), "Written.json", nk::Directory::Resource));
    EXPECT_FALSE(exists("Written.json", nk::Directory::Resource));
    EXPECT_FALSE(exists("Written.json-new", nk::Directory::Resource));
}

// The number in the suffix moves on to the next free one, so a second damaged file does not
// replace the copy of the first.
TEST_F(TableFile, EveryDamagedCopyIsKeptUnderItsOwnName) {
    putFile("save.json", "first damage");
    NKTableToFile::read("save.json");
    putFile("save.json", "second damage");
    NKTableToFile::read("save.json");
    EXPECT_EQ(fileText("save.json-damaged-1"), "first damage");
    EXPECT_EQ(fileText("save.json-damaged-2"), "second damage");
}

TEST_F(TableFile, DamagedFileIsKeptBeforeTheNextWriteReplacesIt) {
    putFile("save.json", "{\"coins\": 99");
    // This read already moves the damaged text aside, so the write below finds no target.
    EXPECT_FALSE(NKTableToFile::read("save.json").truthy());
    NKTableToFile::write(nk::Table::record({{"coins", 0}}), "save.json");
    EXPECT_EQ(fileText("save.json-damaged-1"), "{\"coins\": 99");
    EXPECT_EQ(decoded("save.json")["coins"].asNumber(), 0);
}

// A write looks at the existing target before replacing it. Without that check, a caller that
// saves without reading first would destroy text that might still be rescued.
TEST_F(TableFile, WriteKeepsADamagedFileAsideEvenWhenNothingReadItFirst) {
    putFile("save.json", "{\"coins\": 99");
    NKTableToFile::write(nk::Table::record({{"coins", 0}}), "save.json");
    EXPECT_EQ(fileText("save.json-damaged-1"), "{\"coins\": 99");
    NKTableToFile::write(nk::Table::record({{"coins", 1}}), "save.json");
    EXPECT_FALSE(exists("save.json-damaged-2")) << "a sound file is simply replaced";
}

TEST_F(TableFile, MissingFileTakesTheDefaultsTextUnchangedAndKeepsIt) {
    // The uneven spacing is deliberate: if the default were decoded and encoded again before being
    // stored, the text would no longer match.
    const std::string text = "{ \"music\" :true,\n  \"volume\": 0.5 }";
    putFile("Defaults.json", text, nk::Directory::Resource);
    NKTableToFile::DefaultFile def{"Defaults.json", nk::Directory::Resource};
    nk::Value v = NKTableToFile::read("opts.json", nk::Directory::Documents, def);
    EXPECT_TRUE(v["music"].asBool());
    EXPECT_EQ(v["volume"].asNumber(), 0.5);
    EXPECT_EQ(fileText("opts.json"), text);
    EXPECT_FALSE(exists("opts.json-new"));

    // With the default gone, only the copy stored by the first read can supply the volume.
    std::filesystem::remove(pathOf("Defaults.json", nk::Directory::Resource));
    EXPECT_EQ(NKTableToFile::read("opts.json", nk::Directory::Documents, def)["volume"].asNumber(), 0.5);
    EXPECT_TRUE(hits().empty());
}

TEST_F(TableFile, DefaultReplacesALongerDamagedFileWholeAfterKeepingItAside) {
    // More than 500 characters and no closing brace, so it is both damaged and far longer than the
    // default of 7 characters. Writing over it without cutting it off would leave old digits
    // behind the new text.
    const std::string damaged = "{\"a\": [" + std::string(500, '1') + "]";
    putFile("opts.json", damaged);
    putFile("Defaults.json", "{\"b\":2}", nk::Directory::Resource);
    nk::Value v = NKTableToFile::read("opts.json", nk::Directory::Documents,
                                      NKTableToFile::DefaultFile{"Defaults.json", nk::Directory::Resource});
    EXPECT_EQ(v["b"].asNumber(), 2);
    EXPECT_EQ(fileText("opts.json"), "{\"b\":2}");
    EXPECT_EQ(fileText("opts.json-damaged-1"), damaged);
}

// A default that is itself missing is no error: the result is false, nothing is reported and no
// file is created.
TEST_F(TableFile, MissingDefaultGivesFalse) {
    nk::Value v = NKTableToFile::read("opts.json", nk::Directory::Documents,
                                      NKTableToFile::DefaultFile{"Nowhere.json", nk::Directory::Resource});
    EXPECT_FALSE(v.truthy());
    EXPECT_FALSE(exists("opts.json"));
    EXPECT_TRUE(hits().empty());
}

TEST_F(TableFile, DefaultThatIsNotJsonIsReportedAndNotCopied) {
    putFile("Broken.json", "{oops", nk::Directory::Resource);
    nk::Value v = NKTableToFile::read("opts.json", nk::Directory::Documents,
                                      NKTableToFile::DefaultFile{"Broken.json", nk::Directory::Resource});
    EXPECT_FALSE(v.truthy());
    // The message names the default file and not opts.json, which tells a broken default from a
    // damaged save.
    EXPECT_EQ(hits(), std::vector<std::string>{"NKTableToFile: Default file 'Broken.json' is not a JSON file."});
    EXPECT_FALSE(exists("opts.json"));
}

TEST_F(TableFile, LeftoverStagingFileLongerThanTheNewTextDoesNotSpoilTheWrite) {
    // The old staging text is over 300 characters and the new one is 7, so a staging file opened
    // without being emptied would carry the tail into save.json.
    putFile("save.json-new", "{\"old\": \"" + std::string(300, 'x') + "\"}");
    EXPECT_TRUE(NKTableToFile::write(nk::Table::record({{"n", 1}}), "save.json"));
    EXPECT_EQ(fileText("save.json"), "{\"n\":1}");
    EXPECT_FALSE(exists("save.json-new"));
}

TEST_F(TableFile, StagingFileThatCannotBeOpenedFailsThreeTimesAndLeavesTheTarget) {
    putFile("save.json", "{\"kept\":true}");
    // A directory cannot be opened for writing, so each attempt fails in the same way. The three
    // equal hits show three attempts, and the target is untouched because it is replaced only once
    // a staging file is complete.
    std::filesystem::create_directory(pathOf("save.json-new"));
    EXPECT_FALSE(NKTableToFile::write(nk::Table::record({{"n", 1}}), "save.json"));
    ASSERT_EQ(hits().size(), 3u);
    for (const auto& h : hits()) {
        EXPECT_EQ(h, "NKTableToFile: Failed to open 'save.json-new' as 'w'. Code 21, Reason: Is a directory");
    }
    EXPECT_EQ(fileText("save.json"), "{\"kept\":true}");
}

TEST_F(TableFile, FailedWriteOfTheStagingFileIsReportedAndRetried) {
    putFile("save.json", "{\"kept\":true}");
    // On Linux, /dev/full opens normally but fails each write with "no space left". One hit
    // followed by success means that the link was gone by the second attempt; had it stayed, the
    // retry would have failed as well.
    std::filesystem::create_symlink("/dev/full", pathOf("save.json-new"));
    EXPECT_TRUE(NKTableToFile::write(nk::Table::record({{"n", 1}}), "save.json"));
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0],
              "NKTableToFile: Failed to write to file 'save.json-new'. Code 28, Reason: No space left on device");
    EXPECT_EQ(fileText("save.json"), "{\"n\":1}");
}

TEST_F(TableFile, TargetThatCannotBeReadIsReportedOnceAndNeverWrittenOver) {
    // A directory that is not empty stands in for a target that exists but cannot be read. Its
    // content cannot be judged, so the write gives up at once, without the retries used for
    // staging errors and without leaving a staging file.
    std::filesystem::create_directories(pathOf("save.json") / "inside");
    EXPECT_FALSE(NKTableToFile::write(nk::Table::record({{"n", 1}}), "save.json"));
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0], "NKTableToFile: Refused to write over the unreadable file 'save.json'. Code 21, Reason: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(pathOf("save.json") / "inside"));
    EXPECT_FALSE(exists("save.json-new"));
}

TEST_F(TableFile, FileThatExistsButCannotBeReadStopsTheReadNamingItAndIsLeftAsItIs) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    };
    // The link's target is its own file name, which is resolved in the link's directory, so
    // following it leads back to itself until the system gives up. The lambdas capture nothing and
    // therefore convert to the plain function pointer in Case.
    for (const Case& c : {Case{"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inside"); },
                               "Is a directory"},
                          Case{"a link to itself", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); },
                               "Too many levels of symbolic links"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(pathOf("save.json"));
        c.make(pathOf("save.json"));
        try {
            // A default is passed to show that an unreadable file is not taken for a missing one:
            // the read must throw before it turns to the default.
            NKTableToFile::read("save.json", nk::Directory::Documents,
                                NKTableToFile::DefaultFile{"save.json", nk::Directory::Resource});
            // This failure is not fatal, so the second case still runs if the first one does not
            // throw.
            ADD_FAILURE() << "read on";
        } catch (const nk::FileRefusal& e) {
            EXPECT_EQ(e.file(), pathOf("save.json"));
            EXPECT_EQ(std::string(e.what()), "ERROR : files : read - cannot read '" + pathOf("save.json").string() + "': " +
                                                 c.reason + "; the file is left as it is and nothing is written over it");
        }
        EXPECT_FALSE(exists("save.json-damaged-1"));
        EXPECT_FALSE(exists("save.json-new"));
    }
}

TEST_F(TableFile, FailingWriteWarnsOnceUntilAWriteSucceedsAgain) {
    putFile("save.json", "{\"kept\":true}");
    std::filesystem::create_directory(pathOf("save.json-new"));
    const std::string warning = "WARNING : NKTableToFile : write - cannot save '" + pathOf("save.json").string() +
                                "': cannot open 'save.json-new': Is a directory; its values are kept and written at the next save";
    // Every save fails, but the console warning appears once for all three. The success further
    // down prints its own "again" line, which tells the user that saving works once more.
    for (int save = 0; save < 3; ++save) EXPECT_FALSE(NKTableToFile::write(nk::Table::record({{"n", save}}), "save.json"));
    EXPECT_EQ(runtime.console().count(warning), 1u);
    std::filesystem::remove(pathOf("save.json-new"));
    EXPECT_TRUE(NKTableToFile::write(nk::Table::record({{"n", 3}}), "save.json"));
    EXPECT_TRUE(runtime.console().contains("WARNING : NKTableToFile : write - saved '" + pathOf("save.json").string() + "' again"));
    EXPECT_EQ(fileText("save.json"), "{\"n\":3}");
}

// A nil table is an error of the caller and not of the disk, so it throws instead of returning
// false.
TEST_F(TableFile, AbsentRecordStops) {
    try {
        NKTableToFile::write(nk::Value(), "save.json");
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKTableToFile : write - table to write is nil!");
    }
}

TEST_F(TableFile, OnlyTheWindowsPlatformDeletesTheTargetBeforeTheRename) {
    // Without a staging file the rename fails, which shows whether the target went first.
    putFile("save.json", "{}");
    // The call fails on both platforms because there is nothing to rename. On POSIX systems a
    // rename replaces an existing target in one step, so the target must still be there
    // afterwards.
    EXPECT_FALSE(NKTableToFile::removeNewFromFilename("save.json", nk::Directory::Documents));
    EXPECT_TRUE(exists("save.json"));

    // The platform is looked up in this global at the time of the call, so changing it halfway
    // through the test is enough to switch to the other path.
    runtime.setGlobal("platform", nk::Table::record({{"name", "win"}, {"win", true}}));
    EXPECT_FALSE(NKTableToFile::removeNewFromFilename("save.json", nk::Directory::Documents));
    EXPECT_FALSE(exists("save.json"));
    // One hit for each failed rename.
    EXPECT_EQ(hits().size(), 2u);
}

TEST_F(TableFile, ModuleValueReadsAndWritesByDirectoryName) {
    nk::Value m = NKTableToFile::moduleValue();
    // Script callers pass the directory by name, as a string, where C++ callers pass the enum. The
    // last read omits it and looks in the documents directory, where no m.json was written.
    m["write"].call({nk::Table::record({{"x", 7}}), "m.json", "TemporaryDirectory"});
    EXPECT_TRUE(exists("m.json", nk::Directory::Temporary));
    EXPECT_EQ(m["read"].call1({"m.json", "TemporaryDirectory"})["x"].asNumber(), 7);
    EXPECT_FALSE(m["read"].call1({"m.json"}).truthy());
}

}  // namespace
