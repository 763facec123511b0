#pragma once
// The runtime: all process state in one object, so a test can make a fresh
// one. It owns the clocks, the main-thread event queue, the frame order, the
// console, the directories, the random generator, the global record and the
// services that the layers above attach to it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Console.hpp"
#include "engine/core/ListenerList.hpp"
#include "engine/core/Value.hpp"

namespace nk {

enum class Directory { Documents, Resource, Temporary, Caches };

struct RuntimeOptions {
    bool headless = true;
    bool debug = false;           // the library's debug build switch
    std::filesystem::path documentsDir;  // empty: the default (see Runtime)
    std::filesystem::path resourceDir;   // empty: the default
    std::optional<std::uint64_t> seed;   // the run's random seed
    std::optional<double> wallClockStart;  // seconds since the epoch at the run's start
    bool echoConsole = true;
    bool audioHistory = false;  // the mixer notes every request (Mixer::history)

    // A fresh private documents directory, a quiet console and the mixer's
    // history, for tests.
    static RuntimeOptions forTests();
};

// One slot of the fixed frame order.
enum class FramePhase { Events, Timers, EnterFrame, Transitions, Physics, Render, Count };

struct FrameInfo {
    double time;   // ms since the run started (the per-frame event's time stamp)
    double delta;  // ms since the previous frame
    std::uint64_t frameNumber;
    bool draws = true;  // false for a frame that catches up with real time undrawn
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool hasCurrent();

    const RuntimeOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Console& console() { return console_; }

    // ---- time ----
    // Milliseconds since the run started, on the run's own clock: it moves only
    // by `frame`, in a window as headless, so a seed and the same input give the
    // same run. Nothing reads the system's clock but the window's frame pacing.
    double now() const { return now_; }
    // Seconds since the epoch with fractions; moves with the run's clock.
    double wallTime() const;
    void setWallTime(double secondsSinceEpoch);
    // The wall time at run time 0, and the seed the random generator started from.
    double wallTimeAtStart() const { return wallBase_; }
    std::uint64_t seed() const { return seed_; }

    // ---- frames ----
    using FrameHook = std::function<void(const FrameInfo&)>;
    using HookId = std::uint64_t;
    HookId addFrameHook(FramePhase phase, FrameHook hook);
    void removeFrameHook(HookId id);
    // Advances the clock by `deltaMs` and runs one frame; an undrawn frame
    // (`draws` false) runs every phase, and the renderer leaves the screen as it is.
    void frame(double deltaMs, bool draws = true);
    // Runs frames of `frameMs` until `ms` have passed; the last one is shorter.
    void runFor(double ms, double frameMs = 1000.0 / 60.0);
    std::uint64_t frameNumber() const { return frameNumber_; }

    // ---- saving stores once per event ----
    // A store asks to be saved with `save(owner, write)`: outside an event the
    // write runs at once and its answer is returned; while a `SaveBatch` is
    // open (a frame, a system event, the start-up) it runs once when the
    // outermost batch closes, however often the store asked, and true is
    // returned. An owner that goes away first calls `saveNow(owner)`.
    bool save(const void* owner, std::function<bool()> write);
    void saveNow(const void* owner);
    class SaveBatch {
    public:
        explicit SaveBatch(Runtime& runtime) : runtime_(runtime) { ++runtime_.saveBatches_; }
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        Runtime& runtime_;
    };

    // ---- main-thread event queue (any thread may post) ----
    void post(std::function<void()> event);
    void deliverEvents();

    // ---- files ----
    std::filesystem::path directory(Directory d) const;
    // The platform's path resolution: a file name inside a directory.
    std::filesystem::path pathForFile(const std::string& name, Directory d) const;

    // ---- the one random generator ----
    void seedRandom(std::uint64_t seed);
    double random();                        // [0, 1)
    long long random(long long lo, long long hi);  // lo..hi inclusive
    std::mt19937_64& randomEngine() { return rng_; }

    // ---- global record of the library (configNK, platform, ...) ----
    const TablePtr& globals() const { return globals_; }
    Value global(const std::string& name) const { return globals_->get(name); }
    void setGlobal(const std::string& name, const Value& v) { globals_->set(name, v); }

    // ---- services: per-runtime state of the layers above ----
    template <class T>
    T& service() {
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it == services_.end()) {
            std::shared_ptr<T> made;
            if constexpr (std::is_constructible_v<T, Runtime&>) {
                made = std::make_shared<T>(*this);
            } else {
                made = std::make_shared<T>();
            }
            serviceOrder_.push_back(made);
            it = services_.emplace(key, made).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    RuntimeOptions options_;
    Console console_;
    Runtime* previous_ = nullptr;

    double now_ = 0;
    double wallBase_ = 0;  // wall time at run time 0
    std::uint64_t seed_ = 0;

    // A hook's id carries its phase in the low bits, beside the id in the phase's list.
    static constexpr int kPhaseBits = 4;
    static_assert(static_cast<int>(FramePhase::Count) <= (1 << kPhaseBits));
    ListenerList<FrameHook> hooks_[static_cast<int>(FramePhase::Count)];
    std::uint64_t frameNumber_ = 0;
    double lastFrameTime_ = 0;

    int saveBatches_ = 0;
    std::vector<std::pair<const void*, std::function<bool()>>> pendingSaves_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;

    std::filesystem::path documents_, resources_, temporary_, caches_;
    std::mt19937_64 rng_;
    TablePtr globals_;

    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

inline Runtime& rt() { return Runtime::current(); }

}  // namespace nk
