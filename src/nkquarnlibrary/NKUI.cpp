#include "nkquarnlibrary/NKUI.hpp"

#include "nkquarnlibrary/NKString.hpp"

namespace NKUI {

std::vector<std::string> paragraphLines(const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& piece : NKString::split(text, " ")) {
        if (piece == "\n") {
            lines.push_back(std::move(line));
            line.clear();
        } else if (static_cast<double>(line.size() + piece.size()) > width) {
            // A word too long for any line leaves no empty line above it.
            if (!line.empty()) lines.push_back(std::move(line));
            line = piece + " ";
        } else {
            line += piece + " ";
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

}  // namespace NKUI
