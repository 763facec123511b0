#pragma once
// A list of at most `N` elements stored in place: filling, copying and moving
// one allocate nothing of their own (its elements may: a long text does).
// Elements past the last are left as they stand, so a cleared list keeps
// their storage for the next fill.
#include <array>
#include <cstddef>
#include <utility>

namespace nk {

template <class T, std::size_t N>
class InlineList {
public:
    static constexpr std::size_t kCapacity = N;

    // False, and the list unchanged, when it is full.
    bool push_back(T item) {
        if (size_ == N) return false;
        items_[size_++] = std::move(item);
        return true;
    }
    void clear() { size_ = 0; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == N; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + size_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

}  // namespace nk
