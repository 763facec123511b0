#pragma once
// Sprites: an image that plays named sequences of sheet frames. Events named
// "sprite" report the phases "began" (play starts), "next" (a new frame),
// "bounce" (a bouncing sequence turns), "loop" (a loop completes) and "ended"
// (the last loop completes).
#include <string>
#include <vector>

#include "engine/display/Image.hpp"

namespace nk {

struct SpriteSequence {
    std::string name;
    // Either consecutive frames from `start`, `count` of them, or a list of frames (1-based).
    int start = 1;
    int count = 1;
    std::vector<int> frames;
    double time = 0;    // ms for the whole sequence; 0: one frame per 1/60 s
    int loopCount = 0;  // 0: loops for ever
    bool bounce = false;
    std::shared_ptr<ImageSheet> sheet;  // another sheet than the sprite's own

    static SpriteSequence consecutive(std::string name, int start, int count, double time = 0, int loopCount = 0) {
        SpriteSequence s;
        s.name = std::move(name);
        s.start = start;
        s.count = count;
        s.time = time;
        s.loopCount = loopCount;
        return s;
    }
    static SpriteSequence ofFrames(std::string name, std::vector<int> frames, double time = 0, int loopCount = 0) {
        SpriteSequence s;
        s.name = std::move(name);
        s.frames = std::move(frames);
        s.time = time;
        s.loopCount = loopCount;
        return s;
    }

    int numFrames() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
    int sheetFrame(int i) const { return frames.empty() ? start + i - 1 : frames[i - 1]; }
};

class Sprite : public Image {
public:
    Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences);
    static std::shared_ptr<Sprite> create(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences);
    std::string typeName() const override { return "SpriteObject"; }

    void play();
    void pause();
    // Switches to a sequence by name (at its first frame, paused); unknown names are ignored.
    void setSequence(const std::string& name);
    // Shows frame `i` (1-based) of the current sequence.
    void setFrame(int i);
    const std::string& sequence() const { return sequences_[current_].name; }
    int frame() const { return frameInSequence_; }
    static SpriteSequence consecutive(std::string name, int start, int count, double time = 0, int loopCount = 0) {
        return SpriteSequence::consecutive(std::move(name), start, count, time, loopCount);
    }
    static SpriteSequence ofFrames(std::string name, std::vector<int> frames, double time = 0, int loopCount = 0) {
        return SpriteSequence::ofFrames(std::move(name), std::move(frames), time, loopCount);
    }

    int numFrames() const { return sequences_[current_].numFrames(); }
    bool isPlaying() const { return playing_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double s) { timeScale_ = s > 0 ? s : timeScale_; }

    // Moves the animation to `nowMs` (the stage calls it each frame while playing).
    void advance(double nowMs);

private:
    friend class Stage;
    double frameDuration() const;
    void show(int frameInSequence);
    void emit(const char* phase);

    std::vector<SpriteSequence> sequences_;
    std::shared_ptr<ImageSheet> baseSheet_;
    std::size_t current_ = 0;
    int frameInSequence_ = 1;
    int direction_ = 1;
    int loopsDone_ = 0;
    bool playing_ = false;
    bool animated_ = false;  // in the stage's list of playing sprites
    double timeScale_ = 1;
    double lastTime_ = 0;
    double carried_ = 0;  // ms into the current frame
};

}  // namespace nk
