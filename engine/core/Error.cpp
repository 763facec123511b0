/*
 * Formats, throws and prints errors and warnings, and ties an error to the file being worked on.
 * Each FileInUse links to the one before it, forming a stack per thread whose top the one-argument
 * Error constructor reads. Scopes must therefore end in the reverse order of their start, as local
 * variables do.
 */
#include "engine/core/Error.hpp"

#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
// Being thread_local, it keeps a file in use on one thread out of the errors of another.
thread_local const FileInUse* innermostFile = nullptr;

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

Error::Error(const std::string& message) : std::runtime_error(message) {
    // The path is copied, since the scope may have ended by the time a handler further out catches
    // the error.
    if (innermostFile) file_ = innermostFile->path_;
}

Error::Error(const std::string& message, std::filesystem::path file)
    : std::runtime_error(message), file_(std::move(file)) {}

FileInUse::FileInUse(std::filesystem::path path) : path_(std::move(path)), outer_(innermostFile) {
    innermostFile = this;
}

FileInUse::~FileInUse() { innermostFile = outer_; }

std::string describe(const std::exception& e) {
    std::string text = e.what();
    // A standard exception that is not an Error fails this cast and keeps its bare text, as does
    // an Error without a file.
    const auto* error = dynamic_cast<const Error*>(&e);
    if (!error || error->file().empty()) return text;
    // The file's own name in the text is enough; its whole path is added otherwise.
    if (text.find(error->file().filename().string()) != std::string::npos) return text;
    return text + " (file: " + error->file().string() + ")";
}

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
