// The libFuzzer entry of one target, chosen by PLUMES_FUZZ_TARGET at compile time.
#include <cstddef>
#include <cstdint>

#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace {
std::unique_ptr<nk::Runtime> gRuntime;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRuntime = fuzz::makeRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PLUMES_FUZZ_TARGET(data, size);
    return 0;
}
