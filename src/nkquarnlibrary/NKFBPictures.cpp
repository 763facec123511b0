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

namespace NKFBPictures {

using nk::Table;
using nk::Value;

std::string addressKey(const Value& given) {
    std::string key = "pictureURL";
    auto type = nk::get(given, "type");
    auto w = nk::get(given, "width"), h = nk::get(given, "height");
    if (type.isString()) return key + "_" + type.asString();
    if (w.isNumber() && h.isNumber()) return key + "_" + Value(w).toString() + "x" + Value(h).toString();
    return key;
}

std::string addressQuery(const Value& given) {
    // Sizes are asked in pixels; the caller's record keeps its points.
    const double scale = nk::rt().service<nk::Stage>().metrics().scale;
    std::string query;
    if (!given.isTable()) return query;
    given.asTable()->forEach([&](const Value& k, const Value& v) {
        Value sent = v;
        if ((k == Value("width") || k == Value("height")) && v.isNumber()) sent = std::round(v.asNumber() * scale);
        query += "&" + k.toString() + "=" + sent.toString();
    });
    return query;
}

void download(const Value& picture, bool invalidateCache, FileCache& files, NKFB::Callback callback) {
    auto protectedCall = [callback](const Value& file) {
        if (!callback) return;
        try {
            callback(file);
        } catch (const std::exception& e) {
            nk::rt().console().print(std::string("Failed in downloadPictureCallback callback: ") + e.what());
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
        if (std::filesystem::exists(temporary / nk::get(cached->second, "filename").asString(""))) {
            protectedCall(cached->second);
            return;
        }
    }
    // Stored under a digest of the address: its last segment may be anything.
    const auto filename = "fbpicture-" + nk::digest::sha1Hex(address) + ".img";
    // The network drops an answer over its size cap: that download fails, as
    // does one whose status is no success (its body is no picture).
    nk::rt().service<nk::Http>().request(address, "GET", [=, &files](const nk::HttpResponse& answer) {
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
        auto file = Value(Table::record({{"filename", filename}, {"baseDirectory", "TemporaryDirectory"}}));
        files[address] = file;
        protectedCall(file);
    });
}

void eachUserPicture(const nk::TablePtr& users, const Value& given, PictureGetter getPicture, NKFB::Callback callback) {
    auto results = Table::make();
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    *step = [=](std::size_t i) {
        if (i > users->rawLength()) {
            // The walk holds itself until it ends; what it hands on is taken first.
            auto done = callback;
            auto list = results;
            *step = nullptr;
            if (done) done(Value(list));
            return;
        }
        auto user = users->rawGet(static_cast<double>(i));
        auto p = Table::record({{"userId", nk::get(user, "id")}, {"requestParams", given}});
        getPicture(p, [=](const Value& picture) {
            results->append(Value(Table::record({{"user", user}, {"picture", picture}})));
            nk::rt().service<nk::TimerService>().performWithDelay(0, [=](const nk::TimerEvent&) {
                if (*step) (*step)(i + 1);
            });
        });
    };
    (*step)(1);
}

}  // namespace NKFBPictures
