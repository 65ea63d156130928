#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::json {

// A parsed JSON value. Numbers keep their source text, so nothing is lost between reading and
// writing and each field converts with its own rules (see json_codec.h). Objects keep member order.
class Value {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
    struct Member;
    using ArrayType = std::vector<Value>;
    using ObjectType = std::vector<Member>;

    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value MakeNull();
    static Value MakeBool(bool b);
    // The text must be a valid JSON number; the writer copies it as it is.
    static Value MakeNumber(std::string text);
    static Value MakeInt(std::int64_t n);
    // A number with a fixed count of decimals, as printf's "%.*f" writes it ("0.50" for 0.5 and 2).
    static Value MakeFixed(double v, int decimals);
    static Value MakeString(std::string s);
    static Value MakeArray();
    static Value MakeArray(ArrayType elements);
    static Value MakeObject();
    static Value MakeObject(ObjectType members);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // Accessors assume the matching kind (checked with assertions only).
    bool AsBool() const;
    const std::string& NumberText() const;
    const std::string& AsString() const;
    const ArrayType& AsArray() const;
    ArrayType& AsArray();
    const ObjectType& AsObject() const;
    ObjectType& AsObject();

    // The last member of that name (a repeated member name: the later one wins), or null.
    const Value* Find(std::string_view name) const;

    // Where the value starts in its source text (1-based, column in bytes); 0 when built in code.
    std::uint32_t line() const { return line_; }
    std::uint32_t column() const { return column_; }
    void SetPosition(std::uint32_t line, std::uint32_t column) {
        line_ = line;
        column_ = column;
    }

    // Compares content only; positions and the spelling of numbers with the same text are equal
    // exactly when their texts are equal.
    friend bool operator==(const Value& a, const Value& b);

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_; // number text or string contents (UTF-8)
    ArrayType array_;
    ObjectType object_;
    std::uint32_t line_ = 0;
    std::uint32_t column_ = 0;
};

struct Value::Member {
    std::string name;
    Value value;
    friend bool operator==(const Member&, const Member&) = default;
};

// Short kind description for messages: "null", "a boolean", "a number", ...
std::string_view KindName(Value::Kind kind);

} // namespace host::json
