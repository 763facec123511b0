// Start-up's saved data: opening the saved-games database (a first start
// copies the seed and inserts both rows; a later start only reads them),
// building the item catalogue and unlocking the free items; and a headless
// start-up from the entry script to the first frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

// A runtime with the library configuration and the shop loaded, as start-up
// has them when it reaches the item catalogue.
std::unique_ptr<nk::Runtime> economyRuntime(const std::filesystem::path& documents) {
    auto options = nk::RuntimeOptions::forTests();
    options.documentsDir = documents;
    auto runtime = std::make_unique<nk::Runtime>(options);
    registerModules(runtime->service<nk::ModuleLoader>());
    NKRequire::require("NKConfig");
    NKRequire::require("nkquarnlibrary.NKShop");
    return runtime;
}

void buildCatalogue() {
    NKRequire::require(ItemDataTableParser::kModulePath);
    NKRequire::require(ItemData::kModulePath);
    auto catalogue = ItemDataTableParser::parse(ItemData::newItemData());
    benchmark::DoNotOptimize(catalogue);
}

// Times the catalogue's start-up on `documents`, emptied before each start
// when `fresh`; the runtime's own creation and destruction are not timed.
void timeCatalogueStarts(benchmark::State& state, const std::filesystem::path& documents, bool fresh) {
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) std::filesystem::remove_all(documents);
        auto runtime = economyRuntime(documents);
        state.ResumeTiming();
        buildCatalogue();
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(documents);
}

void SavedDataFirstStart(benchmark::State& state) {
    timeCatalogueStarts(state, std::filesystem::temp_directory_path() / "plumes-bench-saves-first", true);
}
BENCHMARK(SavedDataFirstStart)->Unit(benchmark::kMillisecond);

void SavedDataLaterStart(benchmark::State& state) {
    auto documents = std::filesystem::temp_directory_path() / "plumes-bench-saves-later";
    std::filesystem::remove_all(documents);
    economyRuntime(documents).reset();
    {
        auto first = economyRuntime(documents);
        buildCatalogue();
    }
    timeCatalogueStarts(state, documents, false);
}
BENCHMARK(SavedDataLaterStart)->Unit(benchmark::kMillisecond);

void HeadlessStartupToFirstFrame(benchmark::State& state) {
    auto documents = std::filesystem::temp_directory_path() / "plumes-bench-startup";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(documents);
        auto options = nk::RuntimeOptions::forTests();
        options.documentsDir = documents;
        auto runtime = std::make_unique<nk::Runtime>(options);
        state.ResumeTiming();
        registerModules(runtime->service<nk::ModuleLoader>());
        Main::run();
        runtime->frame(1000.0 / 60);
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(documents);
}
BENCHMARK(HeadlessStartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
