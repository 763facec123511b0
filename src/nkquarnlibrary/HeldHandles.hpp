#pragma once
// The walks of per-object controls over every handle they hold weakly under an
// id: the action may start or cancel handles of the same controls, so the walk
// acts on the handles held when it began, gathered in a list kept between walks
// (a walk started by an action takes a list of its own).
#include <memory>
#include <utility>
#include <vector>

namespace NKHeldHandles {

// `entries`: pairs of (id, weak handle); `room`: the controls' kept list.
template <class Entries, class Handle, class Act>
void forEach(const Entries& entries, std::vector<std::shared_ptr<Handle>>& room, Act act) {
    std::vector<std::shared_ptr<Handle>> held = std::move(room);
    held.clear();
    for (const auto& entry : entries) {
        if (auto h = entry.second.lock()) held.push_back(std::move(h));
    }
    for (const auto& h : held) act(h);
    held.clear();
    room = std::move(held);
}

}  // namespace NKHeldHandles
