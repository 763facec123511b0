/*
 * Plays animations of a small JSON skeleton and compares bones, slots, draw order and callbacks
 * with values worked out by hand. In the pose tests data goes from the reader into a Skeleton,
 * AnimationState moves the time with update and writes the pose with apply, and
 * updateWorldTransform comes last where world values matter. The StateLog fixture turns callbacks
 * into text lines, so their order can be compared as a list. Broken and randomly altered documents
 * must end in an nk::Error or in a skeleton that still animates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonReader.hpp"

namespace {

using namespace nk::skeleton;

// A chain root -> arm -> hand with flips, two slots, a skin, an event and
// animations whose keys the tests compute by hand.
const char* kChain = R"({
  "skeleton": {"width": 400, "height": 200, "spine": "2.1"},
  "bones": [
    {"name": "root", "x": 10, "y": 5, "rotation": 90, "scaleX": 2},
    {"name": "arm", "parent": "root", "x": 4, "flipX": true, "length": 8},
    {"name": "hand", "parent": "arm", "x": 3, "y": 1, "flipY": true}
  ],
  "slots": [
    {"name": "body", "bone": "arm", "attachment": "torso", "color": "FF800040"},
    {"name": "glow", "bone": "hand", "attachment": "spark", "additive": true}
  ],
  "skins": {
    "default": {
      "body": {"torso": {"x": 2, "y": 4, "width": 40, "height": 20, "rotation": 90}},
      "glow": {"spark": {"name": "fx/spark"}, "mesh": {"type": "mesh", "vertices": [0, 1]}}
    },
    "red": {"body": {"torso": {"name": "red/torso", "width": 10, "height": 10}}}
  },
  "events": {"ping": {"string": "fromData", "int": 3}},
  "animations": {
    "bend": {
      "bones": {"arm": {"rotate": [
        {"time": 0, "angle": 0, "curve": [0.3333333333333333, 0, 0.6666666666666666, 0]},
        {"time": 1, "angle": 60}]}},
      "events": [{"time": 0.25, "name": "ping"}, {"time": 0.75, "name": "ping", "string": "keyed"}]
    },
    "blink": {
      "slots": {"glow": {"attachment": [{"time": 0, "name": null}, {"time": 0.2, "name": "spark"}],
                         "color": [{"time": 0, "color": "FFFFFFFF", "curve": "stepped"},
                                   {"time": 0.5, "color": "00000000"}]}},
      "bones": {"hand": {"flipX": [{"time": 0.1, "x": true}], "translate": [{"time": 0.5, "x": 2, "y": -2}],
                         "scale": [{"time": 0.5, "x": 3, "y": 0.5}]}},
      "draworder": [{"time": 0.3, "offsets": [{"slot": "body", "offset": 1}]}, {"time": 0.4}]
    }
  }
})";

SkeletonDataPtr chain(double scale = 1) { return readSkeletonData(kChain, scale, "chain.json"); }

double rad(double degrees) { return degrees * std::numbers::pi / 180; }

// The calls depend on their order: update moves the track to 0.5 s, apply turns that time into
// local bone values, and updateWorldTransform carries them from root to hand. Without the last
// call the matrices would not follow the new arm angle.
TEST(SkeletonRuntime, BoneChainWithFlipsAndABezierKeyMatchesHandComputedTransforms) {
    Skeleton s(chain());
    AnimationState state(std::make_shared<AnimationStateData>(s.dataPtr()));
    state.setAnimation(0, "bend", false);
    state.update(0.5);
    state.apply(s);
    s.updateWorldTransform();

    // x(t) = t for these control points, so the eased fraction is y(0.5) = 0.5^3.
    const double armTurn = 60 * 0.125;
    // This is 7.5 degrees, where a linear key would already stand at 30. It is an ASSERT because
    // the expected world values below build on it.
    ASSERT_NEAR(s.findBone("arm")->rotation, armTurn, 1e-9);

    const Bone& root = *s.findBone("root");
    EXPECT_NEAR(root.m00, 0, 1e-12);
    EXPECT_NEAR(root.m10, 2, 1e-12);
    EXPECT_NEAR(root.m01, -1, 1e-12);
    EXPECT_NEAR(root.m11, 0, 1e-12);

    const Bone& arm = *s.findBone("arm");
    EXPECT_NEAR(arm.worldX, 10, 1e-9);  // 4 along the root's x axis, which the turn points up
    EXPECT_NEAR(arm.worldY, 13, 1e-9);
    EXPECT_NEAR(arm.worldRotation, 90 + armTurn, 1e-9);
    EXPECT_TRUE(arm.worldFlipX);
    EXPECT_FALSE(arm.worldFlipY);
    // The world angle is 97.5 degrees. Unflipped, the arm would have m00 = 2c, m01 = -sn, m10 =
    // 2sn and m11 = c, the 2 coming down from root's scaleX; the x flip changes the sign of m00
    // and m01.
    const double c = std::cos(rad(90 + armTurn)), sn = std::sin(rad(90 + armTurn));
    EXPECT_NEAR(arm.m00, -2 * c, 1e-9);  // flipped in x: the first column is mirrored
    EXPECT_NEAR(arm.m01, sn, 1e-9);
    EXPECT_NEAR(arm.m10, 2 * sn, 1e-9);
    EXPECT_NEAR(arm.m11, c, 1e-9);

    const Bone& hand = *s.findBone("hand");
    // The arm's matrix maps the hand's offset (3, 1) as 3 * m00 + 1 * m01, then its world position
    // is added, so a wrong flip on the arm would also misplace the hand.
    EXPECT_NEAR(hand.worldX, 3 * (-2 * c) + 1 * sn + 10, 1e-9);
    EXPECT_NEAR(hand.worldY, 3 * (2 * sn) + 1 * c + 13, 1e-9);
    EXPECT_TRUE(hand.worldFlipX);
    EXPECT_TRUE(hand.worldFlipY);
    EXPECT_NEAR(hand.m10, -2 * sn, 1e-9);  // flipped in y as well: the second row is mirrored
    EXPECT_NEAR(hand.m11, -c, 1e-9);
}

// A scale of 0.25 applies to positions, lengths and attachment sizes: x 10 becomes 2.5, length 8
// becomes 2 and width 40 becomes 10. Angles stay as written.
TEST(SkeletonRuntime, ReadsAtAScaleAndKeepsTheHeaderUnscaled) {
    auto data = chain(0.25);
    EXPECT_DOUBLE_EQ(data->bones[0].x, 2.5);
    EXPECT_DOUBLE_EQ(data->bones[0].rotation, 90);
    EXPECT_DOUBLE_EQ(data->bones[1].length, 2);
    const Attachment* torso = data->defaultSkin->find(0, "torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_DOUBLE_EQ(torso->width, 10);
    EXPECT_DOUBLE_EQ(torso->x, 0.5);
    EXPECT_DOUBLE_EQ(torso->rotation, 90);
    EXPECT_EQ(data->header["width"].asNumber(), 400);
    EXPECT_EQ(data->header["height"].asNumber(), 200);

    // Region names come from "name" or the key; other kinds are kept and marked.
    EXPECT_EQ(data->defaultSkin->find(1, "spark")->name, "fx/spark");
    EXPECT_EQ(data->defaultSkin->find(1, "mesh")->kind, Attachment::Kind::Other);
    EXPECT_TRUE(data->slots[1].additive);
    // FF800040 holds two hex digits each for red, green, blue and alpha, so green is 0x80 = 128
    // and alpha 0x40 = 64, stored as fractions of 255.
    EXPECT_NEAR(data->slots[0].g, 128.0 / 255, 1e-6);
    EXPECT_NEAR(data->slots[0].a, 64.0 / 255, 1e-6);
}

TEST(SkeletonRuntime, SetupPoseSkinsAndSlotTimelines) {
    Skeleton s(chain());
    Slot& body = *s.findSlot("body");
    Slot& glow = *s.findSlot("glow");
    EXPECT_EQ(body.attachment->key, "torso");

    s.setSkin("red");
    EXPECT_EQ(body.attachment->name, "red/torso");  // the new skin's attachment of the same name
    EXPECT_THROW(s.setSkin("blue"), nk::Error);

    AnimationState state(std::make_shared<AnimationStateData>(s.dataPtr()));
    state.setAnimation(0, "blink", false);
    struct Step {
        double advance;
        bool glowShown;
        float glowAlpha;
        std::vector<int> order;
        bool handFlipX;
    };
    // Advances add up, so the checks fall at 0.05, 0.25, 0.35, 0.45 and 0.55 s. At 0.05 the null
    // key at 0 has already hidden glow, while the flip keyed at 0.1 is still to come. The alpha at
    // 0.45 proves the stepped curve: a linear fade towards the key at 0.5 would be down to 0.1.
    const Step steps[] = {
        {0.05, false, 1, {0, 1}, false},   // stepped colour holds the first key
        {0.2, true, 1, {0, 1}, true},      // 0.25
        {0.1, true, 1, {1, 0}, true},      // 0.35: body moved up by one
        {0.1, true, 1, {0, 1}, true},      // 0.45: a key without offsets is the setup order
        {0.1, true, 0, {0, 1}, true},      // 0.55: past the last colour key
    };
    for (const Step& step : steps) {
        state.update(step.advance);
        state.apply(s);
        EXPECT_EQ(glow.attachment != nullptr, step.glowShown);
        EXPECT_NEAR(glow.a, step.glowAlpha, 1e-6);
        EXPECT_EQ(s.drawOrder(), step.order);
        EXPECT_EQ(s.findBone("hand")->flipX, step.handFlipX);
    }
    const Bone& hand = *s.findBone("hand");
    // Translate keys are relative to the setup position, so x is 5 and not 2. The last step is
    // past the keys at 0.5, so they apply in full.
    EXPECT_DOUBLE_EQ(hand.x, 3 + 2);
    EXPECT_DOUBLE_EQ(hand.scaleY, 0.5);

    // The reset covers draw order, bone values and slot colour alike; hand and glow are
    // references, so they read the setup values from here on.
    s.setToSetupPose();
    EXPECT_EQ(s.drawOrder(), (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(hand.x, 3);
    EXPECT_FALSE(hand.flipX);
    EXPECT_NEAR(glow.a, 1, 1e-6);
}

class StateLog : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: skeleton and mixes are built from
    // data, and state from mixes, so this order has to stay.
    SkeletonDataPtr data = chain();
    Skeleton skeleton{data};
    AnimationStateDataPtr mixes = std::make_shared<AnimationStateData>(data);
    AnimationState state{mixes};
    std::vector<std::string> log;

    void SetUp() override {
        state.onStart = [this](int t, const TrackEntryPtr& e) { note("start", t, e); };
        state.onEnd = [this](int t, const TrackEntryPtr& e) { note("end", t, e); };
        state.onComplete = [this](int t, const TrackEntryPtr& e, int n) {
            note("complete " + std::to_string(n), t, e);
        };
        state.onEvent = [this](int t, const TrackEntryPtr& e, const Event& ev) {
            note(ev.data->name + " " + ev.stringValue + " " + std::to_string(ev.intValue), t, e);
        };
    }
    void note(const std::string& what, int track, const TrackEntryPtr& e) {
        log.push_back(what + " " + e->animation->name() + "@" + std::to_string(track));
    }
    // Pairs one apply with each update, as a frame loop would: step(0.3, 4) is four frames ending
    // at 1.2 s, not one long frame.
    void step(double seconds, int times = 1) {
        for (int i = 0; i < times; ++i) {
            state.update(seconds);
            state.apply(skeleton);
        }
    }
};

TEST_F(StateLog, SetQueueAndClearReportInOrder) {
    state.setAnimation(0, "blink", false);
    state.setAnimation(0, "bend", false);  // replaces at once
    EXPECT_EQ(log, (std::vector<std::string>{"start blink@0", "end blink@0", "start bend@0"}));
    log.clear();

    state.addAnimation(0, "blink", true, 0);  // after bend's 1 s
    // Frames end at 0.3, 0.6, 0.9 and 1.2 s. The first passes the ping at 0.25 and the third the
    // one at 0.75, whose key has its own string but takes the declared int 3. The fourth runs over
    // bend's end and completes it, yet the queued blink starts only with the next update.
    step(0.3, 4);  // 1.2 s
    EXPECT_EQ(log, (std::vector<std::string>{"ping fromData 3 bend@0", "ping keyed 3 bend@0", "complete 1 bend@0"}));
    step(0.3);
    EXPECT_EQ(log.back(), "start blink@0");
    EXPECT_EQ(state.current(0)->animation->name(), "blink");
    log.clear();

    state.addAnimation(0, "bend", false, 0);
    // An entry that never became current leaves no line, neither start nor end. The looping blink
    // is ended, started afresh and then ended by clearTrack.
    state.setAnimation(0, "blink", false);  // drops the queued bend
    state.clearTrack(0);
    EXPECT_EQ(log, (std::vector<std::string>{"end blink@0", "start blink@0", "end blink@0"}));
    EXPECT_EQ(state.current(0), nullptr);
    step(2);
    EXPECT_EQ(log.size(), 3u);  // nothing was left queued
}

TEST_F(StateLog, QueuedDelayEmptyTrackAndPassCounts) {
    state.addAnimation(1, "bend", true, 0);  // an empty track starts at once
    ASSERT_EQ(log, (std::vector<std::string>{"start bend@1"}));
    log.clear();
    // The frames cross 1, 2 and 3 s, so the pass number counts up to 3, and the unfinished fourth
    // pass reports nothing.
    step(0.5, 7);  // 3.5 s of a 1 s loop
    std::vector<std::string> completes;
    for (const auto& l : log) {
        if (l.rfind("complete", 0) == 0) completes.push_back(l);
    }
    EXPECT_EQ(completes, (std::vector<std::string>{"complete 1 bend@1", "complete 2 bend@1", "complete 3 bend@1"}));

    // A non-looping entry ends one update after it ran past its end.
    state.clearTrack(1);
    log.clear();
    state.setAnimation(2, "blink", false);
    // Blink's last key is at 0.5 s, so of the frames at 0.3, 0.6 and 0.9 s the second completes it
    // and the third ends it.
    step(0.3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"start blink@2", "complete 1 blink@2", "end blink@2"}));
}

TEST_F(StateLog, CallbacksMayQueueAndClearFromInside) {
    state.onStart = [this](int t, const TrackEntryPtr& e) {
        note("start", t, e);
        if (e->animation->name() == "blink") state.addAnimation(t, "bend", true, 0);
    };
    state.onComplete = [this](int t, const TrackEntryPtr& e, int n) {
        note("complete " + std::to_string(n), t, e);
        // Ends the entry that is just being reported and drops the bend queued by onStart, all in
        // the middle of a step. A bend that survived would add a start line in the third frame.
        state.clearTracks();
    };
    state.setAnimation(0, "blink", false);
    step(0.3, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"start blink@0", "complete 1 blink@0", "end blink@0"}));
    EXPECT_EQ(state.current(0), nullptr);
}

TEST_F(StateLog, CrossFadeMixesFromThePreviousEntry) {
    mixes->setMix("bend", "blink", 0.5);
    EXPECT_THROW(mixes->setMix("bend", "nothing", 1), nk::Error);
    state.setAnimation(0, "bend", false);
    step(1);  // arm at 60
    state.setAnimation(0, "blink", false);
    ASSERT_NE(state.current(0)->previous, nullptr);
    step(0.25);
    // Half way through the mix; blink keys nothing on the arm, so the arm holds bend's pose.
    EXPECT_NEAR(skeleton.findBone("arm")->rotation, 60, 1e-9);
    step(0.3);
    EXPECT_EQ(state.current(0)->previous, nullptr);
    EXPECT_THROW(state.setAnimation(0, "missing", false), nk::Error);
}

// One faulty document. The label becomes part of the test name, so it must be unique and free of
// spaces; fault is a piece of text that the error has to contain.
struct BadDocument {
    const char* label;
    std::string text;
    const char* fault;
};

std::string withBones(const std::string& bones) { return R"({"bones": [)" + bones + "]}"; }

class SkeletonReaderFaults : public ::testing::TestWithParam<BadDocument> {};

// A read that returns fails the test, and so does an exception of another type, which escapes the
// catch. The message has to begin with the file name given to the reader.
TEST_P(SkeletonReaderFaults, StopWithTheFileAndTheFault) {
    try {
        readSkeletonData(GetParam().text, 1, "broken.json");
        FAIL() << "read without error";
    } catch (const nk::Error& e) {
        std::string message = e.what();
        EXPECT_EQ(message.rfind("Skeleton file \"broken.json\": ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().fault), std::string::npos) << message;
    }
}

// Rows carry just enough data for the reader to reach their fault. TooDeep nests 40 lists against
// a limit of 16; TooLarge fills the limit with padding, and the text around it goes over.
// HugeNumber is a finite double, so it takes a range check to refuse it. In DrawOrderCollision
// slot s moves from 0 to 1 while t stays at 1, so both claim one place.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonReaderFaults,
    ::testing::Values(
        BadDocument{"NotJson", "{\"bones\": [", "not JSON"},
        BadDocument{"NotAnObject", "[1, 2]", "no object at the top"},
        BadDocument{"TooDeep", std::string(40, '[') + std::string(40, ']'), "nested deeper than 16"},
        BadDocument{"TooLarge", "{\"pad\": \"" + std::string(kMaxDocumentBytes, 'x') + "\"}", "larger than"},
        BadDocument{"ParentAfterChild", withBones(R"({"name": "a", "parent": "b"}, {"name": "b"})"),
                    "bones[0]: parent \"b\" is not defined before it"},
        BadDocument{"TwiceNamed", withBones(R"({"name": "a"}, {"name": "a"})"), "defined twice"},
        BadDocument{"TextForNumber", withBones(R"({"name": "a", "x": "3"})"), "bones[0].x: not a number"},
        BadDocument{"HugeNumber", withBones(R"({"name": "a", "x": 1e300})"), "bones[0].x: out of range"},
        BadDocument{"NegativeLength", withBones(R"({"name": "a", "length": -1})"), "out of range"},
        BadDocument{"SlotWithoutBone", R"({"slots": [{"name": "s", "bone": "x"}]})", "bone \"x\" is not defined"},
        BadDocument{"BadColour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "12"}]})",
                    "slots[0].color: not a colour"},
        BadDocument{"KeysOutOfOrder",
                    R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [
                        {"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
                    "keys out of time order"},
        BadDocument{"CurveOutsideTheUnitX",
                    R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [
                        {"time": 0, "curve": [2, 0, 0.5, 1]}]}}}}})",
                    "control x out of 0..1"},
        BadDocument{"UndeclaredEvent", R"({"animations": {"x": {"events": [{"time": 0, "name": "boom"}]}}})",
                    "event \"boom\" is not declared"},
        BadDocument{"DrawOrderOutOfRange",
                    R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                        "animations": {"x": {"draworder": [{"time": 0, "offsets": [{"slot": "s", "offset": 5}]}]}}})",
                    "out of range"},
        BadDocument{"DrawOrderCollision",
                    R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}, {"name": "t", "bone": "a"}],
                        "animations": {"x": {"draworder": [{"time": 0, "offsets": [
                            {"slot": "s", "offset": 1}, {"slot": "t", "offset": 0}]}]}}})",
                    "out of the draw order"},
        BadDocument{"UnknownTimeline",
                    R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"shear": []}}}}})",
                    "unknown bone timeline"}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.label); });

// Truncated and altered copies of a valid document each end in an error or a
// skeleton that can be posed, animated and transformed (run under the sanitizers).
TEST(SkeletonRuntime, MutatedDocumentsEndInAnErrorOrASkeleton) {
    const std::string original = kChain;
    const char replacements[] = "{}[]\":,0-9.eE\\ntf";
    // The fixed seed makes a failure repeatable. The distributions may give other numbers with
    // another standard library, so the totals at the end are only compared with 0.
    std::mt19937 rng(20261227);
    int errors = 0, skeletons = 0;
    for (int i = 0; i < 600; ++i) {
        std::string text = original;
        if (i % 3 == 0) {
            // The longest cut is one character short of the original and so loses the closing
            // brace; a cut copy is never a complete document.
            text.resize(std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng));
        } else {
            int edits = std::uniform_int_distribution<int>(1, 6)(rng);
            for (int e = 0; e < edits; ++e) {
                std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
                // The array ends in a terminating zero and the distribution includes both ends, so
                // sizeof - 2 is the index of the last real character.
                text[at] = replacements[std::uniform_int_distribution<std::size_t>(0, sizeof replacements - 2)(rng)];
            }
        }
        SkeletonDataPtr data;
        try {
            data = readSkeletonData(text, 0.25, "mutated.json");
        } catch (const nk::Error&) {
            ++errors;
            continue;
        }
        ++skeletons;
        Skeleton s(data);
        AnimationState state(std::make_shared<AnimationStateData>(data));
        for (const auto& a : data->animations) {
            state.setAnimation(0, a->name(), true);
            for (int f = 0; f < 5; ++f) {
                state.update(0.3);
                state.apply(s);
                s.updateWorldTransform();
            }
        }
        for (const Bone& b : s.bones()) {
            EXPECT_TRUE(std::isfinite(b.worldX) && std::isfinite(b.worldY) && std::isfinite(b.m00));
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(skeletons, 0);
}

}  // namespace
