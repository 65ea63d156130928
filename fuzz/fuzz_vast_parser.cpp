/*
 * Passes each libFuzzer input straight to the shared VAST parser check.
 */
#include "fuzz_vast_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return maskfall::fuzz::VastParserTarget(data, size);
}
