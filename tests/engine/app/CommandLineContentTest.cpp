// --content PATH[:ARG]: the module path and its optional argument.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/app/CommandLine.hpp"

namespace {

// option is the text given after --content, and path and arg are the two parts expected from it.
struct ContentCase {
    const char* name;
    const char* option;
    const char* path;
    const char* arg;  // null: no argument
};
// Test listings show the case by its name.
inline void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class ContentOption : public ::testing::TestWithParam<ContentCase> {};

}  // namespace

TEST_P(ContentOption, SplitsAtTheFirstColon) {
    std::string error;
    auto c = nk::CommandLine::parse({"--content", GetParam().option}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->contentPath, GetParam().path);
    if (GetParam().arg) {
        // Stops the test here if the argument is absent, since the next line dereferences it.
        // Presence is checked apart from the text because a colon with nothing after it still
        // gives an argument.
        ASSERT_TRUE(c->contentArg);
        EXPECT_EQ(*c->contentArg, GetParam().arg);
    } else {
        EXPECT_FALSE(c->contentArg);
    }
}

// For "A.B:x:y" the split falls at the first colon, giving "A.B" and "x:y"; later colons belong to
// the argument.
INSTANTIATE_TEST_SUITE_P(Forms, ContentOption,
                         ::testing::Values(ContentCase{"PathOnly", "Gallery.ControlsGallery", "Gallery.ControlsGallery", nullptr},
                                           ContentCase{"PathAndArgument", "Gallery.ControlsGallery:Buttons/radio",
                                                       "Gallery.ControlsGallery", "Buttons/radio"},
                                           ContentCase{"EmptyArgument", "A.B:", "A.B", ""},
                                           ContentCase{"ColonInArgument", "A.B:x:y", "A.B", "x:y"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentOptionErrors, AMissingPathOrValueIsRefused) {
    // In ":Buttons" the colon comes first, so there is no path even though an argument follows.
    // The error has to name the option, so the user can tell which one was refused.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--content", ":Buttons"},
                                                 std::vector<std::string>{"--content", ""},
                                                 std::vector<std::string>{"--content"}}) {
        std::string error;
        EXPECT_FALSE(nk::CommandLine::parse(args, error));
        EXPECT_NE(error.find("--content"), std::string::npos) << error;
    }
}
