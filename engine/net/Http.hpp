#pragma once
// The platform's asynchronous HTTP requests. By default the build has no
// network access, so every request fails, as a phone without connection
// does; with the network enabled a request goes out through libcurl on one
// of a few worker threads. The answer always arrives on the main thread
// after the call has returned (from the event queue), never within it. Tests
// install a responder to answer requests themselves.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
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

struct HttpHeader {
    std::string name, value;
};

// One request: the address, the method, its headers, its body (sent as it is;
// empty sends none) and, when given, a time-out of its own in place of the
// client's. A header whose name or value holds a line break fails the request.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    std::optional<long> timeoutMs;
};

class Http {
public:
    using Listener = std::function<void(const HttpResponse&)>;
    using Responder = std::function<HttpResponse(const std::string& method, const std::string& url)>;
    // A responder that also sees the request's body.
    using BodyResponder =
        std::function<HttpResponse(const std::string& method, const std::string& url, const std::string& body)>;

    // Requests beyond this many at once wait for a free worker.
    static constexpr std::size_t kMaxWorkers = 4;
    // A longer answer is dropped: the request fails.
    static constexpr std::size_t kMaxResponseBytes = 8u << 20;
    static constexpr long kMaxRedirects = 5;

    explicit Http(Runtime& runtime) : runtime_(runtime) {}
    // Drops the requests that have not started, cuts short those in flight and
    // joins the workers; no listener is called after this.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    void send(HttpRequest request, Listener listener);
    // `send` of a request without headers and with the client's time-out.
    void request(const std::string& url, const std::string& method, Listener listener, std::string body = {});
    void setResponder(Responder responder);
    void setResponder(BodyResponder responder);
    // A responder that answers when it chooses, through `answer` (later on the
    // run's clock, or never); it must not call `answer` within the request.
    using DeferredResponder = std::function<void(const std::string& method, const std::string& url,
                                                 const std::string& body, Listener answer)>;
    void setResponder(DeferredResponder responder);
    // A deferred responder that sees the whole request (headers, time-out).
    using RequestResponder = std::function<void(const HttpRequest& request, Listener answer)>;
    void setResponder(RequestResponder responder) { responder_ = std::move(responder); }
    // Requests without a responder go out over the network (libcurl).
    void setNetworkEnabled(bool enabled) { network_ = enabled; }
    bool networkEnabled() const { return network_; }
    void setTimeoutMs(long ms) { timeoutMs_ = ms; }
    // Worker threads started so far (never more than kMaxWorkers).
    std::size_t workerCount() const { return workers_.size(); }

    // One request over the network, on the calling thread; redirects are
    // followed, but never from https to http. Gives up early once `cancel` is set.
    [[nodiscard]] static HttpResponse perform(const HttpRequest& request, long timeoutMs,
                                              const std::atomic<bool>* cancel = nullptr);

    // The schemes a request may be redirected to: "https" alone for a secure request.
    static const char* redirectProtocols(const std::string& url);

private:
    struct Job {
        HttpRequest request;
        Listener listener;
    };
    void work();

    Runtime& runtime_;
    RequestResponder responder_;
    bool network_ = false;
    long timeoutMs_ = 10000;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace nk
