#pragma once
// The platform's asynchronous HTTP requests. By default the build has no
// network access, so every request fails, as a phone without connection
// does; with the network enabled a request goes out through libcurl on a
// worker thread. The answer always arrives on the main thread after the
// call has returned (from the event queue), never within it. Tests install a
// responder to answer requests themselves.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    // A responder that also sees the request's body.
    using BodyResponder =
        std::function<HttpResponse(const std::string& method, const std::string& url, const std::string& body)>;

    explicit Http(Runtime& runtime) : runtime_(runtime) {}
    ~Http();  // waits for requests in flight (each has a time limit)
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // `body` is sent as it is (a form text for a POST); empty sends none.
    void request(const std::string& url, const std::string& method, Listener listener, std::string body = {});
    void setResponder(Responder responder);
    void setResponder(BodyResponder responder) { responder_ = std::move(responder); }
    // Requests without a responder go out over the network (libcurl).
    void setNetworkEnabled(bool enabled) { network_ = enabled; }
    bool networkEnabled() const { return network_; }
    void setTimeoutMs(long ms) { timeoutMs_ = ms; }

    // One request over the network, on the calling thread.
    static HttpResponse perform(const std::string& method, const std::string& url, long timeoutMs,
                                const std::string& body = {});

private:
    Runtime& runtime_;
    BodyResponder responder_;
    bool network_ = false;
    long timeoutMs_ = 10000;
    std::vector<std::thread> workers_;
};

}  // namespace nk
