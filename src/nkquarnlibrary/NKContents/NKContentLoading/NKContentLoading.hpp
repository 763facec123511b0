#pragma once
// The loading content (module
// "nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading"): the
// device's launch image with a looping five-frame "loading" sprite below the
// centre. It blocks every touch, holds for `loadingTime` ms (5000), leaves
// the stack and then calls `callback`.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKContentLoading {

class Loading : public NKContentStack::Content {
public:
    static std::shared_ptr<Loading> create(const nk::TablePtr& params);
    std::string typeName() const override { return "contentLoading"; }

    void finish(NKContentStack::ContentStack& stack);

    double loadingTime = 5000;
    nk::Value callback;
    const std::shared_ptr<nk::Sprite>& loadingSprite() const { return loadingSprite_; }
    // The launch image shown, or null when none was found.
    const nk::DisplayObjectPtr& launchImage() const { return launchImage_; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    std::shared_ptr<nk::Sprite> loadingSprite_;
    nk::DisplayObjectPtr launchImage_;
};

// A launch-image candidate: a file name and the size it is shown at.
struct LaunchImage {
    std::string name;
    double width, height;
};
// The names tried for this device and screen, in order, and the rotation of the one found.
std::vector<LaunchImage> launchImageCandidates();
double launchImageRotation();

nk::Value moduleValue();
// The stylesheet module's value: {imageSheet, sheetInfo} under `libPath` of `configNK`.
nk::Value stylesheetModule();

}  // namespace NKContentLoading
