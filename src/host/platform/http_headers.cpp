/*
 * Reads header lines into name and value pairs and finds them again by name, ignoring case as HTTP
 * does.
 */
#include "host/platform/http_headers.h"

#include <cctype>

#include "host/platform/http_client.h"

namespace host::http {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char matters: std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

void AddHeaderLine(std::string_view line, std::vector<std::pair<std::string, std::string>>& headers) {
    // Only the first colon splits, so "Date: Tue, 03 Mar 2026 10:15:00 GMT" keeps the colons of
    // its time in the value.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    headers.emplace_back(std::string(TrimView(line.substr(0, colon))),
                         std::string(TrimView(line.substr(colon + 1))));
}

} // namespace host::http

namespace host {

// The pointer leads into headers and is good only until that list changes or the response goes.
const std::string* HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (http::SameNameIgnoringCase(key, name)) return &value;
    return nullptr;
}

} // namespace host
