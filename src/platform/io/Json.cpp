/*
 * Parses size-limited JSON text into one shared document, hands out light views that point into
 * it, reads members with type and range checks, and builds objects for writing. A parse puts the
 * library's tree into a shared holder; a lookup then yields a node pointer plus a share of that
 * holder, or an empty view when nothing is there. The field readers go through those views and
 * carry one error text along their chain. The library's types stay out of the class interfaces,
 * behind an untyped pointer and two private structs.
 */
#include "platform/io/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace br {

// Views hold raw pointers into this tree, so it must not change once the first view has been made.
struct JsonValue::Doc {
    nlohmann::json root;
};

struct JsonAccess {
    // The node must lie inside the given document: the view's share of the document is all that
    // keeps the pointer valid.
    static JsonValue Make(std::shared_ptr<const JsonValue::Doc> doc, const nlohmann::json* node) {
        JsonValue v;
        v.doc_ = std::move(doc);
        v.node_ = node;
        return v;
    }
    static const nlohmann::json* Node(const JsonValue& v) {
        return static_cast<const nlohmann::json*>(v.node_);
    }
    // Not const, so that the parser can fill in the root; views then take it as a pointer to
    // const.
    static std::shared_ptr<JsonValue::Doc> NewDoc() { return std::make_shared<JsonValue::Doc>(); }
};

namespace {
using Json = nlohmann::json;

std::string Quoted(std::string_view prefix, std::string_view key) {
    std::string out = "\"";
    out.append(prefix).append(key) += '"';
    return out;
}
}  // namespace

JsonValue::JsonValue() = default;

JsonType JsonValue::Type() const {
    const Json* n = JsonAccess::Node(*this);
    if (!n) return JsonType::Missing;
    switch (n->type()) {
        case Json::value_t::null:
            return JsonType::Null;
        case Json::value_t::boolean:
            return JsonType::Bool;
        // The library stores 5 as unsigned and -5 as signed; both count as Integer here. A whole
        // number too large for 64 bits is stored as a float and so reads as Float.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return JsonType::Integer;
        case Json::value_t::number_float:
            return JsonType::Float;
        case Json::value_t::string:
            return JsonType::String;
        case Json::value_t::array:
            return JsonType::Array;
        case Json::value_t::object:
            return JsonType::Object;
        default:
            return JsonType::Missing;  // binary values and discarded parts never reach here
    }
}

JsonValue JsonValue::operator[](std::string_view key) const {
    const Json* n = JsonAccess::Node(*this);
    // Lookups can be chained without checks: if "a" is absent, v["a"]["b"] asks an empty view and
    // gives Missing again.
    if (!n || !n->is_object()) return {};
    auto it = n->find(key);
    if (it == n->end()) return {};
    return JsonAccess::Make(doc_, &*it);
}

std::size_t JsonValue::Size() const {
    const Json* n = JsonAccess::Node(*this);
    // The library's own size() also counts object members, so the array test is what keeps an
    // object at 0.
    return n && n->is_array() ? n->size() : 0;
}

JsonValue JsonValue::At(std::size_t index) const {
    const Json* n = JsonAccess::Node(*this);
    // The library does not check the index of a const array, so it has to be checked here first.
    if (!n || !n->is_array() || index >= n->size()) return {};
    return JsonAccess::Make(doc_, &(*n)[index]);
}

std::optional<bool> JsonValue::AsBool() const {
    const Json* n = JsonAccess::Node(*this);
    if (!n || !n->is_boolean()) return std::nullopt;
    return n->get<bool>();
}

std::optional<std::int64_t> JsonValue::AsInt64() const {
    const Json* n = JsonAccess::Node(*this);
    if (!n) return std::nullopt;
    // The library converts silently (wrapping or truncating): only exact integers are read.
    if (n->is_number_unsigned()) {
        // 9223372036854775807 still fits; 9223372036854775808 is one past the signed maximum and
        // gives nothing.
        auto v = n->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    // The library's test is true for unsigned numbers as well, so the unsigned case has to come
    // first.
    if (n->is_number_integer()) return n->get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> JsonValue::AsDouble() const {
    const Json* n = JsonAccess::Node(*this);
    if (!n || !n->is_number()) return std::nullopt;
    // Integers are converted too; beyond 2^53 the nearest double may differ from the number
    // written.
    return n->get<double>();
}

std::optional<std::string> JsonValue::AsString() const {
    const Json* n = JsonAccess::Node(*this);
    if (!n || !n->is_string()) return std::nullopt;
    return n->get<std::string>();
}

JsonParseResult ParseJson(std::string_view text, const JsonLimits& limits) {
    JsonParseResult out;
    // Tested before any parsing work; a text of exactly maxBytes is accepted.
    if (text.size() > limits.maxBytes) {
        out.failure = JsonFailure::TooLarge;
        out.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return out;
    }
    // The library parses any depth, but copying or printing a deeply nested value recurses without
    // bound; values nested too deep are cut off while parsing, and the text is refused.
    bool tooDeep = false;
    auto doc = JsonAccess::NewDoc();
    try {
        // The callback's depth counts the containers already open: a member of the top-level
        // object reports 1, and with maxDepth 8 a member inside a ninth nested container reports 9
        // and sets the flag. From then on it returns false, so the library drops values instead of
        // storing them. It cannot stop the parse, which still runs to the end; a later syntax
        // error is therefore reported as Malformed, not TooDeep.
        doc->root = Json::parse(text.begin(), text.end(), [&](int depth, Json::parse_event_t, Json&) {
            if (depth > limits.maxDepth) tooDeep = true;
            return !tooDeep;
        });
    } catch (const Json::exception& e) {
        out.failure = JsonFailure::Malformed;
        out.error = std::string("not valid JSON (") + e.what() + ")";
        return out;
    }
    if (tooDeep) {
        out.failure = JsonFailure::TooDeep;
        out.error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return out;
    }
    // Taken before doc is moved away. Moving the shared pointer does not move the document, so the
    // address stays good.
    const Json* root = &doc->root;
    out.value = JsonAccess::Make(std::move(doc), root);
    return out;
}

JsonFields::JsonFields(JsonValue object, std::string prefix)
    : object_(std::move(object)), prefix_(std::move(prefix)) {}

// Keeps the first message only. An empty error_ means success, and a stored message always has at
// least its quotes, so it cannot be mistaken for that.
bool JsonFields::Failed(std::string_view key, std::string_view what) {
    if (error_.empty()) error_ = Quoted(prefix_, key) + " " + std::string(what);
    return false;
}

JsonFields& JsonFields::Fail(std::string_view key, std::string_view what) {
    Failed(key, what);
    return *this;
}

// An earlier failure or an absent member leaves `out` alone. A member that is null is present, so
// it fails the type check.
JsonFields& JsonFields::Int32(std::string_view key, std::optional<std::int32_t>& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    // 3.0 and 1e3 are refused here too, since the library stores them as floats.
    if (!v.IsInteger()) return Fail(key, "is not a whole number");
    std::optional<std::int64_t> n = v.AsInt64();
    // AsInt64 gives nothing for integers above the signed 64-bit maximum; those get the same
    // message as 2147483648, which fits 64 bits but not 32.
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return Fail(key, "is out of range");
    out = static_cast<std::int32_t>(*n);
    return *this;
}

JsonFields& JsonFields::Int32(std::string_view key, std::int32_t& out) {
    std::optional<std::int32_t> v;
    // The optional shows whether a value was read: on absence or failure it stays empty and the
    // caller's default survives.
    Int32(key, v);
    if (v) out = *v;
    return *this;
}

JsonFields& JsonFields::Float(std::string_view key, float& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    std::optional<double> d = v.AsDouble();
    if (!d) return Fail(key, "is not a number");
    // 1e39 is a valid double but above the float maximum of about 3.4e38. It must be refused
    // before the cast, whose result would be undefined.
    if (!std::isfinite(*d) || std::fabs(*d) > std::numeric_limits<float>::max())
        return Fail(key, "is out of range");
    out = static_cast<float>(*d);
    return *this;
}

JsonFields& JsonFields::Bool(std::string_view key, bool& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    // Numbers are not taken as flags: 0 and 1 fail here.
    std::optional<bool> b = v.AsBool();
    if (!b) return Fail(key, "is not true or false");
    out = *b;
    return *this;
}

JsonFields& JsonFields::Text(std::string_view key, std::optional<std::string>& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    std::optional<std::string> s = v.AsString();
    if (!s) return Fail(key, "is not a string");
    out = std::move(s);
    return *this;
}

JsonFields& JsonFields::Text(std::string_view key, std::string& out) {
    std::optional<std::string> v;
    Text(key, v);
    if (v) out = std::move(*v);
    return *this;
}

JsonFields& JsonFields::BoolArray(std::string_view key, std::optional<std::vector<bool>>& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    if (!v.IsArray()) return Fail(key, "is not an array");
    // Collected in a local list, so a wrong element halfway leaves `out` untouched instead of
    // partly filled.
    std::vector<bool> flags;
    flags.reserve(v.Size());
    for (std::size_t i = 0; i < v.Size(); ++i) {
        std::optional<bool> b = v.At(i).AsBool();
        if (!b) return Fail(key, "holds a value that is not true or false");
        flags.push_back(*b);
    }
    out = std::move(flags);
    return *this;
}

JsonFields& JsonFields::BoolArray(std::string_view key, std::vector<bool>& out) {
    std::optional<std::vector<bool>> v;
    BoolArray(key, v);
    if (v) out = std::move(*v);
    return *this;
}

JsonFields& JsonFields::TextArray(std::string_view key, std::vector<std::string>& out) {
    JsonValue v = object_[key];
    if (!*this || v.IsMissing()) return *this;
    if (!v.IsArray()) return Fail(key, "is not an array");
    // As with flags, the target is replaced only after the last element has passed.
    std::vector<std::string> list;
    list.reserve(v.Size());
    for (std::size_t i = 0; i < v.Size(); ++i) {
        std::optional<std::string> s = v.At(i).AsString();
        if (!s) return Fail(key, "holds a value that is not a string");
        list.push_back(std::move(*s));
    }
    out = std::move(list);
    return *this;
}

// The ordered variant keeps members in insertion order; the plain one would sort them by key.
struct JsonObjectWriter::Impl {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

JsonObjectWriter::JsonObjectWriter() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the class, because destroying or moving the unique_ptr needs the full
// Impl.
JsonObjectWriter::~JsonObjectWriter() = default;
// A writer that was moved from has no Impl; it must be assigned again before its other methods are
// used.
JsonObjectWriter::JsonObjectWriter(JsonObjectWriter&&) noexcept = default;
JsonObjectWriter& JsonObjectWriter::operator=(JsonObjectWriter&&) noexcept = default;

JsonObjectWriter& JsonObjectWriter::Int(std::string_view key, std::int64_t value) {
    // Writing a key a second time replaces its value but keeps its first position.
    impl_->object[std::string(key)] = value;
    return *this;
}

JsonObjectWriter& JsonObjectWriter::Bool(std::string_view key, bool value) {
    impl_->object[std::string(key)] = value;
    return *this;
}

JsonObjectWriter& JsonObjectWriter::Text(std::string_view key, std::string_view value) {
    impl_->object[std::string(key)] = std::string(value);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::BoolArray(std::string_view key, const std::vector<bool>& values) {
    // Made an array explicitly, so an empty vector is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (bool b : values) list.push_back(b);
    impl_->object[std::string(key)] = std::move(list);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::TextArray(std::string_view key, const std::vector<std::string>& values) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& s : values) list.push_back(s);
    impl_->object[std::string(key)] = std::move(list);
    return *this;
}

std::string JsonObjectWriter::Dump(int indent) const {
    return impl_->object.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace br
