/*
 * Turns elapsed milliseconds into frame steps on an image. play() registers the sprite with the
 * stage, which then calls advance() before each drawing. advance() banks the time since the
 * previous call in carried_ and spends it one frame at a time through show(), reporting each step
 * with emit(). The constructor makes sure there is at least one sequence, so current_ has an entry
 * to index from the start.
 */
#include "engine/display/Sprite.hpp"

#include "engine/display/Stage.hpp"

namespace nk {

Sprite::Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : Image(sheet, 1), sequences_(std::move(sequences)), baseSheet_(std::move(sheet)) {
    if (sequences_.empty()) {
        SpriteSequence all;
        all.name = "default";
        all.count = baseSheet_ ? baseSheet_->numFrames() : 1;
        sequences_.push_back(all);
    }
    show(1);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences) {
    return std::make_shared<Sprite>(std::move(sheet), std::move(sequences));
}

double Sprite::frameDuration() const {
    const auto& s = sequences_[current_];
    // A time of 800 ms over 8 frames gives 100 ms a frame, and a time scale of 2 then makes it 50.
    double d = s.time > 0 ? s.time / s.numFrames() : 1000.0 / 60.0;
    return d / timeScale_;
}

void Sprite::show(int i) {
    const auto& s = sequences_[current_];
    frameInSequence_ = std::clamp(i, 1, std::max(1, s.numFrames()));
    showFrame(s.sheet ? s.sheet : baseSheet_, s.sheetFrame(frameInSequence_));
}

void Sprite::emit(const char* phase) {
    DisplayEvent e;
    e.name = "sprite";
    e.phase = phase;
    e.time = rt().now();
    dispatchEvent(e);
}

void Sprite::play() {
    if (playing_ || removed()) return;
    playing_ = true;
    // Restarting the clock here keeps the time spent paused from counting as animation time.
    lastTime_ = rt().now();
    rt().service<Stage>().animate(std::static_pointer_cast<Sprite>(self()));
    emit("began");
}

void Sprite::pause() { playing_ = false; }

void Sprite::setSequence(const std::string& name) {
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            current_ = i;
            playing_ = false;
            direction_ = 1;
            loopsDone_ = 0;
            carried_ = 0;
            show(1);
            return;
        }
    }
}

void Sprite::setFrame(int i) {
    carried_ = 0;
    show(i);
}

void Sprite::advance(double nowMs) {
    if (!playing_) return;
    carried_ += nowMs - lastTime_;
    lastTime_ = nowMs;
    double d = frameDuration();
    // A late call catches up: 250 ms at 100 ms a frame takes two steps and carries 50 over.
    // playing_ is tested each round because a listener may pause the sprite.
    while (playing_ && carried_ >= d) {
        carried_ -= d;
        const auto& s = sequences_[current_];
        int n = s.numFrames();
        int next = frameInSequence_ + direction_;
        if (n <= 1 || next > n || next < 1) {
            if (s.bounce && n > 1 && direction_ == 1) {
                direction_ = -1;
                show(frameInSequence_ - 1);
                emit("bounce");
                continue;
            }
            ++loopsDone_;
            if (s.loopCount > 0 && loopsDone_ >= s.loopCount) {
                playing_ = false;
                emit("ended");
                return;
            }
            direction_ = 1;
            // A bounce ends on frame 1, which has been shown already, so the next round starts at
            // 2: three frames run 1 2 3 2 1 2 3.
            show(s.bounce ? std::min(2, n) : 1);
            emit("loop");
            continue;
        }
        show(next);
        emit("next");
    }
}

}  // namespace nk
