// The first style builder as its callers reach it: through the registry by
// its versioned name, on a runtime as start-up leaves it, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKUtil::injectiveToString;
using Rec = std::initializer_list<std::pair<Value, Value>>;

TablePtr rec(Rec entries) { return Table::record(entries); }

constexpr const char* kGallerySheet = "assets/Gallery/Gallery-sheet.png";
constexpr const char* kGalleryInfo = "assets.Gallery.Gallery-sheet";
constexpr const char* kBarMask = "assets/General/mask_loading_bar";

class StyleV1 : public testsupport::ControlsHarness {
protected:
    // The style configuration is loaded here but the first version is not. A test can still change
    // globals, such as configNKStyle, before its own first call loads it.
    void SetUp() override {
        ControlsHarness::SetUp();
        NKRequire::require("NKStyleConfig");
        // The sheet is built when the path is first required, and it has the "text" type alone.
        // Asking it for any other type is how the tests reach the message about a missing field.
        runtime.service<nk::ModuleLoader>().registerModule("Sheets.TextsOnly", [this](const std::string&) {
            return Value(rec({{"text", Value(rec({{1, Value(textStyle)}, {"big", Value(bigText)}}))}}));
        });
    }

    // Goes through the registry at each call. The first call in a test loads the module, and later
    // ones answer the same table.
    static Value v1() { return NKRequire::require("NKStyle-v1"); }
    // Fetches the builder from the module table by name and passes a single argument, nil when
    // none is given. Only the first result comes back.
    static Value call(const char* name, const Value& arg = {}) { return v1()[name].call1({arg}); }
    // The caller's own table is handed over, not a copy, so a test can afterwards read what the
    // builder wrote into it.
    template <class T>
    static std::shared_ptr<T> make(const char* name, const TablePtr& params) {
        return call(name, Value(params)).as<T>();
    }
    static nk::DisplayObjectPtr object(const char* name, const TablePtr& params) {
        return make<nk::DisplayObject>(name, params);
    }
    // A sheet whose every type holds `styles` under the ID 1.
    static TablePtr sheetOf(const char* type, const TablePtr& style) {
        return rec({{type, Value(rec({{1, Value(style)}}))}});
    }

    // Must stay declared before textSheet, whose initialiser stores this pointer. Members are
    // initialised in the order of declaration, so the other way round the sheet would hold an
    // unset one.
    TablePtr textStyle = rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1, 1})}});
    TablePtr bigText = rec({{"font", "Helvetica"}, {"size", 30}, {"color", Table::list({1, 0, 0, 1})}});
    // Text style 1, and empty maps of the types whose styles the tests give as records.
    TablePtr textSheet = rec({{"text", Value(rec({{1, Value(textStyle)}}))}, {"holder", Value(Table::make())},
                              {"levelBar", Value(Table::make())}});
};

// ---- the registry ----

TEST_F(StyleV1, EveryNameOfTheFirstVersionAnswersOneModuleLoadedOnceQuietly) {
    Value first = NKRequire::require("nkquarnlibrary.NKStyle-v1");
    ASSERT_TRUE(first.isTable());
    for (const char* path : {"NKStyle-v1", NKStyleV1::kModulePath, "nkquarnlibrary.NKStyle-v1"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(NKRequire::require(path), first);
    }
    // Both versions live side by side in one runtime. If the versioned name were resolved to the
    // later module, the two values would be equal.
    EXPECT_NE(first, NKRequire::require(NKStyle::kModulePath));
    const auto& order = runtime.service<nk::ModuleLoader>().loadOrder();
    // The names are different spellings of one module path. Were they cached separately, the
    // loader would run again and the path would appear more than once in the load order.
    EXPECT_EQ(std::count(order.begin(), order.end(), std::string(NKStyleV1::kModulePath)), 1);
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST_F(StyleV1, AFirstVersionThatDoesNotLoadPrintsWhyAndAnswersNothing) {
    struct Case {
        const char* name;
        const char* failingModule;
    };
    for (const Case& c : {Case{"its loader throws", NKStyleV1::kModulePath},
                          Case{"a module it needs does not load", "nkquarnlibrary.NKScrollList"}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a runtime in which the first version has not been loaded yet, because a
        // module that is already loaded would be answered without running the replaced loader.
        nk::Runtime fresh{nk::RuntimeOptions::forTests()};
        prepareStyleRuntime(fresh);
        fresh.service<nk::ModuleLoader>().replaceModule(c.failingModule, [](const std::string&) -> Value {
            throw nk::Error("broken on purpose");
        });
        // The error does not reach the caller as an exception. It is printed and the require
        // answers nil, so callers have to check the value.
        EXPECT_TRUE(NKRequire::require("NKStyle-v1").isNil());
        EXPECT_TRUE(fresh.console().contains("error loading module 'nkquarnlibrary.old.NKStyle-v1':"));
        EXPECT_TRUE(fresh.console().contains("broken on purpose"));
        EXPECT_FALSE(fresh.console().contains("not found")) << "no fall-through to another version";
        EXPECT_FALSE(fresh.service<nk::ModuleLoader>().isLoaded(NKStyle::kModulePath));
    }
}

// ---- sheets, styles and loading ----

TEST_F(StyleV1, FailuresOfSheetsAndStylesStopWithTheirExactMessages) {
    runtime.service<nk::ModuleLoader>().registerModule("Sheets.Seven", [](const std::string&) { return Value(7); });
    // The messages name the offending sheet by its string form, so the same table is needed here
    // to build the expected text.
    Value config = runtime.global("configNKStyle");
    Value sevens = Value(nk::makeFunction1([](const nk::Values&) { return Value(5); }));
    // Two entries are false: style 1, and the "off" style that "shadowless" names as its shadow. A
    // false entry exists and is no table, so it stops the call even for an optional shadow,
    // whereas an absent shadow entry merely warns.
    auto falseSheet = rec({{"text", Value(rec({{1, false}, {"shadowless", Value(rec({{"font", "Helvetica"}, {"size", 9},
                                                                              {"shadowStyle", "off"}}))},
                                             {"off", false}}))}});
    // Style 1 takes "s" as its shadow, and "s" is an ordinary text style without a shadowOffset.
    // The shadow resolves correctly and fails only when it is to be placed.
    auto shadowSheet = rec({{"text", Value(rec({{1, Value(rec({{"font", "Helvetica"}, {"size", 9}, {"shadowStyle", "s"}}))},
                                              {"s", Value(textStyle)}}))}});
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // Messages are built up front and calls run later in the loop. The lambdas capture by
    // reference, so the sheets declared above must outlive the list.
    const std::vector<Case> cases = {
        {"an empty record in the empty default sheet", [] { call("newText", Value(Table::make())); },
         "ERROR : NKStyle : newText - Style ID 1 gave rise to non-table style nil"},
        {"a gradient against configNKStyle", [] { call("newGradient"); },
         "ERROR : NKStyle : getStyleSheet - default style sheet " + injectiveToString(config) +
             " has the value nil in the field \"gradient\", expected a table instead"},
        {"a parallax against configNKStyle", [] { call("newParallax"); },
         "ERROR : NKStyle : getStyleSheet - default style sheet " + injectiveToString(config) +
             " has the value nil in the field \"parallax\", expected a table instead"},
        {"a sheet record without the type", [&] { call("newBorder", Value(rec({{"styleSheet", Value(textSheet)}}))); },
         "ERROR : NKStyle : getStyleSheet - style sheet " + injectiveToString(Value(textSheet)) +
             " has no field \"border\""},
        {"a sheet path without the type", [] { call("newBorder", Value(rec({{"styleSheet", "Sheets.TextsOnly"}}))); },
         "ERROR : NKStyle : getStyleSheet - style sheet loaded from module \"Sheets.TextsOnly\" has no field \"border\""},
        {"a sheet path that yields no table", [] { call("newBox", Value(rec({{"styleSheet", "Sheets.Seven"}}))); },
         "ERROR : NKStyle : getStyleSheet - module path \"Sheets.Seven\" returned 7 instead of a table"},
        {"a builder answering a number", [&] { call("newText", Value(rec({{"style", sevens}}))); },
         "ERROR : NKStyle : newText - Style builder " + injectiveToString(sevens) + " returned 5 instead of a table!"},
        {"an ID whose entry is false", [&] { call("newText", Value(rec({{"styleSheet", Value(falseSheet)}}))); },
         "ERROR : NKStyle : newText - Style ID 1 gave rise to non-table style false"},
        {"an optional shadow ID whose entry is false",
         [&] { call("newText", Value(rec({{"styleSheet", Value(falseSheet)}, {"style", "shadowless"}}))); },
         "ERROR : NKStyle : newText (shadow) - Style ID \"off\" gave rise to non-table style false"},
        {"a shadow style without any offset",
         [&] { call("newMultilineText", Value(rec({{"styleSheet", Value(shadowSheet)}}))); },
         "ERROR : NKStyle : newMultilineText - shadow style \"s\" has no shadowOffset"},
        {"a default sheet of a number", [] { call("configureDefaultStyleSheet", 5); },
         "ERROR : NKStyle : configureDefaultStyleSheet - expected a table or a path, got 5 instead"},
        {"a default sheet path that loads nothing", [] { call("configureDefaultStyleSheet", "Sheets.Nowhere"); },
         "ERROR : NKStyle : configureDefaultStyleSheet - module path \"Sheets.Nowhere\" returned nil instead of a table"},
        {"a cell style without a style", [] { call("getCellStyle"); },
         "ERROR : NKStyle : getCellStyle - Trying to apply a style with ID nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.call), c.message);
    }
    // The last cases include two calls of configureDefaultStyleSheet that stop, one with a number
    // and one with a path that loads nothing. The old default must survive both.
    EXPECT_EQ(v1()["defaultStyleSheet"], config) << "failed configurations change nothing";
}

TEST_F(StyleV1, WithoutAnyDefaultSheetAResolutionSaysSo) {
    // Cleared before the first version is first required in this test, as call() loads it on
    // demand. Afterwards there is no sheet it could take as its default.
    runtime.setGlobal("configNKStyle", Value());
    EXPECT_EQ(failure([] { call("newText"); }), "ERROR : NKStyle : getStyleSheet - no default style sheet");
    EXPECT_TRUE(object("newText", rec({{"styleSheet", Value(textSheet)}}))) << "a sheet of the call's own still serves";
}

TEST_F(StyleV1, AnOptionalShadowIdWithoutEntryWarnsAndTheTextHasNone) {
    auto sheet = rec({{"text", Value(rec({{1, Value(textStyle)}}))}});
    auto label = object("newText", rec({{"styleSheet", Value(sheet)}, {"shadowStyle", "glow"}, {"label", "hi"}}));
    // The shadow is optional: an ID that finds nothing costs the text its shadow but not its
    // existence. Compare the style's own ID, where a missing entry stops the call.
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->textString()) << "a plain text";
    // The whole console is compared, so a second warning or a repeated one would fail too.
    EXPECT_EQ(runtime.console().lines(),
              std::vector<std::string>{"WARNING : NKStyle : newText (shadow) - Style Id \"glow\" gave rise to non-table style nil"});
}

// The result of a style function is not remembered, so one function used by two calls runs twice.
// A builder may therefore answer differently each time.
TEST_F(StyleV1, ABuilderRunsAtEveryResolution) {
    int calls = 0;
    Value builder = Value(nk::makeFunction1([&](const nk::Values&) {
        ++calls;
        return Value(textStyle);
    }));
    object("newText", rec({{"style", builder}}));
    object("newAlignedText", rec({{"style", builder}}));
    EXPECT_EQ(calls, 2);
}

TEST_F(StyleV1, TheDefaultSheetIsConfigNKStyleUntilConfiguredAndEachVersionKeepsItsOwn) {
    Value config = runtime.global("configNKStyle");
    EXPECT_EQ(v1()["defaultStyleSheet"], config);
    // Reading the default a second time must not change it, even if the first read was the one
    // that settled it.
    EXPECT_EQ(v1()["defaultStyleSheet"], config) << "it stays";
    call("configureDefaultStyleSheet", Value(textSheet));
    EXPECT_EQ(v1()["defaultStyleSheet"], Value(textSheet));
    EXPECT_EQ(NKStyle::defaultStyleSheet(), config) << "the later version keeps its own";
    auto other = sheetOf("text", bigText);
    // The change is made the other way round here: configuring the later version must not reach
    // the first one's default.
    NKStyle::configureDefaultStyleSheet(Value(other));
    EXPECT_EQ(v1()["defaultStyleSheet"], Value(textSheet));
    EXPECT_TRUE(object("newText", Table::make())) << "style 1 of the first version's own default";
}

TEST_F(StyleV1, LoadingBindsWidgetLoadsItsFourModulesAndNoGlobalOfItsName) {
    v1();
    auto& loader = runtime.service<nk::ModuleLoader>();
    // These must be loaded as a result of requiring the first version alone, since nothing else in
    // this test asks for them.
    for (const char* path : {"nkquarnlibrary.NKParallax", "nkquarnlibrary.NKText", "nkquarnlibrary.NKStateButton",
                             "nkquarnlibrary.NKScrollList"}) {
        EXPECT_TRUE(loader.isLoaded(path)) << path;
    }
    EXPECT_EQ(runtime.global("widget"), NKRequire::require("widget"));
    EXPECT_FALSE(runtime.global("widget").isNil());
    // The module is reached through its return value only. A global of this name could be mistaken
    // for the later version.
    EXPECT_TRUE(runtime.global("NKStyle").isNil());
    EXPECT_TRUE(runtime.global("NKStyle-v1").isNil());
    EXPECT_FALSE(loader.isLoaded(NKStyle::kModulePath)) << "the first version needs nothing of the later";
}

TEST_F(StyleV1, NestedTextsResolveInTheDefaultSheetWhateverSheetTheHeaderCameFrom) {
    runtime.service<nk::ModuleLoader>().registerModule("Sheets.Headers", [](const std::string&) {
        auto header = rec({{"image", rects(200, 30)}, {"text", "big"}});
        // The header's own sheet has a "text" type, but it is empty. If the nested ID "big" were
        // looked up there, the call would stop with a nil style, so a finished header proves that
        // the default sheet was used.
        return Value(rec({{"header", Value(rec({{1, Value(header)}}))}, {"text", Value(Table::make())}}));
    });
    call("configureDefaultStyleSheet", Value(rec({{"text", Value(rec({{"big", Value(bigText)}}))}})));
    auto header = make<NKStyle::Header>("newHeader", rec({{"styleSheet", "Sheets.Headers"}, {"style", 1}, {"label", "Title"}}));
    ASSERT_TRUE(header);
    auto label = std::dynamic_pointer_cast<nk::Text>(header->label());
    ASSERT_TRUE(label);
    // Red is the colour of bigText, while textStyle is white, so the colour tells which style was
    // applied.
    EXPECT_EQ(label->color(), (nk::Color{1, 0, 0, 1})) << "the default sheet's \"big\"";
}

// ---- texts ----

TEST_F(StyleV1, TextsAreCompletedInPlaceAndPlacedByTheirReferencePoint) {
    call("configureDefaultStyleSheet", Value(textSheet));
    // Starts empty so that each field read back below can only have been written by the builder.
    // Callers who reuse a parameter table will find these defaults in it.
    auto params = Table::make();
    auto empty = object("newText", params);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty->textString(), "");
    EXPECT_DOUBLE_EQ(empty->x(), 0);
    EXPECT_DOUBLE_EQ(empty->y(), 0);
    EXPECT_EQ(params->get("style"), Value(1));
    EXPECT_EQ(params->get("label"), Value(""));
    EXPECT_EQ(params->get("x"), Value(0));
    EXPECT_EQ(params->get("referencePoint"), Value("CenterReferencePoint"));
    EXPECT_TRUE(params->get("anchorX").isNil()) << "the first version lists no anchors";
    // A short and a long label must both end at x = 100. With a centred text the right edge would
    // move with the length of the label.
    for (const char* label : {"7", "a much longer label"}) {
        auto text = object("newText", rec({{"label", label}, {"referencePoint", "CenterRightReferencePoint"}, {"x", 100}}));
        EXPECT_NEAR(text->contentBounds().xMax, 100, 1e-9) << label;
    }
    // The number passes through the format, so 7 with "%02d" becomes "07".
    auto counter = object("newUpdatableText", rec({{"value", 7}, {"stringFormat", "%02d"}}));
    EXPECT_EQ(*counter->textString(), "07");
}

// ---- images and tiles ----

TEST_F(StyleV1, TiledLinesTakeTheFewestTilesThatReachTheirWidth) {
    // 100 / 30 is 3.33, so four tiles are needed. Together they are 120 wide and are squeezed to
    // the 100 asked for.
    auto line = make<NKStyle::TiledImage>("newTiledImage", rec({{"image", rects(30, 10)}, {"width", 100}}));
    EXPECT_EQ(line->images().size(), 4u);
    EXPECT_NEAR(line->contentWidth(), 100, 1e-9) << "squeezed";
    // With constrainScale the tiles keep their size, so the line overshoots to 4 * 30 = 120.
    auto natural = make<NKStyle::TiledImage>("newTiledImage",
                                             rec({{"image", rects(30, 10)}, {"width", 100}, {"constrainScale", true}}));
    EXPECT_NEAR(natural->contentWidth(), 120, 1e-9);
    int made = 0;
    // Counts how many tiles are made before the call gives up. The tile's width is known only once
    // one exists, so exactly one is expected.
    Value counting = Value(nk::makeFunction1([&](const nk::Values&) {
        ++made;
        return Value(nk::Rect::create(30, 10));
    }));
    // The step from tile to tile is 30 - 30 = 0, which is refused like a negative one. With such a
    // step the line would never reach its width.
    EXPECT_EQ(failure([&] { call("newTiledImage", Value(rec({{"image", counting}, {"width", 100}, {"tileOffsetX", -30}}))); }),
              "ERROR: Style : addNewHorizontalLine - tileOffsetX + tile width is negative");
    EXPECT_EQ(made, 1);
    auto mirrored = make<NKStyle::TiledImage>(
        "newTiledImage", rec({{"image", rects(30, 10)}, {"width", 60}, {"mirrorHorizontally", true}}));
    // 60 / 30 makes two tiles. The second is the one an alternating mirror would flip, so its
    // scale is the telling one.
    EXPECT_GT(mirrored->images()[1]->xScale(), 0) << "the first version mirrors nothing";
}

TEST_F(StyleV1, AFillColourReachesEveryTileOfABlock) {
    // Two columns by two rows of 30 by 30 tiles fill the 60 by 60 block, hence four images.
    auto block = make<NKStyle::TiledImage>("newTiledImage", rec({{"image", rects(30, 30)}, {"width", 60}, {"height", 60}}));
    ASSERT_EQ(block->images().size(), 4u);
    block->setFillColor(nk::Color{1, 0, 0, 1});
    for (const auto& tile : block->images()) {
        EXPECT_EQ(std::static_pointer_cast<nk::Rect>(tile)->fill().color, (nk::Color{1, 0, 0, 1}));
    }
}

TEST_F(StyleV1, AnImageRecordWithNeitherSheetNorSizeGivesNothingQuietly) {
    // Without a sheet to cut from or a size to load at, nothing can be built. The answer is nil
    // with no message, so the caller must check for it.
    EXPECT_TRUE(call("newImage", Value(rec({{"name", "a.png"}, {"color", Table::list({1, 0, 0})}}))).isNil());
    EXPECT_TRUE(call("newImage", 5).isNil());
    EXPECT_TRUE(runtime.console().lines().empty());
    auto frame = object("newImage", rec({{"name", "gl_face"}, {"imageSheet", kGallerySheet}, {"sheetInfo", kGalleryInfo}}));
    ASSERT_TRUE(frame);
    // Once a sheet is named, a frame it does not have is an error that stops the call, unlike the
    // incomplete record above.
    EXPECT_EQ(failure([] {
                  call("newImage", Value(rec({{"name", "nope"}, {"imageSheet", kGallerySheet}, {"sheetInfo", kGalleryInfo}})));
              }),
              "ERROR : NKStyle : newImage - cant find image nope");
}

// ---- buttons ----

class StyleV1Buttons : public StyleV1 {
protected:
    // The width and height of 999 are meant to lose: when the frame is found in the sheet, its own
    // size must be used instead.
    TablePtr framed = rec({{"imageSheet", kGallerySheet}, {"sheetInfo", kGalleryInfo},
                           {"defaultImage", "gl_face"}, {"overImage", "gl_state_1"}, {"width", 999}, {"height", 999}});
    // No images at all, so the button is drawn from its colours at the given 80 by 30.
    TablePtr plain = rec({{"width", 80}, {"height", 30}, {"defaultColor", Table::list({0.2, 0.3, 0.8, 1})},
                          {"overColor", Table::list({0.1, 0.1, 0.4, 1})}});
};

TEST_F(StyleV1Buttons, OptionRecordsAreNewAtEveryCallWithTheUntrimmedDefaultFrame) {
    Value first = v1()["getButtonParamsForStyle"].call1({Value(framed)});
    Value second = v1()["getButtonParamsForStyle"].call1({Value(framed)});
    ASSERT_TRUE(first.isTable());
    // Two calls with one style must give separate tables, so that a caller can change its options
    // without touching those of another button.
    EXPECT_NE(first, second);
    auto size = NKUtil::imageFromImageSheetSize({}, Value(kGalleryInfo), "gl_face");
    EXPECT_EQ(first["width"], Value(size.first));
    EXPECT_EQ(first["height"], Value(size.second));
    EXPECT_FALSE(first["defaultIndex"].isNil());
    EXPECT_FALSE(first["overIndex"].isNil());
    EXPECT_TRUE(first["defaultImage"].isNil()) << "only the listed fields";
    // The sheet is named but there is no sheetInfo, so no frame can be looked up. The indexes stay
    // nil and the size falls back to the style's 40 by 20.
    auto halfStyle = rec({{"imageSheet", "some.png"}, {"width", 40}, {"height", 20}});
    Value half = v1()["getButtonParamsForStyle"].call1({Value(halfStyle)});
    EXPECT_EQ(half["sheet"], Value("some.png"));
    EXPECT_TRUE(half["defaultIndex"].isNil());
    EXPECT_EQ(half["width"], Value(40));
    EXPECT_EQ(failure([] { v1()["getButtonParamsForStyle"].call1({}); }),
              "ERROR : NKStyle : getButtonParamsForStyle - Trying to apply a style with ID nil");
}

TEST_F(StyleV1Buttons, AButtonIsCompletedInPlaceAndPlacedAtTheScreenCentreByDefault) {
    // Only the style is given, so that the ID, the empty label and the position read below all
    // come from the defaults.
    auto params = rec({{"style", Value(plain)}});
    auto button = object("newButton", params);
    ASSERT_TRUE(button);
    EXPECT_EQ(params->get("id"), Value("bt"));
    EXPECT_EQ(params->get("label"), Value(""));
    EXPECT_EQ(params->get("x"), Value(NKStyle::screenAtLoad().centerX));
    EXPECT_DOUBLE_EQ(button->x(), NKStyle::screenAtLoad().centerX);
    EXPECT_DOUBLE_EQ(button->y(), NKStyle::screenAtLoad().centerY);
}

TEST_F(StyleV1Buttons, StateButtonsTakeOptionRecordsAndNoStateReleasesOutside) {
    // The handler for a release outside is given on purpose, to show that it is dropped when the
    // state becomes an option record.
    auto on = rec({{"style", Value(plain)}, {"label", "on"}, {"state", "on"},
                   {"onReleaseOutside", recorder.call("outside")}, {"onRelease", recorder.call("release")}});
    auto off = rec({{"style", Value(plain)}, {"label", "off"}, {"state", "off"}});
    auto params = rec({{"states", Table::list({Value(on), Value(off)})}, {"initialState", "off"}, {"x", 160}, {"y", 200}});
    auto button = onStage(make<NKStateButton::StateButton>("newStateButton", params));
    ASSERT_TRUE(button);
    // Read after the button was made: the builder replaces the entries of the caller's list, while
    // the original `on` and `off` records are only completed.
    TablePtr states = params->get("states").asTable();
    EXPECT_NE(states->get(1), Value(on)) << "replaced by option records";
    EXPECT_EQ(states->get(1)["label"], Value("on"));
    EXPECT_TRUE(states->get(1)["onReleaseOutside"].isNil());
    // Besides the numbered entries, the list maps each state's name to its position. "off" is the
    // second state, so the initial state is index 2.
    EXPECT_EQ(states->get("off"), Value(2)) << "the state-to-index entries";
    EXPECT_EQ(on->get("id"), Value("bt")) << "the state records are completed";
    EXPECT_EQ(button->currentStateIndex(), Value(2));
    // The handlers belong to the first state, so the button is moved there before it is touched.
    button->setState(Value(1));
    // Pressed on the 80 by 30 button and released far away at (300, 420). Neither handler may
    // fire; the tap that follows proves that the button was live.
    touchPath({{160, 200}, {300, 420}});
    EXPECT_TRUE(recorder.entries().empty());
    tapAt(160, 200);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"release"});
}

// ---- panels ----

TEST_F(StyleV1, BorderEdgesAndCornersSitByTheirInsets) {
    struct Case {
        const char* name;
        const char* piece;
        TablePtr record;
        double x, top;  // the piece's centre x and its top side, from the border's top side
    };
    // The border is 300 wide around 0, from -150 to 150. An inset of 20 on the left leaves -130 to
    // 150 with its centre at 10. The piece of width 100 with a right inset of 10 ends at 140, so
    // its centre is at 90. The 12 wide corner has its centre at -150 + 6 = -144.
    const std::vector<Case> cases = {
        {"a top edge inset on the left", "topBorder", rec({{"image", rects(10, 8)}, {"scaled", true}, {"insetLeft", 20}}), 10, 0},
        {"a top edge inset on both sides", "topBorder",
         rec({{"image", rects(10, 8)}, {"scaled", true}, {"insetLeft", 20}, {"insetRight", 20}}), 0, 0},
        {"a top edge of its own width inset on the right", "topBorder",
         rec({{"image", rects(10, 8)}, {"scaled", true}, {"width", 100}, {"insetRight", 10}}), 90, 0},
        {"a top-left corner 5 down", "topLeftCorner", rec({{"image", rects(12, 12)}, {"insetTop", 5}}), -144, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto border = make<nk::Group>("newBorder", rec({{"style", Value(rec({{c.piece, Value(c.record)}}))},
                                                       {"width", 300}, {"height", 200}, {"x", 0}, {"y", 0}}));
        // The examined piece is the second child, so the count is asserted before it is indexed.
        ASSERT_EQ(border->children().size(), 2u);
        const auto& piece = border->children()[1];
        EXPECT_NEAR(piece->x(), c.x, 1e-9);
        // Both tops are measured from their bounds, so the check does not depend on where the
        // border's own origin lies.
        EXPECT_NEAR(piece->contentBounds().yMin - border->contentBounds().yMin, c.top, 1e-9);
    }
}

TEST_F(StyleV1, BoxBackgroundsLieInsideTheInsetsAndStylesShareTheDefaultInset) {
    auto style = rec({{"color", Table::list({1, 0, 0, 1})}, {"inset", Value(rec({{"left", 10}, {"right", 30}}))}});
    auto box = make<NKStyle::Box>("newBox", rec({{"style", Value(style)}, {"width", 200}, {"height", 100}}));
    // 200 - 10 - 30 leaves 160. The background runs from -90 to 70, which puts its centre at -10.
    EXPECT_NEAR(box->background()->contentWidth(), 160, 1e-9);
    EXPECT_NEAR(box->background()->x(), -10, 1e-9);
    auto first = rec({{"color", Table::list({0, 0, 1, 1})}});
    auto second = rec({{"color", Table::list({0, 1, 0, 1})}});
    object("newBox", rec({{"style", Value(first)}}));
    object("newBox", rec({{"style", Value(second)}}));
    ASSERT_TRUE(first->get("inset").isTable());
    // The default inset is written into a style that has none, and it is the same table for both.
    // Changing it through one style would change the other as well.
    EXPECT_EQ(first->get("inset"), second->get("inset")) << "one record shared by every such style";
}

TEST_F(StyleV1, AHoldersLabelKeepsItsPointAsItsTextGrows) {
    call("configureDefaultStyleSheet", Value(textSheet));
    auto style = rec({{"image", rects(120, 30)}, {"referencePoint", "CenterRightReferencePoint"}, {"xOffset", 40}});
    auto holder = make<NKStyle::Holder>("newHolder", rec({{"style", Value(style)}, {"label", "9"}}));
    // Taken with the short label. The longer one must grow to the left only, since its reference
    // point is on the right.
    double right = holder->label()->contentBounds().xMax;
    holder->setValue("123456");
    EXPECT_NEAR(holder->label()->contentBounds().xMax, right, 1e-9);
    EXPECT_EQ(*holder->label()->textString(), "123456");
}

// ---- level bar ----

class StyleV1LevelBar : public StyleV1 {
protected:
    // The bars take their texts from the default sheet, so it has to be set before a bar is built.
    void SetUp() override {
        StyleV1::SetUp();
        call("configureDefaultStyleSheet", Value(textSheet));
    }
    TablePtr style = rec({{"background", rects(100, 20)}, {"fill", rects(100, 20)}, {"mask", kBarMask}});
    // With minX at -100 and maxX at 0 the fill's x is the percentage minus 100: at 40 percent it
    // stands at -60. The extra fields are set last, so they can replace those given here.
    NKStyle::LevelBarPtr bar(double initialPercent = 0, Rec extra = {}) {
        auto params = rec({{"style", Value(style)}, {"minX", -100}, {"maxX", 0}, {"initialPercent", initialPercent}});
        for (const auto& [k, v] : extra) params->set(k, v);
        return onStage(make<NKStyle::LevelBar>("newLevelBar", params));
    }
    nk::Mixer& mixer() { return runtime.service<nk::Mixer>(); }
    static Value sound() {
        return Value(rec({{"file", "assets/Sounds/snd_hangar_button_upgrade.mp3"}, {"loops", -1}}));
    }
    static std::string text(const nk::DisplayObjectPtr& o) { return *o->textString(); }
};

TEST_F(StyleV1LevelBar, TheLevelTextFollowsTheFormat) {
    auto b = bar();
    EXPECT_EQ(text(b->levelTextLabel), "LEVEL 01");
    // The number is padded to two digits but never cut: 1 becomes "01", while 123 keeps its three
    // digits.
    EXPECT_EQ(b->levelString(12), "LEVEL 12");
    EXPECT_EQ(b->levelString(123), "LEVEL 123");
    double right = b->levelTextLabel->contentBounds().xMax;
    b->setLevelString(123);
    EXPECT_NEAR(b->levelTextLabel->contentBounds().xMax, right, 1e-9) << "the text ends where it did";
}

TEST_F(StyleV1LevelBar, TheFirstFillJumpsOnTheFirstFrameAndLaterOnesTake12MsAPoint) {
    // The initial percentage is applied on the first frame, not while the bar is built. Until then
    // the bar is busy and its fill stands at the empty position.
    auto b = bar(40);
    EXPECT_TRUE(b->isBusy);
    EXPECT_DOUBLE_EQ(b->fill->x(), -100);
    frames(1);
    EXPECT_DOUBLE_EQ(b->fill->x(), -60);
    EXPECT_FALSE(b->isBusy);

    auto c = bar(20, {{"notAnimated", true}});
    frames(1);
    // From 20 to 70 are 50 points, 50 * 12 = 600 ms. It is still moving after 590 ms and at rest
    // after 610, so `timeFactor` and `notAnimated` in the request had no effect.
    c->setPercentComplete(Value(rec({{"percent", 70}, {"timeFactor", 1}, {"notAnimated", true}})));
    runFor(590);
    EXPECT_TRUE(c->isBusy) << "no extra request fields in the first version";
    runFor(20);
    EXPECT_FALSE(c->isBusy);
    EXPECT_DOUBLE_EQ(c->fill->x(), -30);
    // Only increases are animated. Going from 70 down to 20 takes a single frame and ends at 20 -
    // 100 = -80.
    c->setPercentComplete(20);
    frames(1);
    EXPECT_DOUBLE_EQ(c->fill->x(), -80) << "a decrease jumps on the next frame";
}

TEST_F(StyleV1LevelBar, ALevelUpFillsThenShowsTheLevelThenEmptiesAFrameLater) {
    auto b = bar(30);
    frames(1);
    bool done = false;
    b->levelUp(Value(rec({{"level", 2}, {"callback", Value(nk::makeFunction([&](const nk::Values&) {
                                                  done = true;
                                                  return nk::Values{};
                                              }))}})));
    // From 30 to 100 are 70 points, 70 * 12 = 840 ms. At 830 ms the bar is not yet full, so the
    // old level must still be shown.
    runFor(830);
    EXPECT_EQ(text(b->levelTextLabel), "LEVEL 01");
    frames(1);  // 846.7 ms: full after 840
    EXPECT_EQ(text(b->levelTextLabel), "LEVEL 02");
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(b->fill->x(), 0);
    // The bar stays full for the frame in which the new level appears and is emptied on the next,
    // so the full state can be seen.
    frames(1);
    EXPECT_DOUBLE_EQ(b->fill->x(), -100);
    EXPECT_FALSE(b->isBusy);
}

TEST_F(StyleV1LevelBar, QueuedRequestsRunInOrderUnlessACallbackHoldsTheQueue) {
    auto b = bar();
    // Requests made before the first frame are only queued, so the three are still waiting when
    // they are counted.
    for (int p : {10, 20, 30}) b->setPercentComplete(p);
    EXPECT_EQ(b->actionBuffer.size(), 3u);
    std::vector<double> seen;  // the percent of each movement as it starts
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // A missing percentage is recorded as -1. It would show up as an additional entry, so the
        // comparison also proves that there is no gap between the movements.
        double p = b->currentPercent.value_or(-1);
        if (seen.empty() || seen.back() != p) seen.push_back(p);
    }
    EXPECT_EQ(seen, (std::vector<double>{10, 20, 30}));

    int called = 0;
    runFor(200);
    // The bar stands at 30, so going to 50 takes 20 * 12 = 240 ms and its callback has run within
    // the 300 ms. The request for 80 then still sits in the queue; it does not start by itself.
    b->setPercentComplete(50, [&] { ++called; });
    b->setPercentComplete(80);
    runFor(300);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(b->actionBuffer.size(), 1u) << "a request with a callback leaves the queue waiting";
}

TEST_F(StyleV1LevelBar, PauseHoldsTheFillAndTheSoundAndStopLeavesTheBarIdle) {
    auto b = bar();
    frames(1);
    b->setPercentComplete(Value(rec({{"percent", 50}, {"sound", sound()}})));
    // The movement needs 50 * 12 = 600 ms, so after 100 ms it is still under way and the pause has
    // something to hold.
    runFor(100);
    b->pause();
    double held = b->fill->x();
    // Had time gone on counting during the pause, the fill would have moved by now.
    runFor(500);
    EXPECT_DOUBLE_EQ(b->fill->x(), held);
    EXPECT_EQ(mixer().history().back().kind, nk::MixerEvent::Kind::Pause);
    b->resume();
    EXPECT_EQ(mixer().history().back().kind, nk::MixerEvent::Kind::Resume);
    runFor(100);
    EXPECT_GT(b->fill->x(), held);
    // Queued only to be thrown away: stop() ends the running movement and empties the queue with
    // it.
    b->setPercentComplete(90);
    b->stop();
    EXPECT_FALSE(b->isBusy);
    EXPECT_TRUE(b->actionBuffer.empty());
    b->setPercentComplete(60);
    EXPECT_TRUE(b->isBusy) << "a later request runs";
    runFor(2000);
    EXPECT_FALSE(b->isBusy);
    // 60 - 100 = -40. Had the dropped request for 90 survived, the fill would have ended at -10.
    EXPECT_DOUBLE_EQ(b->fill->x(), -40);
}

TEST_F(StyleV1LevelBar, ARemovedBarCallsNothingAndFallsSilent) {
    auto b = bar();
    frames(1);
    int called = 0;
    b->setPercentComplete(Value(rec({{"percent", 50}, {"sound", sound()}})));
    // Both waiting requests carry a callback, so that a queue which outlived its bar would be
    // noticed by the counter.
    b->setPercentComplete(70, [&] { ++called; });
    b->levelUp(3, [&] { ++called; });
    runFor(100);
    // The channel is noted while the sound plays, since the bar cannot be asked for it once
    // removed.
    int channel = mixer().history().back().channel;
    b->removeSelf();
    EXPECT_FALSE(mixer().isPlaying(channel));
    // Longer than the movements would need: the first takes 600 ms and the one to 70 another 240,
    // so a surviving timer would have called back.
    runFor(3000);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(b->isBusy);
    EXPECT_TRUE(b->actionBuffer.empty());
}

// ---- views ----

TEST_F(StyleV1, PageDotsStepByTheirOffsetAndTheMarkerTakesWholeIndexesOnly) {
    // The style gives no offset, so the spacing of 10 from dot to dot is the default.
    auto style = rec({{"defaultImage", rects(6, 6)}, {"overImage", rects(8, 8)}});
    auto marker = make<NKStyle::PageMarker>("newPageMarker", rec({{"style", Value(style)}, {"pageNumber", 5}}));
    ASSERT_EQ(marker->markers.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(marker->markers[i]->x() - marker->markers[0]->x(), 10.0 * i);
    EXPECT_DOUBLE_EQ(marker->y(), NKStyle::screenAtLoad().screenBottom);
    marker->setIndex(3);
    // Page indexes count from 1 and the vector from 0, so page 3 is dot 2.
    EXPECT_DOUBLE_EQ(marker->currentMarker->x(), marker->markers[2]->x());
    // With five pages, 0 and 6 are out of range and 2.5 is no whole index. They are ignored
    // without an error, and the marker stays on page 3.
    for (double ignored : {0.0, 6.0, 2.5}) {
        marker->setIndex(ignored);
        EXPECT_DOUBLE_EQ(marker->currentMarker->x(), marker->markers[2]->x()) << ignored;
    }
}

TEST_F(StyleV1, TableViewsFollowTheStylesOrientationAndMask) {
    Value items = Value(nk::makeFunction1([](const nk::Values&) { return Value(nk::Rect::create(40, 20)); }));
    auto vertical = rec({{"orientation", "vertical"}, {"mask", "assets/Gallery/mask_map_view"}, {"maskY", 40}});
    // The caller's xOffset is there to be lost: the style's fields are written over the parameters
    // even where the style has none, so nil replaces the 7.
    auto params = rec({{"style", Value(vertical)}, {"numItems", 3}, {"itemCallback", items}, {"xOffset", 7}});
    auto list = make<nk::DisplayObject>("newTableView", params);
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(list->maskY(), 40);
    EXPECT_TRUE(params->get("xOffset").isNil()) << "the style's absent xOffset removes the caller's";
    // An orientation that is not known gives nil, not a default direction, so the caller has to
    // check the result.
    auto sideways = rec({{"orientation", "diagonal"}});
    EXPECT_TRUE(call("newTableView", Value(rec({{"style", Value(sideways)}, {"itemCallback", items}}))).isNil());
}

TEST_F(StyleV1, AScrollViewTakesTheStylesLookOverTheCallersAndKeepsItsPlace) {
    auto style = rec({{"hideBackground", true}});
    // `top` is a matter of place and is kept, while `bgColor` is a matter of look and goes with
    // the style. As the style has no colour, the caller's is removed and not used as a fallback.
    auto params = rec({{"style", Value(style)}, {"top", 50}, {"bgColor", Table::list({1, 0, 0})}});
    ASSERT_TRUE(object("newScrollView", params));
    EXPECT_EQ(params->get("top"), Value(50));
    // The caller gave no `left`, so it is filled in with the left edge of the screen.
    EXPECT_EQ(params->get("left"), Value(NKStyle::screenAtLoad().screenLeft));
    EXPECT_TRUE(params->get("bgColor").isNil());
    EXPECT_EQ(params->get("hideBackground"), Value(true));
}

}  // namespace
