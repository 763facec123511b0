#pragma once
// The request line every social-network client of the library shares: one
// request with the platform at a time and the others waiting, the current
// request's tag (an answer carrying another tag came after its request went
// and is dropped), and the buffer where a paged list gathers its entries.
// The clients differ by policy: whether a finished request's callback runs
// before the next request starts or after it, and whether a `queuePush`
// request is served next, ahead of those already waiting.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFB {

class RequestQueue {
  public:
    enum class FinishOrder {
        CallbackFirst,  // the finished request is still current while its callback runs
        NextFirst,      // the next request starts before the finished one's callback
    };
    struct Policy {
        FinishOrder finishOrder = FinishOrder::CallbackFirst;
        bool honoursQueuePush = true;
    };
    // How the client makes a request (the next one taken from the line).
    using Maker = std::function<void(const RequestPtr&)>;

    RequestQueue(Policy policy, Maker make) : policy_(policy), make_(std::move(make)) {}

    const RequestPtr& current() const { return current_; }
    bool busy() const { return current_ != nullptr; }
    std::size_t waiting() const { return line_.size(); }

    // `r` is the request with the platform from now; the tag its answer must carry.
    double becomeCurrent(const RequestPtr& r);
    void clearCurrent() { current_.reset(); }
    bool isCurrentTag(const nk::Value& tag) const;

    // `r` waits: next in line when pushed (and the policy honours it), else last.
    void wait(const RequestPtr& r);
    // Every waiting request, the line emptied; the last to have come first.
    std::vector<RequestPtr> takeWaiting();

    // Ends the current request with `event` (its time-out cancelled) and makes
    // the next waiting one, in the policy's order. A callback that throws is
    // reported on the console and the line goes on.
    void finish(const nk::Value& event);

    // ---- paged lists ----
    enum class Page { Finished, NextPage, Malformed };
    void emptyBuffer() { buffer_ = nk::Table::make(); }
    // Gathers a list answer (`event.response`, JSON text) into the buffer:
    // list entries that pass `r.filters` are appended, a record's fields are
    // kept under their names. With a next page under `graphAddress`, `r`
    // takes its path and is sent again at once (NextPage); otherwise the
    // event's `response` becomes the decoded answer with the gathered `data`
    // (Finished). An answer that is no JSON record with a `data` table is
    // Malformed (the buffer emptied).
    Page gatherPage(const nk::TablePtr& event, Request& r, const std::string& graphAddress);

  private:
    Policy policy_;
    Maker make_;
    RequestPtr current_;
    std::uint64_t currentTag_ = 0, nextTag_ = 1;
    std::deque<RequestPtr> line_;  // front: served next
    nk::TablePtr buffer_ = nk::Table::make();
};

// The platform interface (its module record, or nil) as the clients reach it.
struct Platform {
    nk::Value plugin;
    // Hands `r` to the interface: a log-in with the application id, `listener`
    // and the permissions; a log-out; a Graph request with its tag and, when
    // known, the user's token in fields of its record; a dialog with its tag.
    void send(const Request& r, double tag, const std::string& appId, const nk::Value& listener,
              const std::string& token) const;
};

// The one listener a client hands to every log-in: `handle` under `name`.
nk::Value listenerFunction(void (*handle)(const nk::Value& event), const char* name);

// The configuration's `timeoutTime` when it is a positive number, else `fallback`.
double timeoutOf(const nk::TablePtr& config, double fallback);

// The `id` of an app-request record when it may enter a path (digits and
// underscores); otherwise `callback` hears nothing (no id) or false (any
// other id) and there is none.
std::optional<std::string> usableRequestId(const nk::Value& request, const Callback& callback);

// A Graph request that empties the result buffer as it starts.
RequestPtr graphRequest(std::string path, std::string method, Processing processing,
                        Callback callback);

// Marks a request's answer as an error of its shape, with one error hit
// "FB-Error (<label>): malformed answer".
void markMalformed(const nk::TablePtr& event, const std::string& label);

}  // namespace NKFB
