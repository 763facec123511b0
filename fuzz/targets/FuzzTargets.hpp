#pragma once
// One entry per reader of outside data. Each takes any bytes and must return
// normally: a crash, a hang or undefined behaviour is a finding. The fuzzers
// (fuzz/FuzzMain.cpp) and the corpus replay test call the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // also the folder of its corpus, fuzz/corpus/<name>/
    Entry run;
};

void json(const std::uint8_t* data, std::size_t size);
void sheetDescriptor(const std::uint8_t* data, std::size_t size);
void bitmapFont(const std::uint8_t* data, std::size_t size);
void bitmapText(const std::uint8_t* data, std::size_t size);
void inputScript(const std::uint8_t* data, std::size_t size);
void deviceProfile(const std::uint8_t* data, std::size_t size);
void levelDocument(const std::uint8_t* data, std::size_t size);
void itemData(const std::uint8_t* data, std::size_t size);
void levelData(const std::uint8_t* data, std::size_t size);
void tagContainer(const std::uint8_t* data, std::size_t size);
void skeletonDocument(const std::uint8_t* data, std::size_t size);
void particleEmitter(const std::uint8_t* data, std::size_t size);
void storeProducts(const std::uint8_t* data, std::size_t size);
void shapeDocument(const std::uint8_t* data, std::size_t size);
void imageHeader(const std::uint8_t* data, std::size_t size);
void interactionUsage(const std::uint8_t* data, std::size_t size);
void ratingStatus(const std::uint8_t* data, std::size_t size);
void serviceScenario(const std::uint8_t* data, std::size_t size);
void productsDatabase(const std::uint8_t* data, std::size_t size);
void adsDocument(const std::uint8_t* data, std::size_t size);
void contentArgument(const std::uint8_t* data, std::size_t size);
void socialAnswer(const std::uint8_t* data, std::size_t size);
void micropostAnswer(const std::uint8_t* data, std::size_t size);
void oldSocialAnswer(const std::uint8_t* data, std::size_t size);
void dailyRecord(const std::uint8_t* data, std::size_t size);
void openingUrl(const std::uint8_t* data, std::size_t size);
void pushPayload(const std::uint8_t* data, std::size_t size);
void achievementsProgress(const std::uint8_t* data, std::size_t size);
void moreGamesLink(const std::uint8_t* data, std::size_t size);

const std::vector<Target>& targets();

}  // namespace fuzz
