#pragma once
// "Stops with message": an exception carrying the exact text.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nk {

class Error : public std::runtime_error {
public:
    // The file at fault is the one given, else the innermost `FileInUse` of
    // the thread when the error is made (none outside every scope).
    explicit Error(const std::string& message);
    Error(const std::string& message, std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

// A file the run cannot go on without (one that exists but cannot be read):
// no boundary that turns an error into a warning (a module's load, a safe
// call) keeps it, so the run stops with it and nothing is written over the file.
class FileRefusal : public Error {
public:
    FileRefusal(const std::string& message, std::filesystem::path file) : Error(message, std::move(file)) {}
};

// While alive, errors made on this thread name `path` as the file at fault:
// a reader or a store marks the file whose data it is working on.
class FileInUse {
public:
    explicit FileInUse(std::filesystem::path path);
    ~FileInUse();
    FileInUse(const FileInUse&) = delete;
    FileInUse& operator=(const FileInUse&) = delete;

private:
    std::filesystem::path path_;
    const FileInUse* outer_;
    friend class Error;
};

// The error's text, followed by the file at fault when the text does not name it.
std::string describe(const std::exception& e);

// "ERROR : <module> : <function> - <text>"
std::string errorText(std::string_view module, std::string_view function, std::string_view text);
// "WARNING : <module> : <function> - <text>"
std::string warningText(std::string_view module, std::string_view function, std::string_view text);

[[noreturn]] void stop(std::string_view module, std::string_view function, std::string_view text);
[[noreturn]] void stopWith(const std::string& exactMessage);
// Prints the warning form on the current runtime's console.
void warn(std::string_view module, std::string_view function, std::string_view text);

}  // namespace nk
