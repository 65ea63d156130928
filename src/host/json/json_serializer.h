#pragma once

// The game's JSON serializer: the one entry point for reading and writing records.
//
//   host::json::Serializer serializer;
//   Level level = serializer.Read<Level>(text, "Levels/7");    // throws host::json::Error
//   std::string text = serializer.Write(record);              // pretty, no trailing line end
//
// Reading starts from a freshly constructed record: absent members keep their defaults, unknown
// members are ignored, and any error fails the whole read (the caller gets no partial record).
// See json_codec.h for how a record describes its fields.

#include <string>
#include <string_view>

#include "host/json/json_codec.h"
#include "host/json/json_error.h"
#include "host/json/json_reader.h"
#include "host/json/json_value.h"
#include "host/json/json_writer.h"

namespace host::json {

class Serializer {
public:
    // Parses `text` and reads it into a new T. `source` names the text in error messages.
    template <class T> T Read(std::string_view text, std::string_view source) const {
        const Value root = Parse(text, source);
        T record{};
        ReadInto(root, record, source);
        return record;
    }

    // Reads an already parsed value into `record`, on top of what it holds.
    template <class T> void ReadInto(const Value& value, T& record, std::string_view source) const {
        ReadContext context(source);
        Codec<T>::Read(context, value, record);
    }

    // The record as pretty JSON text without a trailing line end (files add one).
    template <class T> std::string Write(const T& record, std::string_view source = "JSON output") const {
        std::string out;
        TextWriter writer(out);
        WriteContext context(writer, source);
        Codec<T>::Write(context, record);
        return out;
    }

    // The record as a value tree (written and parsed back, so it is exactly what a file would hold).
    template <class T> Value ToValue(const T& record, std::string_view source = "JSON output") const {
        return Parse(Write(record, source), source);
    }
};

} // namespace host::json
