#pragma once
// The platform's "open this URL" request, as a substitute: the URL is printed
// to the console and kept, so a developer or a test sees what would have been
// opened; it answers true, as a phone that hands the URL on. An installed
// answerer decides instead (false: no app takes the URL; it may also throw).
#include <functional>
#include <string>
#include <vector>

namespace nk {

class Runtime;

class UrlOpener {
public:
    explicit UrlOpener(Runtime& runtime) : runtime_(runtime) {}
    using Answerer = std::function<bool(const std::string& url)>;
    bool open(const std::string& url);
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    Runtime& runtime_;
    std::vector<std::string> opened_;
    Answerer answerer_;
};

}  // namespace nk
