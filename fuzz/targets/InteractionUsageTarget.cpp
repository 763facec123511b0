// The interaction rules' usage file ("NKInteractionsUsageDataFileName.json"),
// read by a fresh start of the rules: every event the game announces, then
// every rule's criteria judged over what the file and the events left.
#include <filesystem>
#include <fstream>

#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void interactionUsage(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    // The file is read once per runtime: each input gets its own.
    auto runtime = makeRuntime();
    auto documents = runtime->directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    std::ofstream(documents / NKInteractionUsageData::kFileName, std::ios::binary) << text;
    for (const char* m : {"Constants", "config", "NKConfig", "nkquarnlibrary.NKInteraction.NKInteractionManager"})
        NKRequire::require(m);
    for (const char* event : {"playCount", "displayedFeedbackContent", "acceptedFeedback", "displayedMailDialogue",
                              "acceptedMail", "refusedMail", "displayedRateDialogue", "acceptedRating", "refusedRating"})
        NKInteractionManager::notify(event, 5);
    for (const char* rule : {"feedbackInteraction", "rateInteraction", "rateOnUpdateInteraction"}) {
        if (auto r = NKInteractionManager::interaction(rule)) (void)r->criteriaAreMet();
    }
    runtime.reset();
    std::filesystem::remove_all(documents);
}

}  // namespace fuzz
