#pragma once

// The fuzz entry of the VAST reader, shared by fuzz_vast_parser.cpp and the corpus replay in the
// normal test build. Returns 0; a broken invariant aborts so the fuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/platform/vast_document.h"

namespace maskfall::fuzz {

// Any bytes either fail with a reason or give a document within the reader's limits, in which every
// wrapper names its next tag and every time is a real one; reading the same bytes again gives the
// same answer.
inline int VastParserTarget(const std::uint8_t* data, std::size_t size) {
    const auto check = [](bool ok, const char* invariant) {
        if (!ok) {
            std::fprintf(stderr, "fuzz invariant broken: %s\n", invariant);
            std::abort();
        }
    };
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Small limits, so the fuzzer reaches them with short inputs.
    host::vast::Limits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxDepth = 12;
    limits.maxElements = 400;
    limits.maxTextBytes = 256;
    limits.maxAds = 4;
    const auto first = host::vast::Parse(text, limits);
    const auto again = host::vast::Parse(text, limits);
    check(first.document.has_value() == again.document.has_value(), "reading is deterministic");
    if (!first.document) {
        check(!first.error.empty(), "a rejection says why");
        return 0;
    }
    check(first.error.empty(), "an accepted document has no error");
    const auto& doc = *first.document;
    check(doc.ads.size() <= limits.maxAds, "at most maxAds ads");
    check(doc.ads.size() == again.document->ads.size(), "the same ads twice");
    for (const auto& ad : doc.ads) {
        if (ad.isWrapper) check(!ad.adTagUri.empty(), "a wrapper names its next tag");
        check(ad.durationSeconds >= 0, "durations are not negative");
        if (ad.skipOffsetFraction)
            check(*ad.skipOffsetFraction >= 0 && *ad.skipOffsetFraction <= 1, "a skip share is a share");
        for (const auto& url : ad.impressions)
            check(url.size() <= limits.maxTextBytes, "texts within the limit");
    }
    return 0;
}

} // namespace maskfall::fuzz
