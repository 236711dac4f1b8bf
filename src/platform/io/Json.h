#pragma once
// JSON for files and downloads the program does not control. Parsing is bounded (size and nesting
// depth, both checked before any value is copied) and says why it failed; field readers check
// type and range, so a 1e10 never becomes a wrapped int. Writing produces the same bytes for the
// same values, which the save file's integrity hash relies on.
//
// Reading:
//   JsonParseResult doc = ParseJson(text, {.maxBytes = 4096, .maxDepth = 8});
//   if (!doc) { Log::Warning("... " + doc.error); return fallback; }
//   if (!doc.value.IsObject()) { ...; }
//   Settings s;
//   JsonFields f(doc.value);
//   f.Int32("maxPlayers", s.maxPlayers).Float("fadeDuration", s.fadeDuration).Text("name", s.name);
//   if (!f) { Log::Warning("... " + f.error()); return fallback; }   // "\"maxPlayers\" is out of range"
// A member that is absent leaves its target as it was; the first wrong member stops the chain.
//
// Writing:
//   JsonObjectWriter w;
//   w.Int("UserCoins", 10).BoolArray("Levels", levels).Text("hashedSaveData", hash);
//   std::string text = w.Dump(4);
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace br {

struct JsonLimits {
    std::size_t maxBytes = 64 * 1024;
    // Containers nested deeper than this are refused (the top-level object is depth 1).
    int maxDepth = 8;
};

enum class JsonType { Missing, Null, Bool, Integer, Float, String, Array, Object };

// A read-only value of a parsed document. Copies are cheap and keep the document alive. A value
// looked up but not there has the type Missing and reads as empty everywhere.
class JsonValue {
public:
    JsonValue();

    JsonType Type() const;
    bool IsMissing() const { return Type() == JsonType::Missing; }
    bool IsObject() const { return Type() == JsonType::Object; }
    bool IsArray() const { return Type() == JsonType::Array; }
    bool IsString() const { return Type() == JsonType::String; }
    bool IsBool() const { return Type() == JsonType::Bool; }
    // Integer: a number written without fraction or exponent.
    bool IsInteger() const { return Type() == JsonType::Integer; }
    bool IsNumber() const { return Type() == JsonType::Integer || Type() == JsonType::Float; }

    // A member of an object (Missing when absent or when this is not an object).
    JsonValue operator[](std::string_view key) const;
    // Elements of an array (0 and Missing when this is not one).
    std::size_t Size() const;
    JsonValue At(std::size_t index) const;

    // The value when it has exactly that type and fits; nothing otherwise.
    std::optional<bool> AsBool() const;
    std::optional<std::int64_t> AsInt64() const;  // integers within 64 bits only
    std::optional<double> AsDouble() const;       // any number
    std::optional<std::string> AsString() const;

private:
    struct Doc;
    friend struct JsonAccess;
    std::shared_ptr<const Doc> doc_;
    const void* node_ = nullptr;
};

enum class JsonFailure { None, TooLarge, Malformed, TooDeep };

struct [[nodiscard]] JsonParseResult {
    JsonValue value;
    JsonFailure failure = JsonFailure::None;
    // For the log: "larger than 4096 bytes", "not valid JSON (...)", "nested deeper than 8 levels".
    std::string error;
    explicit operator bool() const { return failure == JsonFailure::None; }
};

// Duplicate keys: the last one counts.
JsonParseResult ParseJson(std::string_view text, const JsonLimits& limits);

// Typed readers over the members of one object. Each reads `key` into `out` when present and
// valid; the first failure is kept ("\"key\" is not a whole number") and later reads do nothing.
// A `prefix` names nested objects in the messages ("AdsData." gives "\"AdsData.gameName\"").
class JsonFields {
public:
    explicit JsonFields(JsonValue object, std::string prefix = {});

    JsonFields& Int32(std::string_view key, std::int32_t& out);
    JsonFields& Int32(std::string_view key, std::optional<std::int32_t>& out);
    // Finite numbers within float range.
    JsonFields& Float(std::string_view key, float& out);
    JsonFields& Bool(std::string_view key, bool& out);
    JsonFields& Text(std::string_view key, std::string& out);
    JsonFields& Text(std::string_view key, std::optional<std::string>& out);
    JsonFields& BoolArray(std::string_view key, std::vector<bool>& out);
    JsonFields& BoolArray(std::string_view key, std::optional<std::vector<bool>>& out);
    JsonFields& TextArray(std::string_view key, std::vector<std::string>& out);

    // Records a failure of the caller's own check, worded like the others.
    JsonFields& Fail(std::string_view key, std::string_view what);

    explicit operator bool() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    bool Failed(std::string_view key, std::string_view what);
    JsonValue object_;
    std::string prefix_;
    std::string error_;
};

// One JSON object written member by member, in the order given.
class JsonObjectWriter {
public:
    JsonObjectWriter();
    ~JsonObjectWriter();
    JsonObjectWriter(JsonObjectWriter&&) noexcept;
    JsonObjectWriter& operator=(JsonObjectWriter&&) noexcept;

    JsonObjectWriter& Int(std::string_view key, std::int64_t value);
    JsonObjectWriter& Bool(std::string_view key, bool value);
    JsonObjectWriter& Text(std::string_view key, std::string_view value);
    JsonObjectWriter& BoolArray(std::string_view key, const std::vector<bool>& values);
    JsonObjectWriter& TextArray(std::string_view key, const std::vector<std::string>& values);

    // Pretty-printed with `indent` spaces per level (no newline at the end); bytes that are not
    // valid UTF-8 in texts are replaced rather than refused.
    std::string Dump(int indent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace br
