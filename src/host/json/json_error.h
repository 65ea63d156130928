#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host::json {

// Every reading and writing failure: a syntax error, a wrong kind of value, a failed conversion.
// what() reads "Levels/3: line 12, column 5: expected ',' or '}', found ']'"; without a position
// (line 0) it reads "Levels/3: ..." only.
class Error : public std::runtime_error {
public:
    Error(std::string_view source, std::uint32_t line, std::uint32_t column, std::string detail);

    const std::string& source() const { return source_; }
    std::uint32_t line() const { return line_; }
    std::uint32_t column() const { return column_; }
    // The message without the source and position.
    const std::string& detail() const { return detail_; }

private:
    std::string source_;
    std::uint32_t line_;
    std::uint32_t column_;
    std::string detail_;
};

} // namespace host::json
