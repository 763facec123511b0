#pragma once
// The platform's asynchronous HTTP requests, as a stand-in: this build has no
// network access, so every request fails, as a phone without connection
// does. The answer always arrives on the main thread after the call has
// returned (from the event queue), never within it. Tests install a
// responder to answer requests themselves.
#include <functional>
#include <string>

namespace nk {

class Runtime;

struct HttpResponse {
    bool isError = true;
    int status = 0;  // the HTTP status; 0 when no answer came
    std::string body;
    std::string errorMessage;
};

class Http {
public:
    using Listener = std::function<void(const HttpResponse&)>;
    using Responder = std::function<HttpResponse(const std::string& method, const std::string& url)>;

    explicit Http(Runtime& runtime) : runtime_(runtime) {}

    void request(const std::string& url, const std::string& method, Listener listener);
    void setResponder(Responder responder) { responder_ = std::move(responder); }

private:
    Runtime& runtime_;
    Responder responder_;
};

}  // namespace nk
