#pragma once

// How C++ values map to JSON values. A record describes its fields once:
//
//   struct TileDef {
//       int32_t x = 0;
//       int32_t y = 0;
//       template <class V> void Describe(V& v) {
//           v.Field("x", x);
//           v.Field("y", y);
//       }
//   };
//
// The same Describe reads (V = ObjectReader) and writes (V = ObjectWriter, which never modifies the
// record). A derived record calls its base's Describe first. Polymorphic records held by
// std::unique_ptr<Base> need a TypeRegistry<Base> (see below) for their "$type" names.
//
// Supported field types: bool, integers, float, double, std::string, described enumerations,
// described records, std::vector, std::optional, std::unique_ptr, map types (std::map,
// std::unordered_map, OrderedMap) and Value.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/json/json_enum.h"
#include "host/json/json_error.h"
#include "host/json/json_value.h"
#include "host/json/json_writer.h"

namespace host::json {

// Where a reader or writer is inside a value, for messages: "tiles[3].type".
class Path {
public:
    void PushName(std::string_view name) { segments_.push_back({name, 0, false}); }
    void PushIndex(std::size_t index) { segments_.push_back({{}, index, true}); }
    void Pop() { segments_.pop_back(); }
    std::string ToString() const;

private:
    struct Segment {
        std::string_view name;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> segments_;
};

class ReadContext {
public:
    explicit ReadContext(std::string_view source) : source_(source) {}
    // Throws an Error at the value's position, prefixed with the current path.
    [[noreturn]] void Fail(const Value& at, std::string_view detail) const;
    Path& path() { return path_; }
    std::string_view source() const { return source_; }

private:
    std::string_view source_;
    Path path_;
};

class WriteContext {
public:
    WriteContext(TextWriter& writer, std::string_view source) : writer_(writer), source_(source) {}
    [[noreturn]] void Fail(std::string_view detail) const;
    TextWriter& writer() { return writer_; }
    Path& path() { return path_; }

private:
    TextWriter& writer_;
    std::string_view source_;
    Path path_;
};

// Pushes a path segment for the lifetime of the scope.
class PathScope {
public:
    PathScope(Path& path, std::string_view name) : path_(path) { path_.PushName(name); }
    PathScope(Path& path, std::size_t index) : path_(path) { path_.PushIndex(index); }
    ~PathScope() { path_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    Path& path_;
};

// Codec<T>::Read(ReadContext&, const Value&, T&) and Codec<T>::Write(WriteContext&, const T&).
template <class T> struct Codec;

class ObjectReader {
public:
    ObjectReader(ReadContext& context, const Value& object) : context_(context), object_(object) {}

    // An absent member leaves the field as constructed.
    template <class T> void Field(std::string_view name, T& field) {
        if (const Value* member = object_.Find(name)) {
            PathScope scope(context_.path(), name);
            Codec<T>::Read(context_, *member, field);
        }
    }

    ReadContext& context() { return context_; }
    const Value& object() const { return object_; }

private:
    ReadContext& context_;
    const Value& object_;
};

class ObjectWriter {
public:
    explicit ObjectWriter(WriteContext& context) : context_(context) {}

    template <class T> void Field(std::string_view name, const T& field) {
        PathScope scope(context_.path(), name);
        context_.writer().Key(name);
        Codec<T>::Write(context_, field);
    }

    WriteContext& context() { return context_; }

private:
    WriteContext& context_;
};

template <class T>
concept Describable = requires(T& record, ObjectReader& reader, ObjectWriter& writer) {
    record.Describe(reader);
    record.Describe(writer);
};

// Reads the members of `object` (already known to be an object) into `record`.
template <Describable T> void ReadFields(ReadContext& context, const Value& object, T& record) {
    ObjectReader reader(context, object);
    record.Describe(reader);
}

// Writes the fields of `record` as members of the object the writer is in.
template <Describable T> void WriteFields(WriteContext& context, const T& record) {
    ObjectWriter writer(context);
    // Describe is shared with reading; ObjectWriter only ever reads the fields.
    const_cast<T&>(record).Describe(writer);
}

// ---- type registry -------------------------------------------------------------------------------

// The kinds of one polymorphic base, by full type name ("Vorlane.Game.Common.BlockTile"). A base
// takes part by declaring, in its own namespace,
//   const host::json::TypeRegistry<LevelTile>& JsonTypes(const LevelTile*);
// and defining it in its .cpp file as a function-local static:
//   static const auto registry = host::json::TypeRegistry<LevelTile>("Vorlane.Game.Common.LevelTile")
//                                    .Add<BlockTile>("Vorlane.Game.Common.BlockTile");
// A concrete base is a kind of itself under its own name.
template <class Base> class TypeRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::unique_ptr<Base> (*create)();
        void (*read)(ReadContext&, const Value&, Base&);
        void (*write)(WriteContext&, const Base&);
    };

    explicit TypeRegistry(std::string baseFullName) : baseName_(std::move(baseFullName)) {
        if constexpr (!std::is_abstract_v<Base>) AddEntry<Base>(baseName_);
    }

    template <class Derived>
    requires std::derived_from<Derived, Base> &&
        (!std::is_abstract_v<Derived>)&&Describable<Derived> TypeRegistry& Add(std::string fullName) {
        AddEntry<Derived>(std::move(fullName));
        return *this;
    }

    const Entry* Find(std::string_view fullName) const {
        for (const Entry& e : entries_) {
            if (e.name == fullName) return &e;
        }
        return nullptr;
    }

    const Entry* Find(std::type_index type) const {
        for (const Entry& e : entries_) {
            if (e.type == type) return &e;
        }
        return nullptr;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& baseName() const { return baseName_; }
    // The name without its namespace, for messages ("Goal").
    std::string_view shortName() const {
        const std::size_t dot = baseName_.rfind('.');
        return dot == std::string::npos ? std::string_view(baseName_)
                                        : std::string_view(baseName_).substr(dot + 1);
    }

private:
    template <class Derived> void AddEntry(std::string fullName) {
        entries_.push_back(Entry{
            std::move(fullName),
            std::type_index(typeid(Derived)),
            []() -> std::unique_ptr<Base> { return std::make_unique<Derived>(); },
            [](ReadContext& c, const Value& v, Base& b) { ReadFields(c, v, static_cast<Derived&>(b)); },
            [](WriteContext& c, const Base& b) { WriteFields(c, static_cast<const Derived&>(b)); },
        });
    }

    std::string baseName_;
    std::vector<Entry> entries_;
};

template <class T>
concept HasTypeRegistry = requires(const T* p) {
    { JsonTypes(p) } -> std::same_as<const TypeRegistry<T>&>;
};

// ---- number conversions (json_codec.cpp) ---------------------------------------------------------

// An integer from a JSON number's text; a fraction or exponent is rounded to the nearest integer
// (ties to even). Empty when the value does not fit.
std::optional<std::int64_t> NumberToInt64(std::string_view text);
std::optional<std::uint64_t> NumberToUInt64(std::string_view text);
// Empty when the magnitude is too large for a double; too small a magnitude reads as zero.
std::optional<double> NumberToDouble(std::string_view text);
// For messages: the text, shortened when huge.
std::string ShortNumberText(std::string_view text);
// A quoted, escaped copy of a string for messages.
std::string Quoted(std::string_view text);

// ---- codecs --------------------------------------------------------------------------------------

template <> struct Codec<bool> {
    static void Read(ReadContext& c, const Value& v, bool& out) {
        if (!v.IsBool())
            c.Fail(v, std::string("expected true or false, found ") + std::string(KindName(v.kind())));
        out = v.AsBool();
    }
    static void Write(WriteContext& c, const bool& value) { c.writer().Bool(value); }
};

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct Codec<T> {
    static std::string TypeName() {
        return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
    }

    static void Read(ReadContext& c, const Value& v, T& out) {
        if (!v.IsNumber()) c.Fail(v, "expected an integer, found " + std::string(KindName(v.kind())));
        if constexpr (std::is_signed_v<T>) {
            const auto n = NumberToInt64(v.NumberText());
            if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max()) {
                c.Fail(v, "number " + ShortNumberText(v.NumberText()) + " is out of range for " + TypeName());
            }
            out = static_cast<T>(*n);
        } else {
            const auto n = NumberToUInt64(v.NumberText());
            if (!n || *n > std::numeric_limits<T>::max()) {
                c.Fail(v, "number " + ShortNumberText(v.NumberText()) + " is out of range for " + TypeName());
            }
            out = static_cast<T>(*n);
        }
    }

    static void Write(WriteContext& c, const T& value) {
        if constexpr (std::is_signed_v<T>) {
            c.writer().Int(value);
        } else {
            c.writer().UInt(value);
        }
    }
};

template <std::floating_point T> struct Codec<T> {
    static void Read(ReadContext& c, const Value& v, T& out) {
        if (!v.IsNumber()) c.Fail(v, "expected a number, found " + std::string(KindName(v.kind())));
        const auto d = NumberToDouble(v.NumberText());
        // The writer's shortest text of the largest float is a hair above it as a double ("3.4028235e+38");
        // what rounds to a finite value of T is in range.
        constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
        const bool beyond = sizeof(T) < sizeof(double) && d &&
                            std::fabs(*d) >= kMax + std::ldexp(kMax, -std::numeric_limits<T>::digits - 1);
        if (!d || beyond) {
            c.Fail(v, "number " + ShortNumberText(v.NumberText()) + " is out of range");
        }
        out = std::fabs(*d) > kMax ? static_cast<T>(std::copysign(kMax, *d)) : static_cast<T>(*d);
    }

    static void Write(WriteContext& c, const T& value) {
        if (!std::isfinite(value)) c.Fail("cannot write a non-finite number");
        if constexpr (sizeof(T) <= sizeof(float)) {
            c.writer().Float(static_cast<float>(value));
        } else {
            c.writer().Double(static_cast<double>(value));
        }
    }
};

template <> struct Codec<std::string> {
    // A null string reads as empty: C++ strings cannot hold "nothing".
    static void Read(ReadContext& c, const Value& v, std::string& out) {
        if (v.IsNull()) {
            out.clear();
            return;
        }
        if (!v.IsString()) c.Fail(v, "expected a string, found " + std::string(KindName(v.kind())));
        out = v.AsString();
    }
    static void Write(WriteContext& c, const std::string& value) { c.writer().String(value); }
};

template <> struct Codec<Value> {
    static void Read(ReadContext&, const Value& v, Value& out) { out = v; }
    static void Write(WriteContext& c, const Value& value) { WriteValue(c.writer(), value); }
};

template <DescribedEnum E> struct Codec<E> {
    static void Read(ReadContext& c, const Value& v, E& out) {
        const EnumInfo<E> info = InfoOf<E>();
        if (v.IsString()) {
            const auto parsed = ParseEnumName<E>(v.AsString());
            if (!parsed) {
                std::string names;
                for (const auto& value : info.values) {
                    if (!names.empty()) names += ", ";
                    names += value.name;
                }
                c.Fail(v, Quoted(v.AsString()) + " is not a " + std::string(info.typeName) +
                              " name (expected one of " + names + ")");
            }
            out = *parsed;
            return;
        }
        if (v.IsNumber()) {
            const auto n = NumberToInt64(v.NumberText());
            const auto exact = NumberToDouble(v.NumberText());
            if (!n || !exact || static_cast<double>(*n) != *exact) {
                c.Fail(v, "number " + ShortNumberText(v.NumberText()) + " is not a " +
                              std::string(info.typeName) + " value");
            }
            const auto parsed = EnumFromNumber<E>(*n);
            if (!parsed)
                c.Fail(v,
                       "number " + std::to_string(*n) + " names no " + std::string(info.typeName) + " value");
            out = *parsed;
            return;
        }
        c.Fail(v, "expected a " + std::string(info.typeName) + " name or number, found " +
                      std::string(KindName(v.kind())));
    }

    // By name (a flag set by its named parts); a value without a name stays a number.
    static void Write(WriteContext& c, const E& value) {
        const std::string name = EnumName(value);
        if (!name.empty() && (name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))) {
            c.writer().Int(EnumNumber(value));
        } else {
            c.writer().String(name);
        }
    }
};

template <Describable T> struct Codec<T> {
    static void Read(ReadContext& c, const Value& v, T& out) {
        if (!v.IsObject()) c.Fail(v, "expected an object, found " + std::string(KindName(v.kind())));
        ReadFields(c, v, out);
    }
    static void Write(WriteContext& c, const T& value) {
        c.writer().BeginObject();
        WriteFields(c, value);
        c.writer().EndObject();
    }
};

// Reading overwrites the list's elements position by position and appends the rest; elements past
// the end of the file's array stay.
template <class T, class A> struct Codec<std::vector<T, A>> {
    static void Read(ReadContext& c, const Value& v, std::vector<T, A>& out) {
        if (!v.IsArray()) c.Fail(v, "expected an array, found " + std::string(KindName(v.kind())));
        const auto& elements = v.AsArray();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            PathScope scope(c.path(), i);
            T element{};
            Codec<T>::Read(c, elements[i], element);
            if (i < out.size()) {
                out[i] = std::move(element);
            } else {
                out.push_back(std::move(element));
            }
        }
    }
    static void Write(WriteContext& c, const std::vector<T, A>& value) {
        c.writer().BeginArray();
        std::size_t i = 0;
        for (const auto& element : value) {
            PathScope scope(c.path(), i++);
            Codec<T>::Write(c, static_cast<const T&>(element));
        }
        c.writer().EndArray();
    }
};

template <class T> struct Codec<std::optional<T>> {
    static void Read(ReadContext& c, const Value& v, std::optional<T>& out) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        T value{};
        Codec<T>::Read(c, v, value);
        out = std::move(value);
    }
    static void Write(WriteContext& c, const std::optional<T>& value) {
        if (value) {
            Codec<T>::Write(c, *value);
        } else {
            c.writer().Null();
        }
    }
};

// An owned record, polymorphic when its base has a TypeRegistry. A held value of another type than
// the declared one carries "$type" with its full name. Empty references are refused both ways:
// nothing in our files holds one, and a null in a level would only fail later, far from the file.
template <class T> struct Codec<std::unique_ptr<T>> {
    static void Read(ReadContext& c, const Value& v, std::unique_ptr<T>& out) {
        if (!v.IsObject()) c.Fail(v, "expected an object, found " + std::string(KindName(v.kind())));
        if constexpr (HasTypeRegistry<T>) {
            const TypeRegistry<T>& registry = JsonTypes(static_cast<const T*>(nullptr));
            if (const Value* type = v.Find("$type")) {
                if (!type->IsString()) {
                    c.Fail(*type, "\"$type\" must be a string, found " + std::string(KindName(type->kind())));
                }
                const auto* entry = registry.Find(type->AsString());
                if (!entry) {
                    std::string known;
                    for (const auto& e : registry.entries())
                        known += (known.empty() ? "" : ", ") + e.name;
                    c.Fail(*type, "\"$type\" " + Quoted(type->AsString()) + " names no kind of " +
                                      std::string(registry.shortName()) + " (expected one of " + known + ")");
                }
                std::unique_ptr<T> record = entry->create();
                entry->read(c, v, *record);
                out = std::move(record);
                return;
            }
            if constexpr (std::is_abstract_v<T>) {
                c.Fail(v,
                       "expected a \"$type\" member naming a kind of " + std::string(registry.shortName()));
            } else {
                auto record = std::make_unique<T>();
                ReadFields(c, v, *record);
                out = std::move(record);
            }
        } else {
            static_assert(!std::is_abstract_v<T>,
                          "an abstract record needs a TypeRegistry: declare JsonTypes(const T*) next to it");
            auto record = std::make_unique<T>();
            Codec<T>::Read(c, v, *record);
            out = std::move(record);
        }
    }

    static void Write(WriteContext& c, const std::unique_ptr<T>& value) {
        if (!value) c.Fail("cannot write an empty reference");
        const T& record = *value;
        if constexpr (HasTypeRegistry<T>) {
            if constexpr (!std::is_abstract_v<T>) {
                if (typeid(record) == typeid(T)) {
                    Codec<T>::Write(c, record);
                    return;
                }
            }
            const TypeRegistry<T>& registry = JsonTypes(static_cast<const T*>(nullptr));
            const auto* entry = registry.Find(std::type_index(typeid(record)));
            if (!entry) {
                c.Fail(std::string("the held ") + std::string(registry.shortName()) +
                       " kind is not in its type registry");
            }
            c.writer().BeginObject();
            c.writer().Key("$type");
            c.writer().String(entry->name);
            entry->write(c, record);
            c.writer().EndObject();
        } else {
            Codec<T>::Write(c, record);
        }
    }
};

// ---- maps ----------------------------------------------------------------------------------------

template <class M>
concept MapLike = requires(M& m, const M& cm, typename M::key_type k, typename M::mapped_type v) {
    m.insert_or_assign(std::move(k), std::move(v));
    cm.begin();
    cm.end();
};

// Keys whose written form is a string: maps of them are written as JSON objects.
template <class K>
concept StringKey = std::same_as<K, std::string> || DescribedEnum<K>;

template <class K> struct KeyCodec { static constexpr bool kFromName = false; };

template <> struct KeyCodec<std::string> {
    static constexpr bool kFromName = true;
    static std::string FromName(ReadContext&, const Value&, const std::string& name) { return name; }
    static std::string ToName(const std::string& key) { return key; }
};

bool IsIntegerText(std::string_view text);

template <DescribedEnum E> struct KeyCodec<E> {
    static constexpr bool kFromName = true;
    static E FromName(ReadContext& c, const Value& at, const std::string& name) {
        if (const auto parsed = ParseEnumName<E>(name)) return *parsed;
        if (IsIntegerText(name)) {
            if (const auto n = NumberToInt64(name)) {
                if (const auto parsed = EnumFromNumber<E>(*n)) return *parsed;
            }
        }
        c.Fail(at, Quoted(name) + " is not a " + std::string(InfoOf<E>().typeName) + " name");
    }
    static std::string ToName(const E& key) { return EnumName(key); }
};

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct KeyCodec<T> {
    static constexpr bool kFromName = true;
    static T FromName(ReadContext& c, const Value& at, const std::string& name) {
        if (IsIntegerText(name)) {
            Value number = Value::MakeNumber(name);
            number.SetPosition(at.line(), at.column());
            T key{};
            Codec<T>::Read(c, number, key);
            return key;
        }
        c.Fail(at, Quoted(name) + " is not an integer key");
    }
};

// Object form ({"Dynamite": true}) when keys are written as strings, else an array of
// {"Key": ..., "Value": ...}. Both forms read for any key type; entries read are added to what the
// constructor put in the map, a key already present taking the file's value.
template <MapLike M> struct Codec<M> {
    using K = typename M::key_type;
    using V = typename M::mapped_type;

    static void Read(ReadContext& c, const Value& v, M& out) {
        if (v.IsObject()) {
            for (const auto& member : v.AsObject()) {
                PathScope scope(c.path(), member.name);
                if constexpr (KeyCodec<K>::kFromName) {
                    K key = KeyCodec<K>::FromName(c, member.value, member.name);
                    V value{};
                    Codec<V>::Read(c, member.value, value);
                    out.insert_or_assign(std::move(key), std::move(value));
                } else {
                    c.Fail(member.value,
                           "a member name cannot be a key of this map; use the Key/Value array form");
                }
            }
            return;
        }
        if (v.IsArray()) {
            const auto& elements = v.AsArray();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                PathScope scope(c.path(), i);
                const Value& entry = elements[i];
                if (!entry.IsObject()) {
                    c.Fail(entry, "expected an object with \"Key\" and \"Value\", found " +
                                      std::string(KindName(entry.kind())));
                }
                const Value* keyValue = entry.Find("Key");
                const Value* valueValue = entry.Find("Value");
                if (!keyValue) c.Fail(entry, "expected a \"Key\" member");
                if (!valueValue) c.Fail(entry, "expected a \"Value\" member");
                K key{};
                {
                    PathScope keyScope(c.path(), "Key");
                    Codec<K>::Read(c, *keyValue, key);
                }
                V value{};
                {
                    PathScope valueScope(c.path(), "Value");
                    Codec<V>::Read(c, *valueValue, value);
                }
                out.insert_or_assign(std::move(key), std::move(value));
            }
            return;
        }
        c.Fail(v, "expected an object or an array of Key/Value objects, found " +
                      std::string(KindName(v.kind())));
    }

    static void Write(WriteContext& c, const M& value) {
        TextWriter& w = c.writer();
        if constexpr (StringKey<K>) {
            w.BeginObject();
            for (const auto& [key, mapped] : value) {
                const std::string name = KeyCodec<K>::ToName(key);
                PathScope scope(c.path(), name);
                w.Key(name);
                Codec<V>::Write(c, mapped);
            }
            w.EndObject();
        } else {
            w.BeginArray();
            std::size_t i = 0;
            for (const auto& [key, mapped] : value) {
                PathScope scope(c.path(), i++);
                w.BeginObject();
                w.Key("Key");
                Codec<K>::Write(c, key);
                w.Key("Value");
                Codec<V>::Write(c, mapped);
                w.EndObject();
            }
            w.EndArray();
        }
    }
};

} // namespace host::json
