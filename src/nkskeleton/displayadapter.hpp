#pragma once
// The skeleton display adapter (module "nkskeleton.displayadapter"): binds the
// skeletal runtime to the display list. A `DisplaySkeleton` is the runtime's
// skeleton with a display group, one display object per slot and a drawing
// pass that runs right after every world-transform update.
//
// The pass carries each slot's position, scale, rotation, tint and opacity
// over to its display object, writing a property only when it changed and
// then as a change relative to what it applied last (a move by the
// difference, a scale by the ratio, a turn by the difference), so other code
// may move the objects too. Display objects come from the hook `createImage`
// when a slot first shows an attachment; `modifyImage` may adapt an object to
// a new attachment in place (by default nothing is adapted, so a changed
// attachment gets a new object); `destroyImage` runs before an object leaves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/skeleton/Skeleton.hpp"

namespace displayadapter {

inline constexpr const char* kModulePath = "nkskeleton.displayadapter";

// What the pass keeps for a slot's display object.
struct SlotImage {
    nk::DisplayObjectPtr object;
    const nk::skeleton::Attachment* attachment = nullptr;
    bool failed = false;  // the image hook made nothing (the marker): tried again next pass
    bool placed = false, scaled = false, turned = false, tinted = false, faded = false;
    double lastX = 0, lastY = 0, lastScaleX = 1, lastScaleY = 1, lastRotation = 0;
    float lastR = 1, lastG = 1, lastB = 1, lastA = 1;
    bool rotationWarning = false;
};

class DisplaySkeleton : public nk::skeleton::Skeleton {
public:
    // Draws into `group`, or into a new empty group when none is given. A
    // group made here is kept alive by the skeleton; one passed in is not
    // (it may be the owner of the skeleton, as a skeleton button is).
    explicit DisplaySkeleton(nk::skeleton::SkeletonDataPtr data, nk::GroupPtr group = nullptr);

    nk::GroupPtr group() const { return group_.lock(); }
    // The display object of a slot (by index into `slots()`); null while it has none.
    nk::DisplayObjectPtr image(std::size_t slot) const { return images_[slot].object; }
    const SlotImage& slotImage(std::size_t slot) const { return images_[slot]; }

    std::function<nk::DisplayObjectPtr(const nk::skeleton::Attachment&)> createImage;
    std::function<bool(nk::DisplayObject&, const nk::skeleton::Attachment&)> modifyImage;
    std::function<void(nk::DisplayObject&)> destroyImage;
    // Also draws every bone as a red line with a green joint.
    bool debug = false;

    // The runtime's update, then the drawing pass.
    void updateWorldTransform() override;
    // Property writes and restackings the passes made so far (unchanged slots make none).
    std::uint64_t displayUpdates() const { return displayUpdates_; }

private:
    void draw();
    // False when the slot's object was removed by other code: the pass ends.
    bool drawSlot(std::size_t index);
    void forget(SlotImage& image);
    void place(SlotImage& image, const nk::skeleton::Slot& slot);
    void drawBones();
    void restack(nk::Group& group);

    nk::GroupPtr ownGroup_;
    std::weak_ptr<nk::Group> group_;
    std::vector<SlotImage> images_;
    struct BoneMarks {
        std::shared_ptr<nk::Line> line;
        std::shared_ptr<nk::Circle> joint;
    };
    std::vector<BoneMarks> boneMarks_;
    std::vector<nk::DisplayObject*> stacking_;  // this pass's objects, bottom to top
    std::uint64_t displayUpdates_ = 0;
};
using DisplaySkeletonPtr = std::shared_ptr<DisplaySkeleton>;

// The default image hook: the file named by the attachment's name and ".png".
nk::DisplayObjectPtr defaultCreateImage(const nk::skeleton::Attachment& attachment);
// The default destroy hook: an object with game-object features leaves its
// game-object parent and is stopped.
void defaultDestroyImage(nk::DisplayObject& image);

// The whole text of a file in a folder (the resource folder by default);
// nothing when it cannot be opened.
std::optional<std::string> readFile(const std::string& name, nk::Directory folder = nk::Directory::Resource);
// Reads and parses a skeleton file of the resource folder at a scale; a
// missing, oversized or malformed file stops with an nk::Error naming it.
nk::skeleton::SkeletonDataPtr readSkeletonData(const std::string& name, double scale);

nk::Value moduleValue();

}  // namespace displayadapter
