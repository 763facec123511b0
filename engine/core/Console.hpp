#pragma once
// The console: every message the system prints goes through here, so tests
// can capture and inspect what was said.
#include <string>
#include <string_view>
#include <vector>

namespace nk {

class Console {
public:
    void print(std::string_view message);
    // Stops echoing to stdout (tests keep the lines only).
    void setEcho(bool echo) { echo_ = echo; }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many captured lines contain `text`.
    std::size_t count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }

private:
    std::vector<std::string> lines_;
    bool echo_ = true;
};

}  // namespace nk
