#include "engine/net/Http.hpp"

#include <curl/curl.h>

#include "engine/core/Runtime.hpp"

namespace nk {

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

Http::~Http() {
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

void Http::setResponder(Responder responder) {
    if (!responder) {
        responder_ = nullptr;
        return;
    }
    responder_ = [responder = std::move(responder)](const std::string& method, const std::string& url,
                                                    const std::string&) { return responder(method, url); };
}

HttpResponse Http::perform(const std::string& method, const std::string& url, long timeoutMs,
                           const std::string& body) {
    HttpResponse answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.errorMessage = "no HTTP client";
        return answer;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        answer.isError = false;
    } else {
        answer.errorMessage = curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return answer;
}

void Http::request(const std::string& url, const std::string& method, Listener listener, std::string body) {
    if (!responder_ && network_) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        workers_.emplace_back([this, url, method, body = std::move(body), timeout = timeoutMs_,
                               listener = std::move(listener)]() mutable {
            HttpResponse answer = perform(method, url, timeout, body);
            runtime_.post([listener = std::move(listener), answer = std::move(answer)] {
                if (listener) listener(answer);
            });
        });
        return;
    }
    HttpResponse answer;
    if (responder_) {
        answer = responder_(method, url, body);
    } else {
        answer.errorMessage = "no network connection";
    }
    runtime_.post([listener = std::move(listener), answer] {
        if (listener) listener(answer);
    });
}

}  // namespace nk
