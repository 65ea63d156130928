/*
 * Passes each libFuzzer input to SaveWriterTarget, which aborts on a broken invariant.
 */
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return maskfall::fuzz::SaveWriterTarget(data, size);
}
