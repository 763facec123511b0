#pragma once
// Development tools on screen: the frame-rate panel (frame rate or frame
// times, texture memory, program memory) and the keys that switch the
// platform's draw mode between normal, wireframe and physics overlay.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"

namespace NKDebug {

struct FpsParams {
    bool showMemoryUsage = true;
    bool showFrameTimeAsFPS = true;
    int maxSavedTimes = 60;  // the configured frame rate
    int updateInterval = 5;
    bool coloredDisplay = false;
    bool textualDisplay = true;
    // A parameter record completed from the defaults (nil: all defaults).
    static FpsParams fromRecord(const nk::Value& params);
};

// The build's configured frame rate (`fps` of the global `config`, else 60).
double configuredFrameRate();
// Whole frames per second for a frame time in ms (0 for no time).
int rateOf(double frameMs);
// Green at the full rate, red at none (hue a third of rate / frame rate, s = v = 0.9).
nk::Color rateColor(double rate, double frameRate);
// Megabytes shown for the platform's texture memory in bytes (rounded up to 1/100).
double textureMegabytes(std::size_t bytes);

class FpsPanel : public nk::Group {
public:
    static std::shared_ptr<FpsPanel> create(const FpsParams& params);
    ~FpsPanel() override;
    std::string typeName() const override { return "NKDebugFPSPanel"; }

    // One frame of `frameMs`: stored, and shown on the first and every updateInterval-th frame.
    void frame(double frameMs);

    const FpsParams& params() const { return params_; }
    // The shown texts (null when that line is not shown).
    const nk::Text* textureText() const { return texture_.get(); }
    const nk::Text* numbersText() const { return numbers_.get(); }
    const nk::Text* captionText() const { return caption_.get(); }
    const nk::Text* memoryText() const { return memory_.get(); }
    // The three squares of the coloured display (empty without it).
    const std::vector<nk::DisplayObjectPtr>& squares() const { return squares_; }

    explicit FpsPanel(const FpsParams& params) : params_(params) {}

private:
    void build();
    void show();

    FpsParams params_;
    std::vector<double> times_;
    std::size_t next_ = 0;
    std::uint64_t frames_ = 0;
    double shownTextureMb_ = -1;
    double numbersRight_ = 0;
    std::uint64_t listener_ = 0;
    std::shared_ptr<nk::Text> texture_, numbers_, caption_, memory_;
    std::vector<nk::DisplayObjectPtr> squares_;
};

// The panel, built on the first call only; later parameters have no effect.
std::shared_ptr<FpsPanel> showFPS(const nk::Value& params = {});

// In a debug build, on the first call: a key listener switching the draw mode
// (params `wireframe`, default "v", and `physicsHybrid`, default "n"; on
// Android "volumeUp" and "volumeDown"). Other builds: nothing.
void addDebugToggles(const nk::Value& params = {});

// The module's value.
nk::Value moduleValue();

}  // namespace NKDebug
