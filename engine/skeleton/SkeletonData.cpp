/*
 * Finds the parts of skeleton data by name with linear searches that take the first match, and
 * stores a skin's attachments per slot under unique keys.
 */
#include "engine/skeleton/SkeletonData.hpp"

namespace nk::skeleton {

namespace {

// Returns -1 when no name matches, so callers must test the index before using it.
template <class List>
int indexByName(const List& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer returned stays owned by the list and lasts as long as its item does.
template <class List>
auto findByName(const List& list, std::string_view name) -> decltype(list.front().get()) {
    for (const auto& item : list) {
        if (item->name() == name) return item.get();
    }
    return nullptr;
}

}  // namespace

// The slot must lie below the count given to the constructor. A repeated key replaces the earlier
// attachment in place, and the skin then lets go of the old one.
void Skin::add(int slot, AttachmentPtr attachment) {
    auto& list = bySlot_[static_cast<std::size_t>(slot)];
    for (auto& existing : list) {
        if (existing->key == attachment->key) {
            existing = std::move(attachment);
            return;
        }
    }
    list.push_back(std::move(attachment));
}

const Attachment* Skin::find(int slot, std::string_view key) const {
    // Slots out of range count as having nothing, so callers may pass an unchecked index.
    if (slot < 0 || static_cast<std::size_t>(slot) >= bySlot_.size()) return nullptr;
    for (const auto& a : bySlot_[static_cast<std::size_t>(slot)]) {
        if (a->key == key) return a.get();
    }
    return nullptr;
}

int SkeletonData::findBone(std::string_view name) const { return indexByName(bones, name); }
int SkeletonData::findSlot(std::string_view name) const { return indexByName(slots, name); }
const Skin* SkeletonData::findSkin(std::string_view name) const { return findByName(skins, name); }
const Animation* SkeletonData::findAnimation(std::string_view name) const { return findByName(animations, name); }

const EventData* SkeletonData::findEvent(std::string_view name) const {
    for (const auto& e : events) {
        if (e->name == name) return e.get();
    }
    return nullptr;
}

}  // namespace nk::skeleton
