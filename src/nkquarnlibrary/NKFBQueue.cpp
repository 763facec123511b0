/*
 * Keeps one request current and the others in a line. A request that becomes current takes a new
 * tag, `Platform::send` writes that tag into Graph and dialog records, and `isCurrentTag` compares
 * an answer's tag with it. `gatherPage` may send the same request again for a further page;
 * otherwise `finish` ends it, runs its callback and takes the next from the line. `finish` acts on
 * whatever request is current when it is called, so an answer's tag has to be checked first.
 */
#include "nkquarnlibrary/NKFBQueue.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"

namespace NKFB {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// The timer's function holds a bare `this`, so a pending timer must not outlive this object.
RequestTimeout::~RequestTimeout() { cancel(); }

void RequestTimeout::arm(double ms, std::function<void()> onFire) {
    cancel();
    id_ = nk::rt().service<nk::TimerService>().performWithDelay(
        ms, [this, onFire = std::move(onFire)](const nk::TimerEvent&) {
            // Cleared before `onFire` runs: a `cancel` made inside it then finds nothing pending,
            // and an `arm` made inside it keeps its new id.
            id_ = 0;
            onFire();
        });
}

void RequestTimeout::cancel() {
    if (id_ == 0) return;
    // While the run goes down its timers may already be gone.
    auto* timers = nk::Runtime::hasCurrent() ? nk::rt().findService<nk::TimerService>() : nullptr;
    if (timers) timers->cancel(id_);
    id_ = 0;
}

double RequestQueue::becomeCurrent(const RequestPtr& r) {
    current_ = r;
    // Sending the same request again gives it a new tag too: if its first send had tag 1 and the
    // next has tag 2, an answer still carrying 1 no longer matches.
    currentTag_ = nextTag_++;
    return static_cast<double>(currentTag_);
}

bool RequestQueue::isCurrentTag(const Value& tag) const {
    // `currentTag_` keeps its last number after a request ends, so the test for a current request
    // is what refuses a late answer then.
    return current_ && tag == Value(static_cast<double>(currentTag_));
}

void RequestQueue::wait(const RequestPtr& r) {
    // Pushed requests overtake one another as well: with A waiting, pushing B and then C leaves
    // the line C, B, A.
    if (r->queuePush && policy_.honoursQueuePush) {
        line_.push_front(r);
    } else {
        line_.push_back(r);
    }
}

std::vector<RequestPtr> RequestQueue::takeWaiting() {
    // Read from the back of the line to its front, so A, B, C comes out as C, B, A.
    std::vector<RequestPtr> out(line_.rbegin(), line_.rend());
    line_.clear();
    return out;
}

void RequestQueue::finish(const Value& event) {
    auto r = current_;
    auto makeNext = [this] {
        // A callback may have made a request of its own; the line then stays as it is until that
        // one finishes.
        if (current_ || line_.empty()) return;
        auto next = line_.front();
        // Taken out before `make_` runs, which may itself change the line.
        line_.pop_front();
        make_(next);
    };
    // With nothing current, `event` reaches no callback and the call only gets the line moving.
    if (!r) {
        makeNext();
        return;
    }
    r->timeout.cancel();
    auto callback = r->callback;
    auto call = [&] {
        if (!callback) return;
        try {
            callback(event);
        } catch (const std::exception& e) {
            nk::rt().console().print("Failed on request callback");
            nk::rt().console().print(e.what());
        }
    };
    if (policy_.finishOrder == FinishOrder::CallbackFirst) {
        call();
        // The callback may already have put another request in place of `r`; clearing without this
        // test would lose it.
        if (current_ == r) current_.reset();
        makeNext();
    } else {
        // Must come before `makeNext`, which does nothing while a request is current.
        current_.reset();
        makeNext();
        call();
    }
}

RequestQueue::Page RequestQueue::gatherPage(const TablePtr& event, Request& r,
                                            const std::string& graphAddress) {
    auto decoded = nk::json::decode(event->rawGet("response").asString(""));
    if (!decoded || !decoded->isTable() || !decoded->asTable()->rawGet("data").isTable()) {
        emptyBuffer();
        return Page::Malformed;
    }
    TablePtr answer = decoded->asTable();
    auto data = answer->rawGet("data").asTable();
    if (data->rawLength() > 0) {
        for (std::size_t i = 1; i <= data->rawLength(); ++i) {
            auto entry = data->rawGet(static_cast<double>(i));
            // An entry that is no table is dropped even without filters. Each filter field must
            // equal the entry's own, so a filter of `installed = true` also drops an entry lacking
            // `installed`.
            bool keep = entry.isTable();
            if (keep && r.filters) {
                r.filters->forEach([&](const Value& k, const Value& v) {
                    if (entry.asTable()->rawGet(k) != v) keep = false;
                });
            }
            if (keep) buffer_->append(entry);
        }
    } else {
        // A single record (or an empty list): its fields under their own names.
        data->forEach([&](const Value& k, const Value& v) { buffer_->rawSet(k, v); });
    }
    auto next = nk::get(answer->rawGet("paging"), "next");
    if (next.isString()) {
        if (auto path = NKFBGraph::nextPagePath(next.asString(), graphAddress)) {
            r.path = *path;
            // Keeps the entries gathered so far for the next page: pages of 25 and 10 entries end
            // as one list of 35.
            r.cleanbuffer = false;
            // Holds the request while `current_` is cleared, so that `make_` finds the queue free
            // and `r` stays valid.
            auto self = current_;
            current_.reset();
            make_(self);
            return Page::NextPage;
        }
        nk::rt().console().print(
            "WARNING : NKFB : a next page outside the Graph address ends the list");
    }
    // The answer takes the buffer table itself. `emptyBuffer` then makes a new table instead of
    // clearing this one, so the next list cannot touch the delivered entries.
    answer->rawSet("data", Value(buffer_));
    emptyBuffer();
    event->rawSet("response", Value(answer));
    return Page::Finished;
}

namespace {

Value namesList(const Names& names) {
    auto list = Table::make();
    for (const auto& n : names) list->append(n);
    return Value(list);
}

}  // namespace

void Platform::send(const Request& r, double tag, const std::string& appId, const Value& listener,
                    const std::string& token) const {
    // Without an interface nothing is sent, and an operation it lacks is passed over in silence.
    if (!plugin.isTable()) return;
    auto call = [this](const char* operation, const nk::Values& args) {
        auto fn = plugin.asTable()->rawGet(operation);
        if (fn.isFunction()) fn.call(args);
    };
    switch (r.type) {
        case Request::Type::Login:
            call("login", {Value(appId), listener, namesList(r.permissions)});
            break;
        case Request::Type::Logout:
            call("logout", {});
            break;
        case Request::Type::Graph: {
            auto record = Table::record({{"path", r.path}, {"params", r.params}, {"tag", tag}});
            // `method` and `accessToken` are left out of the record when empty, not sent as empty
            // text.
            if (!r.httpMethod.empty()) record->rawSet("method", r.httpMethod);
            if (!token.empty()) record->rawSet("accessToken", token);
            call("request", {Value(record)});
            break;
        }
        case Request::Type::Dialog:
            // The request's callback runs once, from the finishing event; the interface gets none.
            call(
                "showDialog",
                {Value(Table::record({{"action", r.action}, {"params", r.params}, {"tag", tag}}))});
            break;
    }
}

Value listenerFunction(void (*handle)(const Value& event), const char* name) {
    return Value(nk::makeFunction(
        [handle](const nk::Values& a) {
            handle(nk::arg(a, 0));
            return nk::Values{};
        },
        name));
}

double timeoutOf(const TablePtr& config, double fallback) {
    auto t = config->rawGet("timeoutTime");
    return t.isNumber() && t.asNumber() > 0 ? t.asNumber() : fallback;
}

std::optional<std::string> usableRequestId(const Value& request, const Callback& callback) {
    auto id = nk::get(request, "id");
    // "123_456" is returned as it is; "12/34" and an id held as a number both give the callback
    // false.
    const bool usable = id.isString() && !id.asString().empty() &&
                        id.asString().find_first_not_of("0123456789_") == std::string::npos;
    if (usable) return id.asString();
    if (callback) callback(id.isNil() ? Value() : Value(false));
    return std::nullopt;
}

RequestPtr graphRequest(std::string path, std::string method, Processing processing,
                        Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Graph;
    r->path = std::move(path);
    r->httpMethod = std::move(method);
    r->processing = processing;
    r->cleanbuffer = true;
    r->callback = std::move(callback);
    return r;
}

void markMalformed(const TablePtr& event, const std::string& label) {
    NKAnalytics::sendErrorHit("FB-Error (" + (label.empty() ? std::string("Unk") : label) +
                              "): malformed answer");
    event->rawSet("isError", true);
    // The text that could not be used is removed, so the receiver finds the error mark and no
    // response.
    event->rawSet("response", Value());
}

}  // namespace NKFB
