// Stands in for the C library's fsync and fdatasync in the test binary (and
// through it for every shared library it loads): counts, then forwards to the
// next definition.
#include <dlfcn.h>

#include <atomic>
#include <cerrno>

#include "support/DiskSyncs.hpp"

namespace {

std::atomic<long> syncs{0};

using SyncFunction = int (*)(int);

int forward(const char* name, int fd) {
    syncs.fetch_add(1, std::memory_order_relaxed);
    auto next = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
    if (next) return next(fd);
    errno = ENOSYS;
    return -1;
}

}  // namespace

extern "C" int fsync(int fd) { return forward("fsync", fd); }
extern "C" int fdatasync(int fd) { return forward("fdatasync", fd); }

namespace testsupport {

long diskSyncs() { return syncs.load(std::memory_order_relaxed); }

}  // namespace testsupport
