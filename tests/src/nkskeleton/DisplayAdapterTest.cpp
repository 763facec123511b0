/*
 * Checks how a skeleton's pose is carried over to display objects. Tests build a two-bone skeleton
 * from text, change bones or slots, call updateWorldTransform() and look at the object shown for
 * each slot. Objects come from the createImage hook, which logs its keys in made, and nothing
 * reaches the display until an update runs. Warnings and errors are read back from the runtime's
 * console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/skeleton/SkeletonReader.hpp"
#include "nkskeleton/displayadapter.hpp"

namespace {

using displayadapter::DisplaySkeleton;
using nk::skeleton::Attachment;

// One bone with the given local scale and one slot showing a region with the given scale and rotation.
std::string document(double boneScaleX, double boneScaleY, double regionScaleX, double rotation,
                     const char* extraSlot = "") {
    // Slot "s" gets index 0 and "glow" index 1, which is how image() addresses them below.
    // std::to_string writes six decimals, so a scale as small as -0.00005 still reaches the reader
    // intact.
    return std::string(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 20,
                           "scaleX": )") +
           std::to_string(boneScaleX) + R"(, "scaleY": )" + std::to_string(boneScaleY) + R"(}],
        "slots": [{"name": "s", "bone": "arm", "attachment": "a"}, {"name": "glow", "bone": "root", "attachment": "g",
                   "additive": true})" + extraSlot + R"(],
        "skins": {"default": {"s": {"a": {"width": 10, "height": 10, "scaleX": )" +
           std::to_string(regionScaleX) + R"(, "rotation": )" + std::to_string(rotation) + R"(},
                                        "b": {"width": 4, "height": 4}},
                              "glow": {"g": {"width": 2, "height": 2}}}}})";
}

class DisplayAdapter : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> made;

    std::shared_ptr<DisplaySkeleton> make(const std::string& text) {
        auto s = std::make_shared<DisplaySkeleton>(nk::skeleton::readSkeletonData(text, 1, "test.json"));
        // The hook has to be in place before the first update, which is when objects are made. It
        // captures the fixture, so the skeleton must not be used after the test ends.
        s->createImage = [this](const Attachment& a) -> nk::DisplayObjectPtr {
            made.push_back(a.key);
            return nk::Rect::create(a.width, a.height);
        };
        return s;
    }
    int linesContaining(const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1, so this counts matching lines, not occurrences within a
        // line.
        for (const auto& l : runtime.console().lines()) n += l.find(text) != std::string::npos;
        return n;
    }
};

struct ScaleCase {
    const char* label;
    double regionScale, shown;
};

class AdapterScales : public DisplayAdapter, public ::testing::WithParamInterface<ScaleCase> {};

// A region scale closer to zero than 0.0001 is moved out to that bound with its sign kept:
// -0.00005 becomes -0.0001, while 0 goes to the positive side. Values at or beyond the bound pass
// unchanged, mirrored ones included.
TEST_P(AdapterScales, KeepsRegionScalesAwayFromZero) {
    auto s = make(document(1, 1, GetParam().regionScale, 0));
    s->updateWorldTransform();
    EXPECT_DOUBLE_EQ(s->image(0)->xScale(), GetParam().shown);
    EXPECT_DOUBLE_EQ(s->image(0)->yScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, AdapterScales,
                         ::testing::Values(ScaleCase{"Zero", 0, 0.0001}, ScaleCase{"TinyNegative", -0.00005, -0.0001},
                                           ScaleCase{"AtTheBound", 0.0001, 0.0001}, ScaleCase{"Half", 0.5, 0.5},
                                           ScaleCase{"Mirrored", -2, -2}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DisplayAdapter, PlacesTurnsAndTintsAndAddsBlending) {
    auto s = make(document(2, 3, 1, 90));
    s->findBone("root")->rotation = 0;
    s->findSlot("s")->r = 0.5f;
    s->a = 0.5f;
    s->updateWorldTransform();
    auto image = s->image(0);
    EXPECT_DOUBLE_EQ(image->x(), 10);
    EXPECT_DOUBLE_EQ(image->y(), -20);  // the display's y points down
    EXPECT_DOUBLE_EQ(image->rotation(), -90);
    // Rotated by exactly 90 degrees, the region takes the bone's scales crosswise.
    EXPECT_DOUBLE_EQ(image->xScale(), 3);
    EXPECT_DOUBLE_EQ(image->yScale(), 2);
    // The slot's colour goes into the fill, while the skeleton's own alpha ends up as the object's
    // alpha.
    EXPECT_EQ(std::static_pointer_cast<nk::Rect>(image)->fill().color, (nk::Color{0.5f, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(image->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(image->anchorX(), 0.5);
    EXPECT_EQ(image->blendMode(), nk::BlendMode::Normal);
    EXPECT_EQ(s->image(1)->blendMode(), nk::BlendMode::Add);
    // Each of the two slots has one object, and without debug nothing else is in the group.
    EXPECT_EQ(s->group()->numChildren(), 2u);
}

struct WarningCase {
    const char* label;
    double rotation;
    // How many times the warning may appear over three updates, not per update.
    int warnings;
};

class AdapterWarnings : public DisplayAdapter, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(AdapterWarnings, NonUniformScalingOffTheCardinalAnglesWarnsOncePerObject) {
    auto s = make(document(2, 3, 1, GetParam().rotation));
    for (int pass = 0; pass < 3; ++pass) {
        // Moving the bone gives every pass a real change to write, so a warning tied to each write
        // would show up three times.
        s->findBone("arm")->x += 1;
        s->updateWorldTransform();
    }
    EXPECT_EQ(linesContaining("WARNING: Non-uniform bone scaling with attachments not rotated to"),
              GetParam().warnings);
    // The warning spans four console lines. The first is matched above, and the other three are
    // found by counting back from the end, which works only while nothing is logged after them.
    if (GetParam().warnings) {
        const auto& lines = runtime.console().lines();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[lines.size() - 3], "         cardinal angles will not work as expected with Quarn.");
        EXPECT_EQ(lines[lines.size() - 2], "         Bone: arm, slot: s, ");
        EXPECT_EQ(lines[lines.size() - 1], "         attachment: a, rotation: 45");
        // Scaled along the bone's own axes all the same.
        EXPECT_DOUBLE_EQ(s->image(0)->xScale(), 2);
        EXPECT_DOUBLE_EQ(s->image(0)->yScale(), 3);
    }
}

// Angles within a small tolerance count as cardinal: 0.1 and 179.9 degrees stay quiet, just as 90
// does.
INSTANTIATE_TEST_SUITE_P(Table, AdapterWarnings,
                         ::testing::Values(WarningCase{"FortyFive", 45, 1}, WarningCase{"NearlyHalfTurn", 179.9, 0},
                                           WarningCase{"NearlyNone", 0.1, 0}, WarningCase{"RightAngle", 90, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DisplayAdapter, WritesOnlyChangesAndThoseRelativeToWhatItAppliedLast) {
    auto s = make(document(1, 1, 1, 0));
    s->updateWorldTransform();
    auto image = s->image(0);
    // The counter is compared with itself rather than with a fixed number, so the test doesn't
    // depend on how many writes the first pass takes.
    auto before = s->displayUpdates();
    s->updateWorldTransform();
    EXPECT_EQ(s->displayUpdates(), before);  // nothing changed, nothing written

    image->translate(5, 0);  // other code moves the object too
    image->setRotation(image->rotation() + 10);
    s->findBone("arm")->x += 2;
    s->findBone("arm")->rotation = 30;
    s->updateWorldTransform();
    // Only the difference since the last update is added, so moves made by other code survive: 10
    // + 5 = 15, and the bone's shift of 2 makes 17. Likewise the turn of 30 is applied as -30 on
    // top of the foreign 10, giving -20.
    EXPECT_DOUBLE_EQ(image->x(), 10 + 2 + 5);
    EXPECT_DOUBLE_EQ(image->rotation(), -30 + 10);

    // A world scale of 0 leaves no ratio to scale by: the next scale is set outright.
    s->findBone("arm")->scaleX = 0;
    s->updateWorldTransform();
    // A bone scale of 0 is shown as 0; the 0.0001 bound seen for region scales doesn't apply to
    // it.
    EXPECT_DOUBLE_EQ(image->xScale(), 0);
    s->findBone("arm")->scaleX = 2;
    s->updateWorldTransform();
    EXPECT_DOUBLE_EQ(image->xScale(), 2);
}

TEST_F(DisplayAdapter, AChangedAttachmentGetsANewObjectEachTimeAndAnEmptySlotNone) {
    auto s = make(document(1, 1, 1, 0));
    auto& slot = *s->findSlot("s");
    s->updateWorldTransform();
    auto first = s->image(0);
    // Setting the attachment changes only the slot. The old object is removed and the new one made
    // at the next update.
    slot.setAttachment(s->attachment(0, "b"));
    s->updateWorldTransform();
    auto second = s->image(0);
    slot.setAttachment(s->attachment(0, "a"));
    s->updateWorldTransform();
    auto third = s->image(0);
    EXPECT_NE(first, second);
    // Going back to "a" does not bring back the first object, so references to a slot's object go
    // stale with every change.
    EXPECT_NE(first, third);
    EXPECT_TRUE(first->removed());
    EXPECT_TRUE(second->removed());
    // "g" appears once because its slot never changed; only the changed slot calls the hook again.
    EXPECT_EQ(made, (std::vector<std::string>{"a", "g", "b", "a"}));

    slot.setAttachment(nullptr);
    s->updateWorldTransform();
    EXPECT_EQ(s->image(0), nullptr);
    EXPECT_TRUE(third->removed());
}

TEST_F(DisplayAdapter, ImageHookFailuresAreRetriedAndRemovedObjectsEndThePassQuietly) {
    auto s = make(document(1, 1, 1, 0));
    s->createImage = [](const Attachment&) { return nullptr; };
    s->updateWorldTransform();
    s->updateWorldTransform();
    // A null from the hook leaves the slot empty and is reported, and the next update asks again,
    // hence two lines for two passes.
    EXPECT_EQ(linesContaining("Error creating image: a"), 2);
    EXPECT_EQ(s->image(0), nullptr);

    s->createImage = [](const Attachment& a) { return nk::Rect::create(a.width, a.height); };
    s->updateWorldTransform();
    auto glow = s->image(1);
    double glowX = glow->x();
    s->image(0)->removeSelf();  // other code takes the first slot's object away
    // Moving the root would shift the glow by 50 if the pass reached its slot, which makes the
    // early end visible.
    s->findBone("root")->x = 50;
    EXPECT_NO_THROW(s->updateWorldTransform());
    EXPECT_DOUBLE_EQ(glow->x(), glowX);  // the pass ended before the later slot
}

TEST_F(DisplayAdapter, DebugDrawsEachBoneAsALineAndAJoint) {
    auto s = make(document(1, 1, 1, 0));
    s->debug = true;
    s->updateWorldTransform();
    // The second update must reuse the debug shapes, or the counts below would double.
    s->updateWorldTransform();  // made once
    int lines = 0, joints = 0;
    for (const auto& c : s->group()->children()) {
        lines += std::dynamic_pointer_cast<nk::Line>(c) != nullptr;
        joints += std::dynamic_pointer_cast<nk::Circle>(c) != nullptr;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(joints, 2);
    // Children are counted from 1, so the index equal to numChildren() is the topmost. That is the
    // arm's joint, drawn above the images at the bone's (10, 20) with y turned over.
    auto top = std::dynamic_pointer_cast<nk::Circle>(s->group()->childAt(s->group()->numChildren()));
    ASSERT_NE(top, nullptr);
    EXPECT_DOUBLE_EQ(top->x(), 10);
    EXPECT_DOUBLE_EQ(top->y(), -20);
}

}  // namespace
