/*
 * Keeps the open pages as weak entries, oldest first, so the back of the list is the newest.
 */
#include "engine/native/WebPages.hpp"

#include <algorithm>

namespace nk {

void WebPages::open(const std::shared_ptr<WebPageReceiver>& page) {
    // Dropping any earlier entry first keeps a reopened page from being listed twice.
    close(page.get());
    pages_.push_back(page);
}

void WebPages::close(const WebPageReceiver* page) {
    std::erase_if(pages_, [page](const auto& p) {
        auto live = p.lock();
        return !live || live.get() == page;
    });
}

std::shared_ptr<WebPageReceiver> WebPages::front() const {
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        if (auto live = it->lock()) return live;
    }
    return nullptr;
}

}  // namespace nk
