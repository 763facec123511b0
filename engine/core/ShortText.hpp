#pragma once
// A text of at most `N` characters kept in place, for names that are copied
// where nothing may allocate (a transition's property names). A longer text
// does not fit: `assign` says so and leaves the text as it was.
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace nk {

template <std::size_t N>
class ShortText {
public:
    bool assign(std::string_view text) {
        if (text.size() > N) return false;
        std::memcpy(chars_.data(), text.data(), text.size());
        size_ = text.size();
        return true;
    }
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }
    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, N> chars_{};
    std::size_t size_ = 0;
};

}  // namespace nk
