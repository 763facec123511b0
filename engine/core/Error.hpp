#pragma once
// "Stops with message": an exception carrying the exact text.
#include <stdexcept>
#include <string>
#include <string_view>

namespace nk {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// "ERROR : <module> : <function> - <text>"
std::string errorText(std::string_view module, std::string_view function, std::string_view text);
// "WARNING : <module> : <function> - <text>"
std::string warningText(std::string_view module, std::string_view function, std::string_view text);

[[noreturn]] void stop(std::string_view module, std::string_view function, std::string_view text);
[[noreturn]] void stopWith(const std::string& exactMessage);
// Prints the warning form on the current runtime's console.
void warn(std::string_view module, std::string_view function, std::string_view text);

}  // namespace nk
