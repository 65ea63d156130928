/*
 * Builds the full exception text from source, position and detail, and keeps each part separately
 * for callers to read back.
 */
#include "host/json/json_error.h"

namespace host::json {
namespace {

std::string Compose(std::string_view source, std::uint32_t line, std::uint32_t column,
                    const std::string& detail) {
    std::string text(source);
    text += ": ";
    if (line > 0) {
        text += "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }
    text += detail;
    return text;
}

} // namespace

// The base class is initialised first, so Compose reads detail before it is moved.
Error::Error(std::string_view source, std::uint32_t line, std::uint32_t column, std::string detail)
    : std::runtime_error(Compose(source, line, column, detail)), source_(source), line_(line),
      column_(column), detail_(std::move(detail)) {}

} // namespace host::json
