#pragma once
// The platform's credential store (a service): secrets kept by name (tokens
// of an outside service), apart from the settings file, in a file that only
// the owner may read, "credentials.json" in the documents directory. Nothing
// here prints a stored value. A file that is damaged, too large or not a
// record of texts counts as empty, with one warning naming it; the next `put`
// replaces it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace nk {

class Runtime;

class CredentialStore {
public:
    static constexpr const char* kFileName = "credentials.json";
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    explicit CredentialStore(Runtime& runtime);
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Each change is on disk when it returns; false (with a warning) when the write failed.
    bool put(const std::string& name, const std::string& secret);
    std::optional<std::string> get(const std::string& name);
    bool erase(const std::string& name);

    std::filesystem::path file() const;

private:
    void load();
    bool save();

    Runtime& runtime_;
    bool loaded_ = false;
    std::map<std::string, std::string> entries_;
};

}  // namespace nk
