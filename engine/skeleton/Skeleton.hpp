#pragma once
// A skeleton: the posable instance over shared skeleton data. Bones carry a
// local pose and, after `updateWorldTransform`, their world position,
// rotation, scale, flips and 2x2 world matrix; slots carry a colour and the
// attachment shown; the draw order lists the slots bottom to top.
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.hpp"

namespace nk::skeleton {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool flipX = false, flipY = false;

    double worldX = 0, worldY = 0, worldRotation = 0, worldScaleX = 1, worldScaleY = 1;
    bool worldFlipX = false, worldFlipY = false;
    double m00 = 1, m01 = 0, m10 = 0, m11 = 1;

    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    const Attachment* attachment = nullptr;

    void setAttachment(const Attachment* a) { attachment = a; }
};

class Skeleton {
public:
    explicit Skeleton(SkeletonDataPtr data);
    virtual ~Skeleton() = default;
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataPtr& dataPtr() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    // Indices into `slots()`, bottom to top.
    std::vector<int>& drawOrder() { return drawOrder_; }
    const Skin* skin() const { return skin_; }

    // Bones, slots and the draw order as the data sets them up.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Switches to the skin of that name; stops with an error when the data has none.
    void setSkin(std::string_view name);
    // The attachment under `key` for the slot: the skin's, else the default skin's; null when neither has one.
    const Attachment* attachment(int slot, std::string_view key) const;
    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);

    // Computes every bone's world transform, parents first.
    virtual void updateWorldTransform();

    float r = 1, g = 1, b = 1, a = 1;
    bool flipX = false, flipY = false;
    double x = 0, y = 0;

private:
    SkeletonDataPtr data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
};

}  // namespace nk::skeleton
