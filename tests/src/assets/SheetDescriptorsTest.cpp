/*
 * Holds the sprite sheet descriptors to the catalogue, and the PNG files to the sizes it gives.
 * The fixture prepares a runtime with the asset modules registered; from there a test loads a data
 * module by its dotted path, asks it for its sheet record, and reaches a frame either by number or
 * by name through getFrameIndex. Frame numbers in the descriptors start at 1 while the catalogue's
 * vectors start at 0, so loops over both shift by one. Geometry is mostly checked at base size,
 * and one test ties the larger resolutions to it by exact factors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "src/assets/ResourceFiles.hpp"
#include "src/assets/SheetCatalogue.hpp"
#include "assets/SheetDescriptor.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

using testing_assets::SheetFacts;

// The suffix follows the sheet name, so General-sheet with "-ipad" gives
// "assets.General.General-sheet-ipad".
std::string dataPath(const SheetFacts& s, const std::string& suffix = "") {
    return s.modulePrefix + s.folder + "." + s.name + suffix;
}

// Dots become slashes in the folder part alone, before the file name is joined on, so the dot of
// ".png" survives. The root comes from nk::rt(), so a runtime must be alive when this is called.
std::filesystem::path imagePath(const SheetFacts& s, const std::string& suffix = "") {
    std::string dir = s.modulePrefix + s.folder;
    std::replace(dir.begin(), dir.end(), '.', '/');
    return nk::rt().directory(nk::Directory::Resource) / dir / (s.name + suffix + ".png");
}

// Gives the catalogue's own entry, not a copy. An unknown name throws, so a misspelt sheet in a
// test ends that test at once.
const SheetFacts& facts(const std::string& sheet) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        if (s.name == sheet) return s;
    }
    throw std::logic_error("no sheet " + sheet);
}

// The fallback of -1 keeps a missing number from reading as 0, which is a valid coordinate.
int field(const nk::Value& record, const char* key) { return record[key].asInt(-1); }

class SheetDescriptors : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so each one starts with its own
    // runtime.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    void SetUp() override {
        // Both steps must come before the first descriptor() call, which finds the modules through
        // NKRequire.
        registerAssetsModules(runtime.service<nk::ModuleLoader>());
        NKRequire::install();
    }
    // ASSERT macros need a function returning void, so a failed load is only recorded here and the
    // value is still returned. Callers go on with whatever came back.
    nk::Value descriptor(const SheetFacts& s, const std::string& suffix = "") {
        nk::Value d = NKRequire::require(dataPath(s, suffix));
        EXPECT_TRUE(d.isTable()) << dataPath(s, suffix) << " does not load";
        return d;
    }
    // The record is passed as its own first argument, as in a method call on it.
    nk::Value sheetOf(const nk::Value& d) { return d["getSheet"].call1({d}); }
    // Goes from name to index to row, so it exercises getFrameIndex as well as the frame list.
    // Callers check that the result is a table before they read its fields.
    nk::Value frameOf(const SheetFacts& s, const std::string& name, const std::string& suffix = "") {
        nk::Value d = descriptor(s, suffix);
        nk::Value index = d["getFrameIndex"].call1({d, name});
        return sheetOf(d)["frames"][index];
    }
};

TEST_F(SheetDescriptors, EveryDescriptorHoldsExactlyItsFramesInByteOrder) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        SCOPED_TRACE(s.name);
        // std::string compares by byte value, so capitals sort before small letters.
        EXPECT_TRUE(std::is_sorted(s.frames.begin(), s.frames.end()));
        std::vector<std::string> suffixes = {""};
        if (s.allResolutions) suffixes = {"", "-ipad", "-ipadhd"};
        for (const auto& suffix : suffixes) {
            nk::Value d = descriptor(s, suffix);
            ASSERT_TRUE(d.isTable());
            // The two counts here, together with the check of each name below, rule out extra
            // frames as well as missing ones. A name listed twice in the catalogue would also
            // fail, as one key cannot hold two indexes.
            ASSERT_EQ(sheetOf(d)["frames"].asTable()->length(), s.frames.size()) << suffix;
            EXPECT_EQ(d["frameIndex"].asTable()->entries().size(), s.frames.size()) << suffix;
            for (std::size_t i = 0; i < s.frames.size(); ++i) {
                EXPECT_EQ(d["getFrameIndex"].call1({d, s.frames[i]}).asInt(), int(i + 1))
                    << s.frames[i] << suffix;
                EXPECT_EQ(d["frameIndex"][s.frames[i]].asInt(), int(i + 1));
            }
            // These names are tried on every sheet, so none of them may become a real frame name.
            // The empty() check asks for no results at all, which is stricter than a nil result.
            for (const char* missing : {"", "missing_frame", "GEM", "bt_ok", "loading"}) {
                EXPECT_TRUE(d["getFrameIndex"].call({d, missing}).empty()) << missing;
            }
        }
    }
}

TEST_F(SheetDescriptors, RectanglesLieInsideAndTheExtentIsTheSheetSize) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        SCOPED_TRACE(s.name);
        nk::Value sheet = sheetOf(descriptor(s));
        EXPECT_EQ(field(sheet, "sheetContentWidth"), s.width);
        EXPECT_EQ(field(sheet, "sheetContentHeight"), s.height);
        // The minimums start at the far edges and the maximums at 0, so the first frame replaces
        // them.
        int right = 0, bottom = 0, left = s.width, top = s.height;
        for (std::size_t i = 1; i <= s.frames.size(); ++i) {
            nk::Value f = sheet["frames"][double(i)];
            SCOPED_TRACE(s.frames[i - 1]);
            EXPECT_GE(field(f, "x"), 0);
            EXPECT_GE(field(f, "y"), 0);
            EXPECT_GT(field(f, "width"), 0);
            EXPECT_GT(field(f, "height"), 0);
            EXPECT_LE(field(f, "x") + field(f, "width"), s.width);
            EXPECT_LE(field(f, "y") + field(f, "height"), s.height);
            right = std::max(right, field(f, "x") + field(f, "width"));
            bottom = std::max(bottom, field(f, "y") + field(f, "height"));
            left = std::min(left, field(f, "x"));
            top = std::min(top, field(f, "y"));
            // The source fields come all together or not at all; sourceX decides which is expected
            // of the other three.
            bool trimmed = f["sourceX"].isNumber();
            for (const char* k : {"sourceY", "sourceWidth", "sourceHeight"}) {
                EXPECT_EQ(f[k].isNumber(), trimmed) << k;
            }
            if (trimmed) {
                EXPECT_GE(field(f, "sourceX"), 0);
                EXPECT_GE(field(f, "sourceY"), 0);
                // A frame may exceed its source size by up to 2 pixels: a sourceWidth of 37 allows
                // a width of up to 39.
                EXPECT_LE(field(f, "width"), field(f, "sourceWidth") + 2);
                EXPECT_LE(field(f, "height"), field(f, "sourceHeight") + 2);
            }
        }
        // The right and bottom extents must match exactly, so a sheet with unused space there
        // fails. With a width of 512 and a margin of 2, the rightmost frame must end at 510, while
        // the left edge may be 2 or more.
        EXPECT_EQ(right, s.width - s.margin);
        EXPECT_EQ(bottom, s.height - s.margin);
        EXPECT_GE(left, s.margin);
        EXPECT_GE(top, s.margin);
    }
}

// Base size is enough here, since the larger resolutions are tested to be exact multiples of these
// rectangles.
TEST_F(SheetDescriptors, FramesDoNotOverlap) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        SCOPED_TRACE(s.name);
        nk::Value frames = sheetOf(descriptor(s))["frames"];
        std::size_t n = s.frames.size();
        for (std::size_t i = 1; i <= n; ++i) {
            // Starting at i + 1 compares each pair once and never a frame with itself.
            for (std::size_t j = i + 1; j <= n; ++j) {
                nk::Value a = frames[double(i)], b = frames[double(j)];
                // Touching edges count as apart: a frame at x 0 with width 10 and another at x 10
                // pass, because 10 <= 10.
                bool apart = field(a, "x") + field(a, "width") <= field(b, "x") ||
                             field(b, "x") + field(b, "width") <= field(a, "x") ||
                             field(a, "y") + field(a, "height") <= field(b, "y") ||
                             field(b, "y") + field(b, "height") <= field(a, "y");
                EXPECT_TRUE(apart) << s.frames[i - 1] << " and " << s.frames[j - 1];
            }
        }
    }
}

TEST_F(SheetDescriptors, LowerResolutionsAreTheMasterHalvedAndQuarteredWithSourcesRoundedHalfUp) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        if (!s.allResolutions) continue;
        SCOPED_TRACE(s.name);
        nk::Value master = sheetOf(descriptor(s, "-ipadhd"));
        nk::Value ipad = sheetOf(descriptor(s, "-ipad"));
        nk::Value base = sheetOf(descriptor(s));
        for (const char* k : {"sheetContentWidth", "sheetContentHeight"}) {
            EXPECT_EQ(field(master, k), 4 * field(base, k)) << k;
            EXPECT_EQ(field(ipad, k), 2 * field(base, k)) << k;
        }
        for (std::size_t i = 1; i <= s.frames.size(); ++i) {
            SCOPED_TRACE(s.frames[i - 1]);
            nk::Value m = master["frames"][double(i)], p = ipad["frames"][double(i)],
                      b = base["frames"][double(i)];
            for (const char* k : {"x", "y", "width", "height"}) {
                // A multiple of 4 can be halved and quartered without a remainder. The next two
                // checks multiply the smaller value rather than divide the larger, so integer
                // division cannot hide a difference.
                EXPECT_EQ(field(m, k) % 4, 0) << k;
                EXPECT_EQ(field(p, k) * 2, field(m, k)) << k;
                EXPECT_EQ(field(b, k) * 4, field(m, k)) << k;
            }
            for (const char* k : {"sourceX", "sourceY", "sourceWidth", "sourceHeight"}) {
                // Presence must agree before values are compared, or the -1 of an absent field
                // would enter the rounding below.
                ASSERT_EQ(m[k].isNumber(), b[k].isNumber()) << k;
                ASSERT_EQ(m[k].isNumber(), p[k].isNumber()) << k;
                if (!m[k].isNumber()) continue;
                int v = field(m, k);
                // Both sizes are rounded from the master, not one from the other. A master value
                // of 5 gives (5 + 1) / 2 = 3 and (5 + 2) / 4 = 1, whereas halving that 3 again
                // would give 2.
                EXPECT_EQ(field(p, k), (v + 1) / 2) << k << " of " << v;
                EXPECT_EQ(field(b, k), (v + 2) / 4) << k << " of " << v;
            }
        }
    }
}

TEST_F(SheetDescriptors, SheetImagesAreOneTwoAndFourTimesTheBaseSize) {
    for (const auto& s : testing_assets::sheetCatalogue()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(testing_assets::pngSize(imagePath(s)), std::make_pair(s.width, s.height));
        // A sheet without all resolutions has only its base image checked.
        if (!s.allResolutions) continue;
        EXPECT_EQ(testing_assets::pngSize(imagePath(s, "-ipad")),
                  std::make_pair(2 * s.width, 2 * s.height));
        EXPECT_EQ(testing_assets::pngSize(imagePath(s, "-ipadhd")),
                  std::make_pair(4 * s.width, 4 * s.height));
    }
}

TEST_F(SheetDescriptors, FixedRowsHaveTheirGeometry) {
    for (const auto& row : testing_assets::fixedRows()) {
        SCOPED_TRACE(row.sheet + " " + row.frame);
        nk::Value f = frameOf(facts(row.sheet), row.frame);
        ASSERT_TRUE(f.isTable());
        EXPECT_EQ(field(f, "x"), row.x);
        EXPECT_EQ(field(f, "y"), row.y);
        EXPECT_EQ(field(f, "width"), row.width);
        EXPECT_EQ(field(f, "height"), row.height);
        // A row's source must hold four values in the order read here, as the indexing is
        // unchecked. For a row without one, testing sourceX suffices, since the rectangle test
        // requires the other three to match it.
        if (row.source) {
            EXPECT_EQ(field(f, "sourceX"), (*row.source)[0]);
            EXPECT_EQ(field(f, "sourceY"), (*row.source)[1]);
            EXPECT_EQ(field(f, "sourceWidth"), (*row.source)[2]);
            EXPECT_EQ(field(f, "sourceHeight"), (*row.source)[3]);
        } else {
            EXPECT_TRUE(f["sourceX"].isNil());
        }
    }
}

TEST_F(SheetDescriptors, SharedCanvasesGiveOneUntrimmedSize) {
    for (const auto& group : testing_assets::sharedCanvases()) {
        for (const auto& name : group.frames) {
            SCOPED_TRACE(group.sheet + " " + name);
            nk::Value f = frameOf(facts(group.sheet), name);
            ASSERT_TRUE(f.isTable());
            // The trimmed rectangles may differ within a group, but the source size may not. A
            // frame without source fields reads as -1 and fails, even if its own width and height
            // equal the canvas.
            EXPECT_EQ(field(f, "sourceWidth"), group.width);
            EXPECT_EQ(field(f, "sourceHeight"), group.height);
        }
    }
}

TEST_F(SheetDescriptors, UntrimmedFramesCarryNoSourceFields) {
    for (const auto& [sheet, names] : testing_assets::untrimmedFrames()) {
        for (const auto& name : names) {
            SCOPED_TRACE(sheet + " " + name);
            nk::Value f = frameOf(facts(sheet), name);
            ASSERT_TRUE(f.isTable());
            for (const char* k : {"sourceX", "sourceY", "sourceWidth", "sourceHeight"}) {
                EXPECT_TRUE(f[k].isNil()) << k;
            }
        }
    }
}

TEST_F(SheetDescriptors, GetSheetIsTheSameRecordEveryTimeAndLoadsOnce) {
    const auto& general = facts("General-sheet");
    nk::Value d = descriptor(general);
    // The second call leaves the record out, so getSheet must work with and without it.
    EXPECT_EQ(d["getSheet"].call1({d}), d["getSheet"].call1({}));
    EXPECT_EQ(d["getSheet"].call1({d}), d["sheet"]);
    EXPECT_EQ(NKRequire::require(dataPath(general)), d);
    // Called without the record first, the name is the first argument.
    EXPECT_EQ(d["getFrameIndex"].call1({"gem"}).asInt(), 17);
    // Comes last so that a line written to the console by any load or call above fails the test.
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST(SheetDescriptorAdapter, OtherDataModulesPassThroughUnchanged) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // This record has a "frames" list too, so that key alone must not make the adapter treat a
    // module as a sheet.
    auto levels = nk::Table::record({{"frames", nk::Table::list({1, 2})}, {"name", "level"}});
    EXPECT_EQ(assets::adaptDataModule("assets.Levels.level1", levels), nk::Value(levels));
    nk::Value list = nk::Table::list({"a"});
    EXPECT_EQ(assets::adaptDataModule("assets.list", list), list);
    EXPECT_EQ(assets::adaptDataModule("assets.number", 3).asNumber(), 3);
}

TEST_F(SheetDescriptors, ANameInTwoSheetsIsTwoFramesEachFoundOnlyInItsOwnSheet) {
    const std::pair<const char*, const char*> shared[] = {
        {"General-sheet", "ContentHangar-sheet"},     // gem
        {"ContentHangar-sheet", "PopupShop-sheet"},   // list_box
        {"Chopper-sheet", "ContentHangar-sheet"},     // chopper_armor_1
        {"PopupDailyReward-sheet", "ScreenGame-sheet"}};  // coin01
    // Names and sheet pairs are matched by position, so an addition must go into both arrays and
    // into the loop's bound of 4.
    const char* names[] = {"gem", "list_box", "chopper_armor_1", "coin01"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& a = facts(shared[i].first);
        const auto& b = facts(shared[i].second);
        nk::Value fa = frameOf(a, names[i]), fb = frameOf(b, names[i]);
        ASSERT_TRUE(fa.isTable());
        ASSERT_TRUE(fb.isTable());
        EXPECT_NE(fa, fb);
    }
    // A name of another sheet is not found, and asking changes nothing.
    nk::Value tiles = descriptor(facts("Tiles-sheet"));
    EXPECT_TRUE(tiles["getFrameIndex"].call({tiles, "gem"}).empty());
    EXPECT_EQ(tiles["getFrameIndex"].call1({tiles, "box_velm_top"}).asInt(), 2);
}

}  // namespace
