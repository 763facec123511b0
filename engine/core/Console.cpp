/*
 * Keeps each printed message for later searches and, while echo is on, also writes it to stdout
 * and flushes at once.
 */
#include "engine/core/Console.hpp"

#include <cstdio>

namespace nk {

void Console::print(std::string_view message) {
    lines_.emplace_back(message);
    if (echo_) {
        std::fwrite(message.data(), 1, message.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

std::size_t Console::count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace nk
