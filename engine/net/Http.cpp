#include "engine/net/Http.hpp"

#include "engine/core/Runtime.hpp"

namespace nk {

void Http::request(const std::string& url, const std::string& method, Listener listener) {
    HttpResponse answer;
    if (responder_) {
        answer = responder_(method, url);
    } else {
        answer.errorMessage = "no network connection";
    }
    runtime_.post([listener = std::move(listener), answer] {
        if (listener) listener(answer);
    });
}

}  // namespace nk
