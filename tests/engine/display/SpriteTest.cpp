/*
 * Plays sprite sequences on a test runtime and compares the events they send with the expected
 * ones. The fixture's listener writes down each event's phase and the sprite's frame at that
 * moment, so entry i of both lists belongs to the same event. Time moves only through the
 * runtime's frames, which makes the order and number of events exact.
 */
#include <gtest/gtest.h>

#include "engine/display/Sprite.hpp"
#include "engine/display/Stage.hpp"

namespace {

// Frames of 10 x 10 side by side, so sheet frame n, counted from 1, starts at x = (n - 1) * 10.
// The tests tell frames apart by that x.
std::shared_ptr<nk::ImageSheet> sheetOf(int frames) {
    std::vector<nk::SheetFrame> f;
    for (int i = 0; i < frames; ++i) f.push_back({i * 10.0, 0, 10, 10, {}});
    return std::make_shared<nk::ImageSheet>(nk::Bitmap::filled(frames * 10, 10, {1, 1, 1, 1}), f);
}

class Sprites : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> events;
    std::vector<int> frames;

    std::shared_ptr<nk::Sprite> sprite(std::vector<nk::SpriteSequence> seqs) {
        auto s = nk::place(nullptr, nk::Sprite::create(sheetOf(6), std::move(seqs)));
        s->addEventListener("sprite", [this](nk::DisplayEvent& e) {
            events.push_back(e.phase);
            // This is the place within the sequence, counted from 1, not the sheet frame: "walk"
            // starts on sheet frame 2 and reports 1.
            frames.push_back(static_cast<nk::Sprite*>(e.target)->frame());
            return false;
        });
        return s;
    }
};

TEST_F(Sprites, ASequencePlaysItsFramesAtItsPaceAndEndsAfterItsLoops) {
    // Three frames in 300 ms are 100 ms each, and two loops take 600 ms, well within the run.
    // "ended" leaves the sprite on its last frame, 3.
    auto walk = nk::SpriteSequence::consecutive("walk", 2, 3, 300, 2);
    auto s = sprite({walk});
    EXPECT_EQ(s->sheetFrame()->x, 10);  // sheet frame 2
    s->play();
    runtime.runFor(1000, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "next", "loop", "next", "next", "ended"}));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2, 3, 3}));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sprites, NamedSequencesWithFrameListsAndBouncing) {
    auto idle = nk::SpriteSequence::consecutive("idle", 1, 1, 100);
    auto flap = nk::SpriteSequence::ofFrames("flap", {6, 4, 5}, 300, 1);
    flap.bounce = true;
    auto s = sprite({idle, flap});
    s->setSequence("flap");
    EXPECT_EQ(s->sequence(), "flap");
    EXPECT_EQ(s->numFrames(), 3);
    EXPECT_EQ(s->sheetFrame()->x, 50);  // sheet frame 6
    s->play();
    runtime.runFor(1000, 25);
    // One loop of a bouncing sequence goes there and back, so "ended" comes after the way back and
    // not after the third frame.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "next", "bounce", "next", "ended"}));
    s->setSequence("nothing");  // ignored
    EXPECT_EQ(s->sequence(), "flap");
}

TEST_F(Sprites, PlayedAgainItAdvancesOncePerFrameWhetherStillListedOrNot) {
    auto s = sprite({nk::SpriteSequence::consecutive("spin", 1, 6, 60)});  // a frame each 10 ms
    s->play();
    s->pause();
    // Listed twice, it would move two frames at each drawing.
    s->play();  // before any drawing: still listed, not listed twice
    runtime.frame(10);
    runtime.frame(10);
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 3}));  // "began" twice, then one frame a drawing
    s->pause();
    runtime.frame(10);  // taken off the playing list
    s->play();          // and listed again
    runtime.frame(10);
    // The second 3 is the "began" of the resumed play, which keeps the frame; the 4 is the one
    // step after it.
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 3, 3, 4}));
}

TEST_F(Sprites, ARemovedOrReleasedSpriteStopsAnimating) {
    auto s = sprite({nk::SpriteSequence::consecutive("spin", 1, 6, 60)});
    s->play();
    runtime.frame(20);
    s->removeSelf();
    std::size_t seen = events.size();
    runtime.runFor(200, 20);
    EXPECT_EQ(events.size(), seen);
    std::weak_ptr<nk::Sprite> gone = s;
    s.reset();
    // The check comes after one more frame: the list of playing sprites must not keep a sprite
    // alive that nobody else holds.
    runtime.frame(20);
    EXPECT_TRUE(gone.expired());
}

}  // namespace
