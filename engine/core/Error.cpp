#include "engine/core/Error.hpp"

#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
std::string formatted(std::string_view head, std::string_view module, std::string_view function,
                      std::string_view text) {
    std::string s(head);
    s += module;
    s += " : ";
    s += function;
    s += " - ";
    s += text;
    return s;
}
}  // namespace

std::string errorText(std::string_view module, std::string_view function, std::string_view text) {
    return formatted("ERROR : ", module, function, text);
}

std::string warningText(std::string_view module, std::string_view function, std::string_view text) {
    return formatted("WARNING : ", module, function, text);
}

void stop(std::string_view module, std::string_view function, std::string_view text) {
    throw Error(errorText(module, function, text));
}

void stopWith(const std::string& exactMessage) { throw Error(exactMessage); }

void warn(std::string_view module, std::string_view function, std::string_view text) {
    Runtime::current().console().print(warningText(module, function, text));
}

}  // namespace nk
