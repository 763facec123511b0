// Start-up's saved data: opening the saved-games database (a first start
// copies the seed and inserts both rows; a later start only reads them),
// building the item catalogue and unlocking the free items; and headless
// start-ups from the entry script to the first frame, on fresh documents and
// on those a first start left, with the disk syncs each asks for.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/DiskSyncs.hpp"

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

// Times headless start-ups from the entry script to the first frame on
// `documents`, emptied before each start when `fresh`, and counts the disk
// syncs each start asks for; the runtime's own creation and destruction are
// not timed.
void timeStartupsToFirstFrame(benchmark::State& state, const std::filesystem::path& documents, bool fresh) {
    long syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) std::filesystem::remove_all(documents);
        auto options = nk::RuntimeOptions::forTests();
        options.documentsDir = documents;
        auto runtime = std::make_unique<nk::Runtime>(options);
        const long syncsBefore = testsupport::diskSyncs();
        state.ResumeTiming();
        registerModules(runtime->service<nk::ModuleLoader>());
        Main::run();
        runtime->frame(1000.0 / 60);
        state.PauseTiming();
        syncs += testsupport::diskSyncs() - syncsBefore;
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(documents);
}

void HeadlessStartupToFirstFrame(benchmark::State& state) {
    timeStartupsToFirstFrame(state, std::filesystem::temp_directory_path() / "plumes-bench-startup-fresh", true);
}
BENCHMARK(HeadlessStartupToFirstFrame)->Unit(benchmark::kMillisecond);

// A later start: the documents hold what a first start and its exit left.
void HeadlessLaterStartupToFirstFrame(benchmark::State& state) {
    auto documents = std::filesystem::temp_directory_path() / "plumes-bench-startup-later";
    std::filesystem::remove_all(documents);
    {
        auto options = nk::RuntimeOptions::forTests();
        options.documentsDir = documents;
        nk::Runtime first{options};
        registerModules(first.service<nk::ModuleLoader>());
        Main::run();
        first.runFor(6000);
        first.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}});
    }
    timeStartupsToFirstFrame(state, documents, false);
}
BENCHMARK(HeadlessLaterStartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
