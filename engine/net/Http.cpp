/*
 * Carries HTTP requests from the caller to a listener by one of three routes, chosen in send. An
 * installed responder takes the request first; otherwise, with the network on, it is queued for a
 * worker thread; otherwise a "no network connection" answer is posted. Workers take jobs in order,
 * run the blocking perform without holding the mutex, and post the answer to the runtime. The
 * mutex guards the queue and the idle count, while stopping_ is atomic because transfers in flight
 * poll it without the lock. The simpler responder kinds are wrapped into the one stored form,
 * RequestResponder.
 */
#include "engine/net/Http.hpp"

#include <curl/curl.h>

#include "engine/core/Runtime.hpp"

namespace nk {

namespace {

struct Transfer {
    std::string* body;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

// curl calls this for each chunk that arrives. The size is tested before appending, so the body
// never grows past the limit of 8388608 bytes: with 8388000 held, a chunk of 1000 is refused,
// while one of 608 still fits. The flag lets perform tell this stop from other write errors.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    auto* transfer = static_cast<Transfer*>(out);
    std::size_t n = size * count;
    if (transfer->body->size() + n > Http::kMaxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->body->append(data, n);
    return n;
}

bool holdsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A non-zero result makes curl abort the transfer, which is how a set cancel flag ends a request
// before its time-out. Without a flag the transfer runs on.
int progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<Transfer*>(data)->cancel;
    return cancel && cancel->load() ? 1 : 0;
}

}  // namespace

Http::~Http() {
    {
        // The flag is set under the mutex so that a worker between testing its wait condition and
        // going to sleep cannot miss the wake-up. The lock is released before joining, as workers
        // need it to leave their loop.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void Http::setResponder(Responder responder) {
    // Wrapping an empty function would give a non-empty one that throws when called, so emptiness
    // is tested first and clears the responder.
    if (!responder) {
        responder_ = nullptr;
        return;
    }
    setResponder(BodyResponder([responder = std::move(responder)](const std::string& method, const std::string& url,
                                                                  const std::string&) { return responder(method, url); }));
}

void Http::setResponder(BodyResponder responder) {
    if (!responder) {
        responder_ = nullptr;
        return;
    }
    responder_ = [this, responder = std::move(responder)](const HttpRequest& r, Listener answer) {
        // The responder runs here, inside send, while the lambda's captures are built; only the
        // listener's call is put off to the event queue.
        runtime_.post([answer = std::move(answer), response = responder(r.method, r.url, r.body)] {
            if (answer) answer(response);
        });
    };
}

void Http::setResponder(DeferredResponder responder) {
    if (!responder) {
        responder_ = nullptr;
        return;
    }
    responder_ = [responder = std::move(responder)](const HttpRequest& r, Listener answer) {
        responder(r.method, r.url, r.body, std::move(answer));
    };
}

HttpResponse Http::perform(const HttpRequest& request, long timeoutMs, const std::atomic<bool>* cancel) {
    HttpResponse answer;
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers) {
        if (h.name.empty() || holdsLineBreak(h.name) || holdsLineBreak(h.value)) {
            curl_slist_free_all(headers);
            answer.errorMessage = "a request header holds a line break";
            return answer;
        }
        std::string line = h.name + ": " + h.value;
        curl_slist* more = curl_slist_append(headers, line.c_str());
        // A failed append returns null and leaves the old list alone, so the list is still ours to
        // free; assigning the result straight to headers would leak it.
        if (!more) {
            curl_slist_free_all(headers);
            answer.errorMessage = "no memory for the request headers";
            return answer;
        }
        headers = more;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        curl_slist_free_all(headers);
        answer.errorMessage = "no HTTP client";
        return answer;
    }
    const std::string& body = request.body;
    Transfer transfer{&answer.body, false, cancel};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!body.empty()) {
        // The explicit size lets a body with zero bytes go out whole. curl does not copy the data,
        // which stays valid because the request outlives the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    }
    // Keeps curl from using signals for time-outs, which is needed when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A secure request stays secure along its redirects.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(request.url));
    // Refuses a response whose announced length is over the limit before its body is read; collect
    // covers a length that was not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxResponseBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CURLcode code = curl_easy_perform(curl);
    // An HTTP status such as 404 is still a completed transfer, so it gives isError false and the
    // status; only a failed transfer is an error here.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        answer.isError = false;
    } else {
        // Drops what had arrived before the failure, so a failed answer never carries a partial
        // body.
        answer.body.clear();
        answer.errorMessage = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                                  ? "the response is larger than " + std::to_string(kMaxResponseBytes) + " bytes"
                                  : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return answer;
}

const char* Http::redirectProtocols(const std::string& url) {
    return curl_strnequal(url.c_str(), "https:", 6) != 0 ? "https" : "http,https";
}

void Http::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        // Stopping is tested before the queue, so a woken worker leaves even if jobs remain.
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        // The time-out is dereferenced unchecked: send fills it in before queueing the job.
        HttpResponse answer = perform(job.request, *job.request.timeoutMs, &stopping_);
        if (!stopping_) {
            runtime_.post([listener = std::move(job.listener), answer = std::move(answer)] {
                if (listener) listener(answer);
            });
        }
        lock.lock();
    }
}

void Http::request(const std::string& url, const std::string& method, Listener listener, std::string body) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    send(std::move(r), std::move(listener));
}

void Http::send(HttpRequest request, Listener listener) {
    if (!responder_ && network_) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        if (!request.timeoutMs) request.timeoutMs = timeoutMs_;
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back({std::move(request), std::move(listener)});
            // A worker is added only when the queued jobs outnumber the idle workers. With one
            // idle, a first job starts none, but a second queued before the first is taken starts
            // another, up to kMaxWorkers.
            if (idle_ < jobs_.size() && workers_.size() < kMaxWorkers) workers_.emplace_back([this] { work(); });
        }
        wake_.notify_one();
        return;
    }
    if (responder_) {
        responder_(request, std::move(listener));
        return;
    }
    HttpResponse answer;
    answer.errorMessage = "no network connection";
    runtime_.post([listener = std::move(listener), answer] {
        if (listener) listener(answer);
    });
}

}  // namespace nk
