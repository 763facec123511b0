/*
 * Records and prints each URL before asking the answerer, so a throw loses neither.
 */
#include "engine/native/UrlOpener.hpp"

#include "engine/core/Runtime.hpp"

namespace nk {

bool UrlOpener::open(const std::string& url) {
    opened_.push_back(url);
    runtime_.console().print("Opening URL " + url);
    return answerer_ ? answerer_(url) : true;
}

}  // namespace nk
