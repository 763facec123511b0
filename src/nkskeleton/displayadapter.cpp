/*
 * Turns a posed skeleton into display objects and reads skeleton files for it. Each world
 * transform update ends in a draw pass, which walks the slots in draw order, creates, reuses or
 * drops one image per slot, and then moves the pass's objects to the top of the group. `images_`
 * is indexed by slot and remembers the values last applied, so unchanged properties are not set
 * again, while `stacking_` is rebuilt on each pass. Creating, modifying and destroying images go
 * through replaceable hooks.
 */
#include "nkskeleton/displayadapter.hpp"

#include <cmath>
#include <filesystem>

#include "engine/core/Error.hpp"
#include "engine/display/Image.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/skeleton/SkeletonReader.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace displayadapter {

using nk::skeleton::Attachment;
using nk::skeleton::Bone;
using nk::skeleton::Slot;

namespace {

// Keeps a scale factor away from zero, keeping its sign.
double awayFromZero(double s) {
    // Zero becomes 0.0001 and -0.00005 becomes -0.0001. Only the attachment's own scale passes
    // through here; a bone scale may still bring the product to 0, which place() handles.
    if (s >= 0 && s < 0.0001) return 0.0001;
    if (s < 0 && s > -0.0001) return -0.0001;
    return s;
}

void print(const std::string& line) { nk::rt().console().print(line); }

}  // namespace

// `group_` is a weak reference, so `ownGroup_` keeps the group alive when none was given, and must
// be declared before `group_` because it initialises it. A group passed in stays the caller's to
// keep.
DisplaySkeleton::DisplaySkeleton(nk::skeleton::SkeletonDataPtr data, nk::GroupPtr group)
    : Skeleton(std::move(data)), ownGroup_(group ? nullptr : nk::Group::create()), group_(group ? group : ownGroup_) {
    images_.resize(slots().size());
    // Room for one object per slot plus a line and a joint per bone, the most a pass can push.
    stacking_.reserve(slots().size() + 2 * bones().size());
    createImage = defaultCreateImage;
    // Answering false means a changed attachment gets a newly created image instead of a reused
    // one.
    modifyImage = [](nk::DisplayObject&, const Attachment&) { return false; };
    destroyImage = defaultDestroyImage;
}

void DisplaySkeleton::updateWorldTransform() {
    Skeleton::updateWorldTransform();
    draw();
}

// The destroy hook runs while the object is still intact and may remove it itself, hence the check
// after it. Resetting the record also clears the applied flags, so the next image is positioned,
// scaled and tinted from scratch.
void DisplaySkeleton::forget(SlotImage& image) {
    if (image.object) {
        if (destroyImage) destroyImage(*image.object);
        if (!image.object->removed()) image.object->removeSelf();
    }
    image = SlotImage{};
}

void DisplaySkeleton::draw() {
    nk::GroupPtr group = group_.lock();
    if (!group) return;
    stacking_.clear();
    for (int index : drawOrder()) {
        // A false answer means an image was removed from outside. The remaining slots are skipped
        // for this pass, but what was gathered so far is still stacked.
        if (!drawSlot(static_cast<std::size_t>(index))) break;
    }
    if (debug) drawBones();
    restack(*group);
}

bool DisplaySkeleton::drawSlot(std::size_t index) {
    Slot& slot = slots()[index];
    SlotImage& image = images_[index];
    const Attachment* attachment = slot.attachment;
    if (!attachment) {
        if (image.object || image.failed) forget(image);
        return true;
    }
    if (attachment->kind != Attachment::Kind::Region) return true;  // kept where it was, never drawn

    if (image.object && image.attachment != attachment) {
        if (modifyImage && modifyImage(*image.object, *attachment)) {
            // The hook may have changed colour or alpha, so both are applied afresh. Position,
            // scale and rotation keep their last values and continue by difference.
            image.tinted = false;
            image.faded = false;
            image.attachment = attachment;
        } else {
            forget(image);
        }
    }
    // Also reached by a slot whose creation failed on an earlier pass, so creation is tried again
    // on each draw.
    if (!image.object) {
        image = SlotImage{};
        nk::DisplayObjectPtr made = createImage ? createImage(*attachment) : nullptr;
        if (!made) {
            print("Error creating image: " + attachment->name);
            image.failed = true;
            return true;
        }
        // place() computes the attachment's centre, so the object must be positioned and turned
        // about its middle.
        made->setAnchor(0.5, 0.5);
        if (slot.data->additive) made->setBlendMode(nk::BlendMode::Add);
        image.object = std::move(made);
        image.attachment = attachment;
        ++displayUpdates_;
    }
    if (image.object->removed()) return false;
    place(image, slot);
    stacking_.push_back(image.object.get());
    return true;
}

void DisplaySkeleton::place(SlotImage& image, const Slot& slot) {
    nk::DisplayObject& object = *image.object;
    const Bone& bone = *slot.bone;
    const Attachment& a = *image.attachment;
    const double fx = bone.worldFlipX ? -1 : 1, fy = bone.worldFlipY ? -1 : 1;

    // The skeleton's y axis points up, the display's down.
    double x = bone.worldX + a.x * bone.m00 + a.y * bone.m01;
    // With an unrotated, unscaled bone at (10, 20) and an attachment offset of (5, 0), the image
    // lands at (15, -20).
    double y = -(bone.worldY + a.x * bone.m10 + a.y * bone.m11);
    if (!image.placed) {
        object.setPosition(x, y);
        image.placed = true;
        ++displayUpdates_;
    } else if (x != image.lastX || y != image.lastY) {
        // Moving by the difference preserves offsets others gave the object: last x 10, new x 13
        // and an object standing at 12 give 15.
        object.translate(x - image.lastX, y - image.lastY);
        ++displayUpdates_;
    }
    image.lastX = x;
    image.lastY = y;

    double xs = awayFromZero(a.scaleX) * fx, ys = awayFromZero(a.scaleY) * fy;
    // Folds the rotation into 0 to 180, so -90, 90 and 270 all give 90. There the image's x axis
    // runs along the bone's y axis, and the two bone scales swap.
    double turn = std::fmod(std::fabs(a.rotation), 180.0);
    if (turn == 90) {  // the attachment lies across the bone
        xs *= bone.worldScaleY;
        ys *= bone.worldScaleX;
    } else {
        xs *= bone.worldScaleX;
        ys *= bone.worldScaleY;
        if (turn > 0.2 && turn <= 179.8 && xs != ys && !image.rotationWarning) {
            image.rotationWarning = true;
            print("WARNING: Non-uniform bone scaling with attachments not rotated to");
            print("         cardinal angles will not work as expected with Quarn.");
            print("         Bone: " + bone.data->name + ", slot: " + slot.data->name + ", ");
            print("         attachment: " + a.name + ", rotation: " + nk::Value(turn).toString());
        }
    }
    if (!image.scaled) {
        object.setScale(xs, ys);
        image.scaled = true;
        ++displayUpdates_;
    } else if (xs != image.lastScaleX || ys != image.lastScaleY) {
        // A scale of 0 applied last gives no ratio: the new one is set outright.
        object.setXScale(image.lastScaleX == 0 ? xs : object.xScale() * xs / image.lastScaleX);
        object.setYScale(image.lastScaleY == 0 ? ys : object.yScale() * ys / image.lastScaleY);
        ++displayUpdates_;
    }
    image.lastScaleX = xs;
    image.lastScaleY = ys;

    // Negated because the y axes point opposite ways. One flip mirrors the turn and both cancel
    // out: bone 30 plus attachment 90 gives -120, or 120 with a single flip.
    double rotation = -(bone.worldRotation + a.rotation) * fx * fy;
    if (!image.turned) {
        object.setRotation(rotation);
        image.turned = true;
        ++displayUpdates_;
    } else if (rotation != image.lastRotation) {
        object.setRotation(object.rotation() + rotation - image.lastRotation);
        ++displayUpdates_;
    }
    image.lastRotation = rotation;

    // Skeleton and slot colours multiply, so 0.5 and 0.5 give 0.25. Unlike the placement above,
    // the result is set outright, replacing any outside tint whenever it changes.
    float red = this->r * slot.r, green = this->g * slot.g, blue = this->b * slot.b;
    if (!image.tinted || red != image.lastR || green != image.lastG || blue != image.lastB) {
        object.setFillColor(nk::Color{red, green, blue, 1});
        image.tinted = true;
        image.lastR = red;
        image.lastG = green;
        image.lastB = blue;
        ++displayUpdates_;
    }
    float alpha = this->a * slot.a;
    if (!image.faded || alpha != image.lastA) {
        object.setAlpha(alpha);
        image.faded = true;
        image.lastA = alpha;
        ++displayUpdates_;
    }
}

// Marks are created on first use and kept for later passes. They are pushed after the slots, so
// they show above the images.
void DisplaySkeleton::drawBones() {
    if (boneMarks_.size() != bones().size()) boneMarks_.resize(bones().size());
    for (std::size_t i = 0; i < bones().size(); ++i) {
        const Bone& bone = bones()[i];
        BoneMarks& marks = boneMarks_[i];
        if (!marks.line) {
            marks.line = nk::Line::create({{0, 0}, {bone.data->length, 0}});
            marks.line->setStrokeColor({1, 0, 0, 1});
            marks.line->setStrokeWidth(1);
            marks.joint = nk::Circle::create(3);
            marks.joint->setFillColor(nk::Color{0, 1, 0, 1});
        }
        double rotation = -bone.worldRotation;
        double xScale = 1, yScale = 1;
        // A flip mirrors the line through its scale, which needs the opposite rotation sign; with
        // both flips the sign is back where it began.
        if (bone.worldFlipX) {
            xScale = -1;
            rotation = -rotation;
        }
        if (bone.worldFlipY) {
            yScale = -1;
            rotation = -rotation;
        }
        marks.line->setPosition(bone.worldX, -bone.worldY);
        marks.line->setRotation(rotation);
        marks.line->setScale(xScale, yScale);
        marks.joint->setPosition(bone.worldX, -bone.worldY);
        stacking_.push_back(marks.line.get());
        stacking_.push_back(marks.joint.get());
    }
}

// Puts this pass's objects on top of the group in pass order; when they are
// there already, nothing is touched.
void DisplaySkeleton::restack(nk::Group& group) {
    const auto& children = group.children();
    bool inPlace = stacking_.size() <= children.size();
    for (std::size_t i = 0; inPlace && i < stacking_.size(); ++i) {
        // Compares with the tail of the child list. For children A, B, C, a pass of B, C is in
        // place, whereas C, B reinserts both and gives A, C, B.
        inPlace = children[children.size() - stacking_.size() + i].get() == stacking_[i];
    }
    if (inPlace) return;
    for (nk::DisplayObject* object : stacking_) {
        group.insert(object->self());
        ++displayUpdates_;
    }
}

nk::DisplayObjectPtr defaultCreateImage(const Attachment& attachment) {
    return nk::Image::fromFile(attachment.name + ".png");
}

// Only an image belonging to a game object needs work here; for others forget() does the removal
// from the display.
void defaultDestroyImage(nk::DisplayObject& image) {
    if (auto gameObject = NKGameObject::of(nk::Value(image.self()))) {
        gameObject->gameObject_removeSelf();
        gameObject->gameObject_stop();
    }
}

std::optional<std::string> readFile(const std::string& name, nk::Directory folder) {
    auto result = nk::files::readWholeFile(nk::rt().pathForFile(name, folder));
    if (!result.ok()) return std::nullopt;
    return std::move(result.text);
}

nk::skeleton::SkeletonDataPtr readSkeletonData(const std::string& name, double scale) {
    std::error_code ec;
    auto path = nk::rt().pathForFile(name, nk::Directory::Resource);
    auto size = std::filesystem::file_size(path, ec);
    // The size is meaningful only without an error: file_size returns the largest value on
    // failure, which would report a missing file as too large. Such a file goes on to the "cannot
    // be opened" message, and an oversized one is refused before it is loaded.
    if (!ec && size > nk::skeleton::kMaxDocumentBytes) {
        throw nk::Error("Skeleton file \"" + name + "\": larger than " +
                        std::to_string(nk::skeleton::kMaxDocumentBytes) + " bytes");
    }
    auto text = readFile(name);
    if (!text) throw nk::Error("Skeleton file \"" + name + "\": cannot be opened");
    return nk::skeleton::readSkeletonData(*text, scale, name);
}

// Offers readFile to scripts, with nil standing for a file that could not be read.
nk::Value moduleValue() {
    return nk::Value(nk::Table::record(
        {{"readFile", nk::Value(nk::makeFunction1([](const nk::Values& a) {
              auto text = readFile(nk::arg(a, 0).asString(""));
              return text ? nk::Value(*text) : nk::Value();
          }))}}));
}

}  // namespace displayadapter
