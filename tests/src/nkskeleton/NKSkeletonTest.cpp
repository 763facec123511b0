/*
 * Builds NKSkeleton objects over a small skeleton file written for each test and checks what they
 * do from outside. A config names the file, the animation states and the custom attachments; the
 * object is then started through its gameObject, given an animation and moved on by frames of
 * virtual time. What happened is read back from the callback log, the emitter counters, the
 * mixer's history and the console lines. Sound and emitter actions are mostly handed straight to
 * the event handler, so they need no key frame. The last tests check the error texts of attachment
 * creation and the splitting of attachment names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonFixture.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "support/ToneFile.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

// Only the width varies, so it can mark which version of the file an object has read. The
// animations "a", "b" and "x" each hold one event at time 0 carrying their own name, which makes
// the order of application visible. "showfx" shows the emitter at 0 and starts it by an event at
// 0.1 s.
std::string document(int width = 480) {
    return R"({
      "skeleton": {"width": )" + std::to_string(width) + R"(, "height": 320},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 40}],
      "slots": [{"name": "plate", "bone": "arm", "attachment": "_img/plate"}, {"name": "fx", "bone": "root"}],
      "skins": {"default": {"plate": {"_img/plate": {}}, "fx": {"_em/sparks": {}}}},
      "events": {"_em/sparks": {}, "_snd/boom": {}, "plain/ping": {"string": "hello"}, "_txt/title": {}},
      "animations": {
        "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
        "a": {"events": [{"time": 0, "name": "plain/ping", "string": "a"}]},
        "b": {"events": [{"time": 0, "name": "plain/ping", "string": "b"}]},
        "x": {"events": [{"time": 0, "name": "plain/ping", "string": "x"}]},
        "showfx": {"slots": {"fx": {"attachment": [{"time": 0, "name": "_em/sparks"}]}},
                   "events": [{"time": 0.1, "name": "_em/sparks", "string": "startEmitter"}, {"time": 0.2, "name": "plain/ping"}]}
      }
    })";
}

// Holds what the callbacks and the emitter closures write to. They capture the fixture itself, so
// they may run only while the test lives.
class SkeletonObject : public SkeletonFixture {
protected:
    // One line per callback in call order; tests clear it to drop what their own preparation
    // caused.
    std::vector<std::string> log;
    int emitterStarts = 0, emitterStops = 0;

    void SetUp() override {
        // The base prepares the runtime and has to go first, since the steps below work on it.
        SkeletonFixture::SetUp();
        writeResource("skel.json", document());
        // config() gives this file to the sound "boom".
        testsupport::writeTone(runtime.directory(nk::Directory::Resource) / "boom.wav", 440, 0.2);
        NKAudio::load();
        // Every emitter becomes an empty group with two counting functions, so starts and stops
        // can be checked without particles.
        NKSkeleton::setEmitterMaker([this](const Value&) {
            return NKSkeleton::Emitter{nk::Group::create(), [this] { ++emitterStarts; }, [this] { ++emitterStops; }};
        });
    }

    // rfind with position 0 can match only at the beginning, so this is a prefix test: "event"
    // takes "event b b" and leaves "start b".
    std::vector<std::string> logged(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    // Makes a callback that logs `what`, the animation of the entry in argument 1, and argument 3
    // if it is a number (the pass) or a table (the event, by its stringValue). The results look
    // like "complete spin 2" and "event b b".
    Value logger(const std::string& what) {
        return Value(nk::makeFunction([this, what](const Values& a) {
            std::string line = what;
            if (auto e = nk::arg(a, 1).as<NKSkeleton::TrackEntry>()) line += " " + e->animationName();
            if (nk::arg(a, 3).isNumber()) line += " " + nk::arg(a, 3).toString();
            if (nk::arg(a, 3).isTable()) line += " " + nk::arg(a, 3)["stringValue"].asString("");
            log.push_back(line);
            return Values{Value(true)};
        }));
    }
    // `name` goes in front of each logged word; without it the lines of different states look
    // alike.
    TablePtr state(std::initializer_list<Value> animations, const std::string& name = "") {
        return Table::record({{"animations", Table::list(animations)},
                              {"onStart", logger(name + "start")},
                              {"onComplete", logger(name + "complete")},
                              {"onEvent", logger(name + "event")}});
    }
    // The entry `false` for the image "plate" counts as a config, unlike a missing one: it asks
    // for an empty group. The keys here are the attachment names without their "_img/", "_em/" or
    // "_snd/" part.
    TablePtr config(TablePtr states) {
        return Table::record(
            {{"json", "skel.json"},
             {"animationStates", states},
             {"mixes", Table::make()},
             {"gameObject", Table::make()},
             {"customAttachmentConfigs",
              Table::record({{"image", Table::record({{"plate", false}})},
                             {"emitter", Table::record({{"sparks", Table::record({{"filePath", "partvictory.json"}})}})},
                             {"sound", Table::record({{"boom", Table::record({{"file", "boom.wav"}})}})}})}});
    }
    // Puts the group on the stage before starting, and sets no animation: the caller does that on
    // the running object.
    NKSkeleton::SkeletonPtr started(TablePtr states) {
        auto s = NKSkeleton::newSkeleton(config(states));
        runtime.service<nk::Stage>().root().insert(s->group());
        s->gameObject()->gameObject_start();
        return s;
    }
    double armRotation(NKSkeleton::Skeleton& s) { return s.skeleton().findBone("arm")->rotation; }
    // In seconds. The state must be playing something, because getCurrentAnimationData gives null
    // for one that is not.
    double entryTime(NKSkeleton::Skeleton& s, const std::string& stateName) {
        return s.getCurrentAnimationData(stateName)->entry()->time;
    }
    // Hands an event to the handler as if the current entry of state "S" had reached it, with
    // `action` as its string. The config must therefore name a state "S" and the document must
    // declare `eventName`.
    Value fire(NKSkeleton::Skeleton& s, const std::string& eventName, const std::string& action) {
        nk::skeleton::Event e;
        e.data = s.skeleton().data().findEvent(eventName);
        e.stringValue = action;
        return s.handleEvent("S", 0, s.states().at("S")->current(0), e);
    }
    // The history keeps growing through a test, so expectations are running totals and not the
    // plays since the last check.
    int plays() {
        int n = 0;
        for (const auto& e : runtime.service<nk::Mixer>().history()) n += e.kind == nk::MixerEvent::Kind::Play;
        return n;
    }
};

TEST_F(SkeletonObject, OneFileIsReadOncePerLifetimeOfItsUsers) {
    auto first = NKSkeleton::newSkeleton(config(Table::record({{"S", state({"spin"})}})));
    // The file changes while `first` still uses its data; a width of 480 in `second` shows that
    // the new text was not read.
    writeResource("skel.json", document(100));
    auto second = NKSkeleton::newSkeleton(config(Table::record({{"S", state({"spin"})}})));
    EXPECT_EQ(second->skeleton().data().header["width"].asNumber(), 480);  // shared, not read again
    // Both users have to go: either one alone would keep the old data in use.
    first.reset();
    second.reset();
    auto third = NKSkeleton::newSkeleton(config(Table::record({{"S", state({"spin"})}})));
    EXPECT_EQ(third->skeleton().data().header["width"].asNumber(), 100);
    // The arm's length of 40 in the file times 0.25 is 10.
    EXPECT_DOUBLE_EQ(third->skeleton().data().bones[1].length, 10);  // read at a quarter
}

TEST_F(SkeletonObject, StatesInZIndexAreAppliedLastFirstAndOthersAfterThem) {
    auto s = started(Table::record({{"X", state({"x"})},
                                    {"A", state({"a"})},
                                    {"B", state({"b"})},
                                    {"zIndex", Table::list({"A", "B", "Missing"})}}));
    // The unlisted X comes first, the listed states keep their order and "Missing", which has no
    // state, is dropped. Going through this from the back gives b, a, x below.
    EXPECT_EQ(s->index(), (std::vector<std::string>{"X", "A", "B"}));
    for (const char* a : {"a", "b", "x"}) s->setAnimationByName(a);
    log.clear();
    // One frame is enough: the first frame advances no time, but events keyed at 0 still fire in
    // it.
    runtime.frame(10);
    EXPECT_EQ(logged("event"), (std::vector<std::string>{"event b b", "event a a", "event x x"}));
}

TEST_F(SkeletonObject, TheFirstFrameAfterAStartOrAResumeAdvancesNothing) {
    auto s = started(Table::record({{"S", state({"spin"})}}));
    s->setAnimationByName("spin", true);
    runtime.frame(100);
    EXPECT_DOUBLE_EQ(entryTime(*s, "S"), 0);
    runtime.frame(100);
    EXPECT_NEAR(entryTime(*s, "S"), 0.1, 1e-9);
    s->gameObject()->gameObject_pause();
    // These 500 ms pass while paused and must not be caught up later.
    runtime.frame(500);
    s->gameObject()->gameObject_resume();
    // The first frame after the resume advances nothing either, so the entry is still at 0.1 s.
    runtime.frame(100);
    EXPECT_NEAR(entryTime(*s, "S"), 0.1, 1e-9);
    // The next 100 ms count double: 0.1 + 2 * 0.1 = 0.3 s.
    s->timeScale = 2;
    runtime.frame(100);
    EXPECT_NEAR(entryTime(*s, "S"), 0.3, 1e-9);
}

TEST_F(SkeletonObject, TrackCallbacksStartAtOnceAndCountLoopingPasses) {
    auto s = started(Table::record({{"S", state({"spin"})}}));
    s->addAnimationByName("spin", true);  // an empty track: starts at once
    EXPECT_EQ(log, (std::vector<std::string>{"start spin"}));
    // 355 frames of which the first advances nothing make 3.54 s, so the one-second loop completes
    // three times and is well short of a fourth.
    run(3550);
    EXPECT_EQ(log, (std::vector<std::string>{"start spin", "complete spin 1", "complete spin 2", "complete spin 3"}));
    // failure() gives "" when nothing is thrown, so this asks only that an unknown name stops with
    // some message.
    EXPECT_NE(failure([&] { s->setAnimationByName("nothing"); }), "");
}

TEST_F(SkeletonObject, AnAnimationListedTwicePlaysOnTheStateMadeLast) {
    // Both states list "spin"; the zIndex list fixes their order, so that B is the later one.
    auto s = started(Table::record({{"A", state({"spin"})}, {"B", state({"spin"})},
                                    {"zIndex", Table::list({"A", "B"})}}));
    s->setAnimationByName("spin");
    EXPECT_EQ(s->getCurrentAnimationData("A"), nullptr);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(s->getCurrentAnimationData("B"), nullptr);
    EXPECT_EQ(s->getCurrentAnimationData("B")->animationName(), "spin");
}

TEST_F(SkeletonObject, OnceStartedSoundsPlayOnceUntilStoppedByTheirEvent) {
    auto s = started(Table::record({{"S", state({"spin"})}}));
    s->setAnimationByName("spin", true);
    EXPECT_EQ(fire(*s, "_snd/boom", "startOnceSound"), Value(true));
    // The name is remembered from the first start, so this one adds no play.
    fire(*s, "_snd/boom", "startOnceSound");
    EXPECT_EQ(plays(), 1);
    // Stopping by event also forgets the name, which lets the next start play again.
    fire(*s, "_snd/boom", "stopSound");
    fire(*s, "_snd/boom", "startOnceSound");
    EXPECT_EQ(plays(), 2);

    // Stopping the object stops the sound but keeps its name, so it does not play again.
    s->gameObject()->gameObject_stop();
    s->gameObject()->gameObject_start();
    s->setAnimationByName("spin", true);
    fire(*s, "_snd/boom", "startOnceSound");
    EXPECT_EQ(plays(), 2);
    // The plain start does not look at the remembered name and plays although "startOnceSound" has
    // just been held back.
    EXPECT_EQ(fire(*s, "_snd/boom", "startSound"), Value(true));
    EXPECT_EQ(plays(), 3);
    // An action the sound does not know gives false and a warning instead of an error.
    EXPECT_EQ(fire(*s, "_snd/boom", "louder"), Value(false));
    EXPECT_EQ(linesContaining("NKSkeleton : WARNING : unknown action louder for sound boom."), 1);
}

TEST_F(SkeletonObject, EmitterEventsActOnShownEmittersAndWarnOtherwise) {
    auto s = started(Table::record({{"S", state({"showfx", "spin"})}}));
    // "spin" never shows the slot "fx", so no emitter exists yet for the event to act on.
    s->setAnimationByName("spin");
    EXPECT_EQ(fire(*s, "_em/sparks", "startEmitter"), Value(false));
    EXPECT_EQ(linesContaining(
                  "NKSkeleton : WARNING : emitter sparks is not instanced. Failed on event string startEmitter."),
              1);

    s->setAnimationByName("showfx");
    log.clear();
    // The entry reaches 0.29 s, past the emitter event at 0.1 and the ping at 0.2.
    run(300);
    EXPECT_EQ(emitterStops, 1);   // stopped when made
    EXPECT_EQ(emitterStarts, 1);  // then started by the key-framed event
    // The ping in "showfx" has no string of its own, so the "hello" from the event's declaration
    // is used.
    EXPECT_EQ(logged("event"), (std::vector<std::string>{"event showfx hello"}));  // custom events skip onEvent
    EXPECT_EQ(fire(*s, "_em/sparks", "explode"), Value(false));
    EXPECT_EQ(linesContaining("NKSkeleton : WARNING : unknown action explode for emitter sparks."), 1);

    // Stopping the object also stops the emitter that is showing, which takes the count from 1 to
    // 2.
    s->gameObject()->gameObject_stop();
    EXPECT_EQ(emitterStops, 2);
    // "_txt" is no type that events can act on, and this raises an error where an unknown action
    // only warns.
    EXPECT_EQ(failure([&] { fire(*s, "_txt/title", "go"); }), "NKSkeleton : ERROR : Unknown CustomEvent type _txt");
}

TEST_F(SkeletonObject, AFalseImageEntryIsAnEmptyGroupMovedLikeAnyImage) {
    auto s = started(Table::record({{"S", state({"spin"})}}));
    s->setAnimationByName("spin");
    run(500);
    // Slot 0 is "plate", the first in the document.
    auto plate = std::dynamic_pointer_cast<nk::Group>(s->skeleton().image(0));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->numChildren(), 0u);
    // The display object turns opposite to the bone, hence the sign.
    EXPECT_NEAR(plate->rotation(), -armRotation(*s), 1e-9);
    // Without this the comparison above would also hold for an arm that never moved.
    EXPECT_GT(armRotation(*s), 0);
}

TEST_F(SkeletonObject, AStartKeepsThePoseOnlyWhenAskedAndRemovingTheGroupStops) {
    auto s = started(Table::record({{"S", state({"spin"})}}));
    s->setAnimationByName("spin");
    run(500);
    double pose = armRotation(*s);
    ASSERT_GT(pose, 0);
    s->gameObject()->gameObject_stop();
    EXPECT_FALSE(s->animating());
    // The option travels as the first start argument; the later start without it puts the arm back
    // to its setup angle of 0.
    s->gameObject()->gameObject_start({Value(Table::record({{"doNotSetToSetupPose", true}}))});
    EXPECT_DOUBLE_EQ(armRotation(*s), pose);
    s->gameObject()->gameObject_stop();
    s->gameObject()->gameObject_start();
    EXPECT_DOUBLE_EQ(armRotation(*s), 0);

    // Taking the group off the stage ends the object for good: it is dead, not just stopped.
    s->group()->removeSelf();
    EXPECT_TRUE(s->gameObject()->isDead());
    EXPECT_FALSE(s->animating());
}

// One failing attachment: the name asked for, the configs available and the complete error text
// expected.
struct ErrorCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    const char* attachmentName;
    // Null stands for a config without any customAttachmentConfigs.
    TablePtr customConfigs;
    const char* message;
};

class SkeletonObjectErrors : public SkeletonObject, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SkeletonObjectErrors, CustomAttachmentsFailWithTheirOwnTexts) {
    auto c = config(Table::record({{"S", state({"spin"})}}));
    // Replaces the table that config() filled in; a null pointer turns into a nil value.
    c->set("customAttachmentConfigs", GetParam().customConfigs ? Value(GetParam().customConfigs) : Value());
    auto s = NKSkeleton::newSkeleton(c);
    // A hand-made attachment goes straight to createImage, so the name need not occur in the
    // skeleton file and the object need not be started.
    nk::skeleton::Attachment a;
    a.name = GetParam().attachmentName;
    EXPECT_EQ(failure([&] { s->createImage(a); }), GetParam().message);
}

// A config table with a single entry: only("button", "ok", v) gives {button: {ok: v}}.
TablePtr only(const char* map, const char* name, Value entry) {
    return Table::record({{map, Table::record({{name, entry}})}});
}

// A missing config reads the same whether the whole table is absent (Text) or only the name within
// its map (Emitter). "Nothing" has a config whose function returns no object, and "NoSlash" fails
// before any type is looked up.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonObjectErrors,
    ::testing::Values(
        ErrorCase{"Text", "_txt/title", nullptr, "NKSkeleton : ERROR : Missing Text customAttachment \"title\" config"},
        ErrorCase{"Emitter", "_em/fire", Table::record({{"emitter", Table::make()}}),
                  "NKSkeleton : ERROR : Missing Emitter customAttachment \"fire\" config"},
        ErrorCase{"Button", "_bt/ok", nullptr, "NKSkeleton : ERROR : Missing Button customAttachment \"ok\" config"},
        ErrorCase{"Image", "_img/icon", nullptr, "NKSkeleton : ERROR : Missing Image customAttachment \"icon\" config"},
        ErrorCase{"Box", "_box/panel", nullptr, "NKSkeleton : ERROR : Missing Box customAttachment \"panel\" config"},
        ErrorCase{"ButtonType", "_bt/ok", only("button", "ok", Value(Table::record({{"buttonType", "fancy"}}))),
                  "NKSkeleton : ERROR : unknown custom button type \"fancy\"."},
        ErrorCase{"Type", "_spin/x", nullptr, "NKSkeleton : ERROR : Unknown customAttachment type"},
        ErrorCase{"Nothing", "_group/g",
                  only("group", "g", Value(nk::makeFunction([](const Values&) { return Values{}; }))),
                  "NKSkeleton : ERROR : Error creating CustomAttachment - cannot be nil"},
        ErrorCase{"NoSlash", "plate", nullptr,
                  "NKSkeleton : ERROR : Found atachment without '/' nor custom createImage plate"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SkeletonObject, TheDefaultSplitNamesSheetsAndCustomTypes) {
    EXPECT_TRUE(NKSkeleton::namesFromDataPath("plate").isNil());
    // The part before the slash gets a capital first letter and "-sheet"; the rest is the image
    // name.
    Value frame = NKSkeleton::namesFromDataPath("end_message/msg_victory");
    EXPECT_EQ(frame["sheetName"], Value("End_message-sheet"));
    EXPECT_EQ(frame["imageName"], Value("msg_victory"));
    // Only the first slash splits, so later ones stay in the image name.
    EXPECT_EQ(NKSkeleton::namesFromDataPath("Hud/a/b")["imageName"], Value("a/b"));
    // A leading underscore marks a custom type. The type keeps it, and underscores in the name do
    // not split.
    Value custom = NKSkeleton::namesFromDataPath("_em/partvictory_1");
    EXPECT_EQ(custom["customAttachmentType"], Value("_em"));
    EXPECT_EQ(custom["customAttachmentName"], Value("partvictory_1"));
}

}  // namespace
