/*
 * Fetches profile pictures in two steps, each with its own cache: first the picture's address from
 * the Graph, then the image itself, stored in the temporary directory. getPicture runs the first
 * step and download the second, so both cache hits and fresh answers end in download, which calls
 * the callback. eachUserPicture repeats this through a getter for one user after another. Both
 * caches belong to the caller and must stay alive until the answers are in.
 */
#include "nkquarnlibrary/NKFBPictures.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Digest.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/net/Http.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"

namespace NKFBPictures {

using nk::Table;
using nk::Value;

// A type wins over a size: type "large" gives "pictureURL_large", while width 50 and height 50
// give "pictureURL_50x50". The sizes are the caller's points, not the pixels that addressQuery
// sends.
std::string addressKey(const Value& given) {
    std::string key = "pictureURL";
    auto type = nk::get(given, "type");
    auto w = nk::get(given, "width"), h = nk::get(given, "height");
    if (type.isString()) return key + "_" + type.asString();
    if (w.isNumber() && h.isNumber())
        return key + "_" + Value(w).toString() + "x" + Value(h).toString();
    return key;
}

std::string addressQuery(const Value& given) {
    // Sizes are asked in pixels; the caller's record keeps its points.
    const double scale = nk::rt().service<nk::Stage>().metrics().scale;
    std::string query;
    if (!given.isTable()) return query;
    given.asTable()->forEach([&](const Value& k, const Value& v) {
        Value sent = v;
        if ((k == Value("width") || k == Value("height")) && v.isNumber())
            sent = std::round(v.asNumber() * scale);
        // At a scale of 2, a width of 50 is sent as "&width=100"; other values go out unchanged.
        query += "&" + k.toString() + "=" + sent.toString();
    });
    return query;
}

void download(const Value& picture, bool invalidateCache, FileCache& files,
              NKFB::Callback callback) {
    // An exception from the caller's callback is printed here instead of travelling up into the
    // network code.
    auto protectedCall = [callback](const Value& file) {
        if (!callback) return;
        try {
            callback(file);
        } catch (const std::exception& e) {
            nk::rt().console().print(std::string("Failed in downloadPictureCallback callback: ") +
                                     e.what());
        }
    };
    auto url = nk::get(picture, "url");
    if (!url.isString()) {
        protectedCall(Value());
        return;
    }
    const auto address = url.asString();
    if (invalidateCache) files.erase(address);
    auto temporary = nk::rt().directory(nk::Directory::Temporary);
    if (auto cached = files.find(address); cached != files.end()) {
        // The system may clear the temporary directory, so a cached record counts only while its
        // file exists; otherwise the picture is downloaded again.
        if (std::filesystem::exists(temporary / nk::get(cached->second, "filename").asString(""))) {
            protectedCall(cached->second);
            return;
        }
    }
    // Stored under a digest of the address: its last segment may be anything.
    const auto filename = "fbpicture-" + nk::digest::sha1Hex(address) + ".img";
    // The network drops an answer over its size cap: that download fails, as
    // does one whose status is no success (its body is no picture).
    nk::rt().service<nk::Http>().request(
        address, "GET", [=, &files](const nk::HttpResponse& answer) {
            if (answer.isError || answer.status < 200 || answer.status > 299) {
                protectedCall(Value());
                return;
            }
            std::ofstream out(temporary / filename, std::ios::binary | std::ios::trunc);
            out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
            if (!out) {
                protectedCall(Value());
                return;
            }
            auto file = Value(
                Table::record({{"filename", filename}, {"baseDirectory", "TemporaryDirectory"}}));
            // Only a stored picture is remembered, so a failed download is tried again on the next
            // call.
            files[address] = file;
            protectedCall(file);
        });
}

void getPicture(const std::string& user, const Value& given, bool invalidate,
                AddressCache& addresses, FileCache& files, const RequestMaker& make,
                NKFB::Callback callback) {
    const auto key = addressKey(given);
    auto& cache = addresses[user];
    // Dropping the entry makes the lookup below miss, so an invalidated picture gets both a new
    // address and a new file.
    if (invalidate) cache.erase(key);
    if (auto hit = cache.find(key); hit != cache.end()) {
        download(hit->second, invalidate, files, callback);
        return;
    }
    auto path = user + "/picture?redirect=false" + addressQuery(given) + "&";
    make(NKFB::graphRequest(path, "GET", NKFB::Processing::Data,
                            [=, &addresses, &files](const Value& event) {
                                if (!event.isTable() || nk::get(event, "isError").truthy()) {
                                    // A nil picture has no url, so download reports the failure
                                    // through the same guarded callback.
                                    download(Value(), invalidate, files, callback);
                                    return;
                                }
                                auto picture = nk::get(nk::get(event, "response"), "data");
                                addresses[user][key] = picture;
                                download(picture, invalidate, files, callback);
                            }));
}

namespace {

// A walk over users' pictures, held only by the callback and timer it waits
// for: a walk the run leaves unfinished goes with them.
struct Walk {
    nk::TablePtr users;
    Value given;
    PictureGetter getPicture;
    NKFB::Callback callback;
    // Gains one {user, picture} record per step.
    nk::TablePtr results = Table::make();
};

void walkFrom(const std::shared_ptr<Walk>& walk, std::size_t i) {
    // Tables count from 1, so the walk ends once i passes the length. An empty list ends at the
    // first step, and the callback gets an empty list at once.
    if (i > walk->users->rawLength()) {
        if (walk->callback) walk->callback(Value(walk->results));
        return;
    }
    auto user = walk->users->rawGet(static_cast<double>(i));
    auto p = Table::record({{"userId", nk::get(user, "id")}, {"requestParams", walk->given}});
    walk->getPicture(p, [walk, user, i](const Value& picture) {
        // A user whose picture failed still gets a record, which keeps the results in step with
        // the users.
        walk->results->append(Value(Table::record({{"user", user}, {"picture", picture}})));
        // A cached picture answers within the getter's own call, so going on directly would nest
        // one call deeper for each such user; the zero timer starts every step from a fresh stack.
        nk::rt().service<nk::TimerService>().performWithDelay(
            0, [walk, i](const nk::TimerEvent&) { walkFrom(walk, i + 1); });
    });
}

}  // namespace

void eachUserPicture(const nk::TablePtr& users, const Value& given, PictureGetter getPicture,
                     NKFB::Callback callback) {
    walkFrom(std::make_shared<Walk>(Walk{users, given, std::move(getPicture), std::move(callback)}),
             1);
}

}  // namespace NKFBPictures
