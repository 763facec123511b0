#include "engine/core/Runtime.hpp"

#include <algorithm>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace nk {

namespace {
Runtime* gCurrent = nullptr;

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path defaultDataRoot() {
    if (auto xdg = envPath("XDG_DATA_HOME"); !xdg.empty()) return xdg / "plumes-of-dorvane";
    if (auto home = envPath("HOME"); !home.empty()) {
        return home / ".local" / "share" / "plumes-of-dorvane";
    }
    return std::filesystem::temp_directory_path() / "plumes-of-dorvane";
}

// Without a documents directory of the run's own, caches and temporary files
// follow the desktop's conventions: caches under $XDG_CACHE_HOME (default
// ~/.cache), temporary files in a folder of this user in the system's
// temporary directory ($TMPDIR, default /tmp).
std::filesystem::path defaultCacheDir() {
    if (auto xdg = envPath("XDG_CACHE_HOME"); !xdg.empty()) return xdg / "plumes-of-dorvane";
    if (auto home = envPath("HOME"); !home.empty()) return home / ".cache" / "plumes-of-dorvane";
    return std::filesystem::temp_directory_path() / ("plumes-of-dorvane-" + std::to_string(::getuid())) / "caches";
}

std::filesystem::path defaultTemporaryDir() {
    return std::filesystem::temp_directory_path() / ("plumes-of-dorvane-" + std::to_string(::getuid()));
}

// The run's wall clock starts on a whole second, so the local time a
// recording names (--wall-clock) starts its replay at exactly the same time.
double systemWallTime() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}
}  // namespace

RuntimeOptions RuntimeOptions::forTests() {
    static std::atomic<int> counter{0};
    RuntimeOptions o;
    o.echoConsole = false;
    o.audioHistory = true;
    o.seed = 1;
    o.documentsDir = std::filesystem::temp_directory_path() /
                     ("plumes-test-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++));
    std::filesystem::remove_all(o.documentsDir);
    return o;
}

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), globals_(Table::make()) {
    console_.setEcho(options_.echoConsole);
    wallBase_ = options_.wallClockStart ? *options_.wallClockStart : systemWallTime();

    documents_ = options_.documentsDir;
    if (documents_.empty()) documents_ = envPath("PLUMES_DOCUMENTS");
    // A documents directory given to the run keeps its caches and temporary
    // files beside it, so a test or a second profile stays self-contained.
    const bool ownDocuments = !documents_.empty();
    if (!ownDocuments) documents_ = defaultDataRoot() / "Documents";
    resources_ = options_.resourceDir;
    if (resources_.empty()) resources_ = envPath("PLUMES_RESOURCES");
    if (resources_.empty()) resources_ = PLUMES_DEFAULT_RESOURCE_DIR;
    if (ownDocuments) {
        temporary_ = documents_.parent_path() / (documents_.filename().string() + "-tmp");
        caches_ = documents_.parent_path() / (documents_.filename().string() + "-caches");
    } else {
        temporary_ = defaultTemporaryDir();
        caches_ = defaultCacheDir();
    }
    for (const auto& d : {documents_, temporary_, caches_}) std::filesystem::create_directories(d);
    // The shared temporary directory: only this user's.
    if (!ownDocuments) {
        std::error_code ignored;
        std::filesystem::permissions(temporary_, std::filesystem::perms::owner_all, ignored);
    }

    seed_ = options_.seed ? *options_.seed : static_cast<std::uint64_t>(wallBase_ * 1000);
    seedRandom(seed_);

    previous_ = gCurrent;
    gCurrent = this;
}

Runtime::~Runtime() {
    // Services go in reverse order of creation, while this runtime is still current.
    while (!serviceOrder_.empty()) {
        auto last = serviceOrder_.back();
        serviceOrder_.pop_back();
        for (auto it = services_.begin(); it != services_.end(); ++it) {
            if (it->second == last) {
                services_.erase(it);
                break;
            }
        }
        last.reset();
    }
    globals_->clear();
    gCurrent = previous_;
}

Runtime& Runtime::current() {
    if (!gCurrent) throw std::logic_error("no runtime");
    return *gCurrent;
}

bool Runtime::hasCurrent() { return gCurrent != nullptr; }

double Runtime::wallTime() const { return wallBase_ + now() / 1000.0; }

void Runtime::setWallTime(double secondsSinceEpoch) { wallBase_ = secondsSinceEpoch - now() / 1000.0; }

Runtime::HookId Runtime::addFrameHook(FramePhase phase, FrameHook hook) {
    auto p = static_cast<HookId>(phase);
    return (hooks_[p].add(std::move(hook)) << kPhaseBits) | p;
}

void Runtime::removeFrameHook(HookId id) {
    HookId phase = id & ((HookId{1} << kPhaseBits) - 1);
    if (phase < static_cast<HookId>(FramePhase::Count)) hooks_[phase].remove(id >> kPhaseBits);
}

bool Runtime::save(const void* owner, std::function<bool()> write) {
    if (saveBatches_ == 0) return write();
    for (const auto& pending : pendingSaves_) {
        if (pending.first == owner) return true;
    }
    pendingSaves_.emplace_back(owner, std::move(write));
    return true;
}

void Runtime::saveNow(const void* owner) {
    auto it = std::find_if(pendingSaves_.begin(), pendingSaves_.end(), [owner](const auto& p) { return p.first == owner; });
    if (it == pendingSaves_.end()) return;
    auto write = std::move(it->second);
    pendingSaves_.erase(it);
    write();
}

Runtime::SaveBatch::~SaveBatch() {
    if (--runtime_.saveBatches_ > 0) return;
    // A write may ask for more saves; they are written here too.
    while (!runtime_.pendingSaves_.empty()) runtime_.saveNow(runtime_.pendingSaves_.front().first);
}

void Runtime::frame(double deltaMs, bool draws) {
    SaveBatch batch{*this};
    now_ += deltaMs;
    double t = now_;
    FrameInfo info{t, t - lastFrameTime_, ++frameNumber_, draws};
    lastFrameTime_ = t;
    deliverEvents();
    // A hook added during its phase's walk waits for the next frame.
    for (auto& list : hooks_) list.walk([&info](FrameHook& hook) { hook(info); });
}

void Runtime::runFor(double ms, double frameMs) {
    double end = now_ + ms;
    while (now_ + frameMs < end - 1e-9) frame(frameMs);
    if (end > now_) frame(end - now_);
}

void Runtime::post(std::function<void()> event) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(event));
}

void Runtime::deliverEvents() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& e : batch) e();
}

std::filesystem::path Runtime::directory(Directory d) const {
    switch (d) {
        case Directory::Documents: return documents_;
        case Directory::Resource: return resources_;
        case Directory::Temporary: return temporary_;
        case Directory::Caches: return caches_;
    }
    return documents_;
}

std::filesystem::path Runtime::pathForFile(const std::string& name, Directory d) const {
    return directory(d) / name;
}

void Runtime::seedRandom(std::uint64_t seed) { rng_.seed(seed); }

double Runtime::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

long long Runtime::random(long long lo, long long hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<long long>(lo, hi)(rng_);
}

}  // namespace nk
