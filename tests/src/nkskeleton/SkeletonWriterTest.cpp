/*
 * Runs the skeleton generator as a separate program and checks its exit status, its error text and
 * the file it writes. Each test works in a directory that is made before it and removed after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Runtime.hpp"

namespace {

namespace fs = std::filesystem;

// Read in binary so that bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SkeletonWriter : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Initialised from `runtime`, so it must stay declared after it.
    fs::path work = runtime.directory(nk::Directory::Temporary) / "skeletongen";

    void SetUp() override { fs::create_directories(work); }
    void TearDown() override { fs::remove_all(work); }
    // Returns the status of std::system, 0 on success. The quotes let paths contain spaces, but
    // not single quotes. Each run overwrites errors.txt.
    int write(const fs::path& description, const fs::path& out) {
        std::string command = std::string("'") + PLUMES_SKELETONGEN + "' '" + description.string() + "' '" +
                              out.string() + "' 2> '" + (work / "errors.txt").string() + "'";
        return std::system(command.c_str());
    }
};

TEST_F(SkeletonWriter, WritesTheBuildsBytesAgain) {
    const fs::path description = fs::path(PLUMES_SOURCE_DIR) / "tools/skeletongen/skeletons/victory.skel";
    ASSERT_EQ(write(description, work / "victory.json"), 0) << contents(work / "errors.txt");
    const fs::path built = runtime.directory(nk::Directory::Resource) / "assets/ScreenGame/victory.json";
    // Compared inside EXPECT_TRUE, so a difference does not print both files.
    EXPECT_TRUE(contents(work / "victory.json") == contents(built));
}

TEST_F(SkeletonWriter, ABadStatementFailsWithItsLineAndWritesNothing) {
    // The rotation on the third line has no animation to belong to.
    std::ofstream(work / "bad.skel") << "file x.json\nbone root\nrotate root 0=10\n";
    EXPECT_NE(write(work / "bad.skel", work / "bad.json"), 0);
    EXPECT_NE(contents(work / "errors.txt").find("line 3: a timeline before any \"animation\""), std::string::npos)
        << contents(work / "errors.txt");
    EXPECT_FALSE(fs::exists(work / "bad.json"));

    std::ofstream(work / "bad.skel") << "bone root x=left\n";
    EXPECT_NE(write(work / "bad.skel", work / "bad.json"), 0);
    EXPECT_NE(contents(work / "errors.txt").find("line 1: \"left\" is not a number"), std::string::npos);

    // The error names the line of the second declaration, not of the first.
    std::ofstream(work / "bad.skel") << "bone root\nanimation enter\nrotate root 0=10\nanimation enter\n";
    EXPECT_NE(write(work / "bad.skel", work / "bad.json"), 0);
    EXPECT_NE(contents(work / "errors.txt").find("line 4: animation \"enter\" is declared twice"), std::string::npos)
        << contents(work / "errors.txt");
}

}  // namespace
