#pragma once
// The platform's "open this URL" request, as a substitute: the URL is printed
// to the console and kept, so a developer or a test sees what would have been
// opened; it answers true, as a phone that hands the URL on.
#include <string>
#include <vector>

namespace nk {

class Runtime;

class UrlOpener {
public:
    explicit UrlOpener(Runtime& runtime) : runtime_(runtime) {}
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }

private:
    Runtime& runtime_;
    std::vector<std::string> opened_;
};

}  // namespace nk
