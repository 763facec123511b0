// Every input that once crashed, hung or hit undefined behaviour in a fuzzer
// is kept in fuzz/corpus/<target>/<fault> and replayed here through the same
// entry, in the sanitizer build: each must now be read (or refused) normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace {

namespace fs = std::filesystem;

struct Finding {
    fuzz::Target target;
    fs::path file;
};
void PrintTo(const Finding& f, std::ostream* os) { *os << f.file.string(); }

std::vector<Finding> findings() {
    std::vector<Finding> out;
    for (const auto& target : fuzz::targets()) {
        fs::path folder = fs::path(PLUMES_FUZZ_CORPUS_DIR) / std::string(target.name);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file()) out.push_back({target, entry.path()});
        }
    }
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.file < b.file; });
    return out;
}

std::string testName(const Finding& f) {
    std::string name = std::string(f.target.name) + "_" + f.file.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, IsReadOrRefusedWithoutAFault) {
    std::ifstream in(GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto runtime = fuzz::makeRuntime();
    GetParam().target.run(bytes.data(), bytes.size());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzFinding);
INSTANTIATE_TEST_SUITE_P(Corpus, FuzzFinding, ::testing::ValuesIn(findings()),
                         [](const auto& info) { return testName(info.param); });

}  // namespace
