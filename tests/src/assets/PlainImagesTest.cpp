#include <gtest/gtest.h>

#include "src/assets/ResourceFiles.hpp"
#include "engine/core/Runtime.hpp"

namespace {

using testing_assets::pngSize;

TEST(PlainImages, BarMasksLieInTheGeneralFolderUnderTheirNames) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource) / "assets/General";
    for (const char* mask : {"mask_life_bar", "mask_loading_bar"}) {
        SCOPED_TRACE(mask);
        auto size = pngSize(dir / mask);
        ASSERT_TRUE(size.has_value());
        // Masks are whole multiples of 4 pixels wide and high.
        EXPECT_EQ(size->first % 4, 0);
        EXPECT_EQ(size->second % 4, 0);
        EXPECT_EQ(pngSize(dir / (std::string(mask) + ".png")), size);
    }
}

TEST(PlainImages, LaunchImagesHaveTheProportionsOfTheirContentSizes) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource);
    struct Launch {
        const char* name;
        int contentW, contentH;
    };
    const Launch launches[] = {
        {"Default-568h@2x.png", 320, 568},         {"Default.png", 320, 480},
        {"Default~iphone.png", 320, 480},          {"Default@2x~iphone.png", 320, 480},
        {"Default-Portrait@2x~ipad.png", 360, 480}, {"Default@2x~ipad.png", 360, 480},
        {"Default-Portrait~ipad.png", 360, 480},   {"Default~ipad.png", 360, 480},
        {"Default-Landscape@2x~ipad.png", 480, 360}, {"Default-Landscape~ipad.png", 480, 360},
    };
    for (const auto& l : launches) {
        SCOPED_TRACE(l.name);
        auto size = pngSize(dir / l.name);
        ASSERT_TRUE(size.has_value());
        EXPECT_NEAR(double(size->first) / size->second, double(l.contentW) / l.contentH, 0.02);
        EXPECT_GE(size->first, l.contentW);
    }
}

}  // namespace
