/*
 * Runs the three generator tools as shell commands into a scratch folder, then walks that folder
 * and compares each file with the one at the same relative path among the resources. Resource
 * files the tools do not write are not looked at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Runtime.hpp"

namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string, so existence is asserted before contents are compared.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each generator run again into a fresh folder writes exactly the bytes the
// build put into the resource directory: the art is reproducible.
TEST(AssetGenerators, RunningAgainWritesTheSameBytesAsTheBuild) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    const fs::path resources = runtime.directory(nk::Directory::Resource);
    const fs::path fresh = runtime.directory(nk::Directory::Temporary) / "regenerated";
    // Leftovers of an aborted run would otherwise be compared too.
    fs::remove_all(fresh);
    const std::pair<const char*, fs::path> runs[] = {
        {PLUMES_SHEETGEN, fresh}, {PLUMES_FONTGEN, fresh}, {PLUMES_SOUNDGEN, fresh / "assets/Sounds"}};
    for (const auto& [tool, out] : runs) {
        // The quotes keep paths with spaces whole; error output stays visible.
        std::string command = std::string("'") + tool + "' '" + out.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(fresh)) {
        if (!e.is_regular_file()) continue;
        auto relative = fs::relative(e.path(), fresh);
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(resources / relative));
        EXPECT_TRUE(contents(e.path()) == contents(resources / relative));
        ++files;
    }
    // Without a minimum, tools that wrote nothing would pass.
    EXPECT_GT(files, 100u);
    fs::remove_all(fresh);
}

}  // namespace
