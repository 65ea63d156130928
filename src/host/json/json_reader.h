#pragma once

#include <string_view>

#include "host/json/json_error.h"
#include "host/json/json_value.h"

namespace host::json {

// Arrays and objects may nest this deep; one level more is an error, so hostile files cannot
// exhaust the stack.
inline constexpr int kMaxDepth = 512;

// Parses one JSON text (RFC 8259, UTF-8) into a value. Besides the standard escapes, strings accept
// \a (bell) and \0 (NUL), which our writer produces. Rejected with an Error naming `source`, the
// line, the column (in bytes, from 1) and what was expected: anything that is not JSON, invalid or
// truncated UTF-8, lone surrogate escapes, raw control characters in strings, nesting deeper than
// kMaxDepth, text after the value, and a leading byte-order mark (our files are UTF-8 without one;
// a BOM means the file was saved by a tool that may have changed it in other ways too).
Value Parse(std::string_view text, std::string_view source);

} // namespace host::json
