// The rating status ("kNKRatingStatus" of the settings file), read by a fresh
// start of the rating bookkeeping: the version check, a counted use, logged
// events and the check of its own prompt's conditions.
#include <filesystem>
#include <fstream>

#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void ratingStatus(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto runtime = makeRuntime();
    auto documents = runtime->directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    std::ofstream(documents / "NKSettingsFile.json", std::ios::binary) << R"({"kNKRatingStatus": )" << text << "}";
    for (const char* m : {"Constants", "config", "NKConfig", "nkquarnlibrary.NKRating"}) NKRequire::require(m);
    runtime->service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationResume, {}});
    (void)NKRating::logEvent("playCount");
    (void)NKRating::logEvent("playCount", 3);
    (void)NKRating::checkConditionsAndDisplay();
    runtime.reset();
    std::filesystem::remove_all(documents);
}

}  // namespace fuzz
