#pragma once
// Skeleton data: the shared, read-only part of a skeleton document (bones,
// slots, skins with their attachments, events and animations), as the
// reader leaves it. Lengths and positions are already multiplied by the
// reading scale; the header "skeleton" record is kept as it stood.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/skeleton/Animation.hpp"

namespace nk::skeleton {

struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, always before this one
    double length = 0;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool flipX = false, flipY = false;
    bool inheritScale = true, inheritRotation = true;
};

struct SlotData {
    std::string name;
    int bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName;  // empty: none in the setup pose
    bool additive = false;
};

struct Attachment {
    enum class Kind { Region, Other };
    Kind kind = Kind::Region;
    std::string key;   // the name it is stored under in its skin
    std::string name;  // its image name ("name" or "path" of the document, else the key)
    std::string type;  // the document's type text ("region", "mesh", ...)
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};
using AttachmentPtr = std::shared_ptr<const Attachment>;

class Skin {
public:
    explicit Skin(std::string name, std::size_t slotCount) : name_(std::move(name)), bySlot_(slotCount) {}
    const std::string& name() const { return name_; }
    void add(int slot, AttachmentPtr attachment);
    // Null when this skin has nothing under that name for the slot.
    const Attachment* find(int slot, std::string_view key) const;

private:
    std::string name_;
    std::vector<std::vector<AttachmentPtr>> bySlot_;
};

struct EventData {
    std::string name;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    // The document's "skeleton" record, unscaled; nil when the document has none.
    Value header;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
};
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

}  // namespace nk::skeleton
