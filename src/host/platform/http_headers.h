#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header text as both HTTP clients (libcurl on the desktop, fetch in the browser) read it.
namespace host::http {

bool SameNameIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Without the spaces, tabs and line ends around it.
std::string_view TrimView(std::string_view s);
// A "Name: value" line added to the headers; a line without a colon adds nothing.
void AddHeaderLine(std::string_view line, std::vector<std::pair<std::string, std::string>>& headers);

} // namespace host::http
