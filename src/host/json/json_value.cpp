/*
 * Builds, reads and compares the nodes of a JSON tree. The factories start from a default Value,
 * which is null, then set the kind and fill the one field that kind uses. The accessors, Find and
 * operator== look at kind_ to know which field counts. Numbers and strings share text_, so kind_
 * alone tells the number 1 from the string "1".
 */
#include "host/json/json_value.h"

#include <cassert>
#include <cstdio>

namespace host::json {

// Defined here, where Value::Member is complete: copying or destroying object_ needs the full
// type, which the class body only forward declares.
Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

Value Value::MakeNull() {
    return Value();
}

Value Value::MakeArray() {
    return MakeArray(ArrayType());
}

Value Value::MakeObject() {
    return MakeObject(ObjectType());
}

Value Value::MakeBool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

Value Value::MakeNumber(std::string text) {
    Value v;
    v.kind_ = Kind::Number;
    v.text_ = std::move(text);
    return v;
}

// Stored as decimal text, so MakeInt(7) equals MakeNumber("7") but not MakeNumber("7.0").
Value Value::MakeInt(std::int64_t n) {
    return MakeNumber(std::to_string(n));
}

Value Value::MakeFixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return MakeNumber(text);
}

Value Value::MakeString(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.text_ = std::move(s);
    return v;
}

Value Value::MakeArray(ArrayType elements) {
    Value v;
    v.kind_ = Kind::Array;
    v.array_ = std::move(elements);
    return v;
}

Value Value::MakeObject(ObjectType members) {
    Value v;
    v.kind_ = Kind::Object;
    v.object_ = std::move(members);
    return v;
}

bool Value::AsBool() const {
    assert(kind_ == Kind::Bool);
    return bool_;
}

const std::string& Value::NumberText() const {
    assert(kind_ == Kind::Number);
    return text_;
}

const std::string& Value::AsString() const {
    assert(kind_ == Kind::String);
    return text_;
}

const Value::ArrayType& Value::AsArray() const {
    assert(kind_ == Kind::Array);
    return array_;
}

Value::ArrayType& Value::AsArray() {
    assert(kind_ == Kind::Array);
    return array_;
}

const Value::ObjectType& Value::AsObject() const {
    assert(kind_ == Kind::Object);
    return object_;
}

Value::ObjectType& Value::AsObject() {
    assert(kind_ == Kind::Object);
    return object_;
}

// Scanning from the back makes the first hit the latest duplicate, so the search can stop there. A
// value that is not an object gives null rather than an assertion. The result points into object_
// and is good only while those members stay in place.
const Value* Value::Find(std::string_view name) const {
    if (kind_ != Kind::Object) return nullptr;
    for (auto it = object_.rbegin(); it != object_.rend(); ++it) {
        if (it->name == name) return &it->value;
    }
    return nullptr;
}

bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case Value::Kind::Null:
        return true;
    case Value::Kind::Bool:
        return a.bool_ == b.bool_;
    case Value::Kind::Number:
    case Value::Kind::String:
        return a.text_ == b.text_;
    case Value::Kind::Array:
        return a.array_ == b.array_;
    case Value::Kind::Object:
        // Members are compared pairwise in stored order, so {"a":1,"b":2} and {"b":2,"a":1} are
        // not equal.
        return a.object_ == b.object_;
    }
    return false;
}

std::string_view KindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Bool:
        return "a boolean";
    case Value::Kind::Number:
        return "a number";
    case Value::Kind::String:
        return "a string";
    case Value::Kind::Array:
        return "an array";
    case Value::Kind::Object:
        return "an object";
    }
    return "a value";
}

} // namespace host::json
