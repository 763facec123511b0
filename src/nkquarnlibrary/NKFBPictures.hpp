#pragma once
// Profile pictures as the social-network clients fetch them: the cache id of
// a picture address by the caller's size or type, the address query with the
// sizes asked in device pixels, and the download of a picture into the
// temporary directory under the SHA-1 hex of its address, with a cache of
// files by address (a file that has left the directory is fetched again; a
// failed download, one over the network's size cap included, is not cached).
#include <functional>
#include <map>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFBPictures {

using FileCache = std::map<std::string, nk::Value>;  // address -> {filename, baseDirectory}
// user -> cache id -> the Graph's picture record ({url, ...})
using AddressCache = std::map<std::string, std::map<std::string, nk::Value>>;
using RequestMaker = std::function<void(const NKFB::RequestPtr& request)>;

// "pictureURL", "pictureURL_<type>" or "pictureURL_<width>x<height>", from the caller's values.
std::string addressKey(const nk::Value& requestParams);
// "&name=value" for each field, width and height turned from content points into device pixels.
std::string addressQuery(const nk::Value& requestParams);
// Calls back with the file record, or nothing (no `url`, a failed download);
// a callback that throws is reported on the console.
void download(const nk::Value& picture, bool invalidateCache, FileCache& cache,
              NKFB::Callback callback);

// The picture of `user` (a path part) at the caller's size or type: its
// address from the cache or from a Graph request made with `make` (cached
// when it comes), then its file as `download` gives it; `invalidateCache`
// drops both cached entries first.
void getPicture(const std::string& user, const nk::Value& requestParams, bool invalidateCache,
                AddressCache& addresses, FileCache& files, const RequestMaker& make,
                NKFB::Callback callback);

// Fetches each user's picture of `users` in order, one at a time, moving on
// by a 0 ms timer (never from inside a picture's callback, so answers from
// the caches go like any other), then calls back once with the list of
// {user, picture}; an empty list calls back at once.
using PictureGetter = std::function<void(const nk::TablePtr& params, NKFB::Callback callback)>;
void eachUserPicture(const nk::TablePtr& users, const nk::Value& requestParams,
                     PictureGetter getPicture, NKFB::Callback callback);

}  // namespace NKFBPictures
