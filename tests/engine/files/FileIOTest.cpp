/*
 * Exercises whole-file reading, writing and setting aside in the test runtime's documents
 * directory, with real files, directories and links. Failures are provoked through the file system
 * itself, and each must come back as the right step or status with its system error code. After a
 * failure or a refusal the tests also look at what is on disk, since the files already there must
 * survive.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"

namespace {

class FileIO : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::filesystem::path dir = runtime.directory(nk::Directory::Documents);

    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next call looks at it.
    void put(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // A missing file and an empty one both read as an empty string here, so tests ask exists()
    // where that matters.
    static std::string text(const std::filesystem::path& p) {
        std::stringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    }
};

TEST_F(FileIO, AtomicWriteReplacesTheWholeFileAndLeavesNoStagingFile) {
    put(dir / "f.json", std::string(1000, 'x'));
    // A staging file left from before, longer than the new text: if it were not emptied first, old
    // bytes would follow "short" into the target.
    put(dir / "f.json.tmp", std::string(2000, 'y'));
    auto r = nk::files::writeAtomically(dir / "f.json", "short", ".tmp");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(text(dir / "f.json"), "short");
    EXPECT_FALSE(std::filesystem::exists(dir / "f.json.tmp"));
}

TEST_F(FileIO, AtomicWriteThatCannotStageLeavesTheTargetAndSaysWhy) {
    put(dir / "f.json", "old");
    // A directory under the default staging name, the target's name plus "-new", makes opening the
    // staging file fail.
    std::filesystem::create_directory(dir / "f.json-new");
    auto r = nk::files::writeAtomically(dir / "f.json", "new");
    EXPECT_EQ(r.failed, nk::files::WriteResult::Step::Open);
    EXPECT_EQ(r.error.code, EISDIR);
    EXPECT_EQ(text(dir / "f.json"), "old");
}

TEST_F(FileIO, WriteToAFullDeviceIsAFailureNotASuccess) {
    // This Linux device opens normally and refuses every write. So few bytes may wait in a buffer,
    // so a failure at the final flush has to count too.
    auto r = nk::files::writeWholeFile("/dev/full", "bytes");
    EXPECT_EQ(r.failed, nk::files::WriteResult::Step::Write);
    EXPECT_EQ(r.error.code, ENOSPC);
    EXPECT_EQ(r.error.reason, "No space left on device");
}

TEST_F(FileIO, ReadTellsMissingFromReadFromUnreadable) {
    put(dir / "a", "abc");
    EXPECT_EQ(nk::files::readWholeFile(dir / "a").text, "abc");
    auto missing = nk::files::readWholeFile(dir / "none");
    EXPECT_EQ(missing.status, nk::files::ReadResult::Status::Missing);
    EXPECT_EQ(missing.error.code, ENOENT);
    // A directory exists, so this is a failed read and not a missing file.
    EXPECT_EQ(nk::files::readWholeFile(dir).status, nk::files::ReadResult::Status::ReadFailed);
}

TEST_F(FileIO, AFileThatExistsButCannotBeReadIsRefusedNamingItAndLeftAsItIs) {
    std::filesystem::create_directory(dir / "folder");
    // A link to itself: following it ends in ELOOP. The folder fails with EISDIR instead, so two
    // different causes are covered.
    std::filesystem::create_symlink("loop", dir / "loop");
    for (const auto& [name, code] : {std::pair{"folder", EISDIR}, std::pair{"loop", ELOOP}}) {
        SCOPED_TRACE(name);
        auto read = nk::files::readWholeFile(dir / name);
        EXPECT_EQ(read.status, nk::files::ReadResult::Status::ReadFailed);
        EXPECT_EQ(read.error.code, code);
        ASSERT_TRUE(nk::files::unreadable(dir / name));
        EXPECT_EQ(nk::files::unreadable(dir / name)->code, code);
        try {
            (void)nk::files::readOrRefuse(dir / name);
            // Reached only when nothing was thrown, which would let a caller go on as if the file
            // had been read.
            ADD_FAILURE() << "read on";
        } catch (const nk::FileRefusal& e) {
            EXPECT_EQ(e.file(), dir / name);
            // The message gives the full path and the system's reason, the same one that
            // readWholeFile reports.
            EXPECT_NE(std::string(e.what()).find("cannot read '" + (dir / name).string() + "': " + read.error.reason),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_FALSE(nk::files::unreadable(dir / "none")) << "a missing file is no refusal";
    EXPECT_EQ(nk::files::readOrRefuse(dir / "none").status, nk::files::ReadResult::Status::Missing);
    // Refusing must not clear the way by removing what could not be read.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST_F(FileIO, CopyAsideTakesTheFirstFreeNameAndLeavesTheFile) {
    put(dir / "s", "first");
    put(dir / "s-bad-1", "older");
    // Number 1 is taken, so the copy becomes number 2, and the path returned is the one made.
    EXPECT_EQ(nk::files::copyAside(dir / "s", "-bad"), dir / "s-bad-2");
    EXPECT_EQ(text(dir / "s-bad-1"), "older");
    EXPECT_EQ(text(dir / "s-bad-2"), "first");
    EXPECT_EQ(text(dir / "s"), "first");
    // With nothing to copy, the returned path is empty.
    EXPECT_TRUE(nk::files::copyAside(dir / "none", "-bad").empty());
}

TEST_F(FileIO, KeepAsideTakesTheFirstFreeNameAndNeverReplacesOne) {
    put(dir / "s", "first");
    put(dir / "s-bad-1", "older");
    EXPECT_EQ(nk::files::keepAside(dir / "s", "-bad"), dir / "s-bad-2");
    EXPECT_EQ(text(dir / "s-bad-1"), "older");
    EXPECT_EQ(text(dir / "s-bad-2"), "first");
    // Unlike copyAside, this moves the file: the original name is free afterwards.
    EXPECT_FALSE(std::filesystem::exists(dir / "s"));
    EXPECT_TRUE(nk::files::keepAside(dir / "s", "-bad").empty()) << "nothing to move";
}

}  // namespace
