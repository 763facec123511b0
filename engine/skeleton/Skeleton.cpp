/*
 * Builds a posable copy of bones and slots over shared skeleton data and turns local bone poses
 * into world transforms. The constructor links each bone and slot to its data and to its parent or
 * bone, then takes the setup pose. Callers or animations change the local values, and
 * updateWorldTransform must run afterwards for the world values to follow. Attachments are looked
 * up through the current skin first and the default skin second.
 */
#include "engine/skeleton/Skeleton.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/Error.hpp"

namespace nk::skeleton {

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    flipX = data->flipX;
    flipY = data->flipY;
}

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
    // Sized once before any address is taken: parents and slots point into this vector, so
    // resizing it later would leave them dangling.
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        bones_[i].data = &bd;
        bones_[i].parent = bd.parent >= 0 ? &bones_[static_cast<std::size_t>(bd.parent)] : nullptr;
    }
    slots_.resize(data_->slots.size());
    drawOrder_.resize(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[static_cast<std::size_t>(data_->slots[i].bone)];
    }
    setToSetupPose();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = static_cast<int>(i);
        s.r = s.data->r;
        s.g = s.data->g;
        s.b = s.data->b;
        s.a = s.data->a;
        // The lookup goes through the current skin, so the same setup name can show a different
        // attachment after setSkin.
        s.setAttachment(s.data->attachmentName.empty() ? nullptr
                                                       : attachment(static_cast<int>(i), s.data->attachmentName));
    }
}

void Skeleton::setSkin(std::string_view name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) throw Error("Skin not found: " + std::string(name));
    // Slots showing an attachment that the new skin also has take the new skin's.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.attachment) continue;
        // Matched by the key in the skin, not the image name, which can differ. Slots whose key
        // the new skin lacks keep what they show.
        if (const Attachment* a = skin->find(static_cast<int>(i), s.attachment->key)) s.setAttachment(a);
    }
    skin_ = skin;
}

const Attachment* Skeleton::attachment(int slot, std::string_view key) const {
    if (skin_) {
        if (const Attachment* a = skin_->find(slot, key)) return a;
    }
    return data_->defaultSkin ? data_->defaultSkin->find(slot, key) : nullptr;
}

Bone* Skeleton::findBone(std::string_view name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

void Skeleton::updateWorldTransform() {
    // One pass is enough because the data lists a parent before its children, so the parent's
    // matrix is already current.
    for (Bone& b : bones_) {
        if (const Bone* p = b.parent) {
            // The parent's matrix carries its rotation, scale and flips into the offset. With a
            // parent at (10, 0) turned 90 degrees, a child at (5, 0) lands at (10, 5).
            b.worldX = b.x * p->m00 + b.y * p->m01 + p->worldX;
            b.worldY = b.x * p->m10 + b.y * p->m11 + p->worldY;
            if (b.data->inheritScale) {
                b.worldScaleX = p->worldScaleX * b.scaleX;
                b.worldScaleY = p->worldScaleY * b.scaleY;
            } else {
                // Only the bone's own scale stops inheriting; its position above still went
                // through the parent's scaled matrix.
                b.worldScaleX = b.scaleX;
                b.worldScaleY = b.scaleY;
            }
            b.worldRotation = b.data->inheritRotation ? p->worldRotation + b.rotation : b.rotation;
            // Flips combine by exclusive or, so a flipped bone under a flipped parent is not
            // mirrored.
            b.worldFlipX = p->worldFlipX != b.flipX;
            b.worldFlipY = p->worldFlipY != b.flipY;
        } else {
            // The root sits at the skeleton's position, mirrored by the skeleton's flips.
            b.worldX = (flipX ? -b.x : b.x) + x;
            b.worldY = (flipY ? -b.y : b.y) + y;
            b.worldScaleX = b.scaleX;
            b.worldScaleY = b.scaleY;
            b.worldRotation = b.rotation;
            b.worldFlipX = flipX != b.flipX;
            b.worldFlipY = flipY != b.flipY;
        }
        double radians = b.worldRotation * std::numbers::pi / 180.0;
        double c = std::cos(radians), s = std::sin(radians);
        b.m00 = c * b.worldScaleX;
        b.m10 = s * b.worldScaleX;
        b.m01 = -s * b.worldScaleY;
        b.m11 = c * b.worldScaleY;
        // Negating the top row mirrors world x after rotation and scale, which is why
        // worldRotation itself needs no change of sign.
        if (b.worldFlipX) {
            b.m00 = -b.m00;
            b.m01 = -b.m01;
        }
        if (b.worldFlipY) {
            b.m10 = -b.m10;
            b.m11 = -b.m11;
        }
    }
}

}  // namespace nk::skeleton
