/*
 * Loads the store identifiers from a JSON resource and lets through only values that pass their
 * check. Get() fetches the text, Parse() turns away a document that is not an object, and Field()
 * reads one entry and tests it with the function it is given. Failures end in a warning and an
 * empty string, so callers test for empty and need no other error path.
 */
#include "platform/packages/dialogs/AppStoreSettings.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"

namespace br {
namespace {
constexpr int kMaxDepth = 8;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Entries are judged one by one: a bad value empties its own field and leaves the other as it is.
std::string Field(const JsonValue& j, const char* key, bool (*valid)(std::string_view)) {
    JsonValue v = j[key];
    if (v.IsMissing()) {
        Log::Warning(std::string("AppStoreSettings: \"") + key + "\" is missing from resources/" +
                     AppStoreSettings::kResourcePath + ".json; store links get an empty identifier");
        return {};
    }
    std::optional<std::string> text = v.AsString();
    if (!text || !valid(*text)) {
        Log::Warning(std::string("AppStoreSettings: \"") + key + "\" in resources/" +
                     AppStoreSettings::kResourcePath +
                     ".json is not a valid store identifier; store links get an empty identifier");
        return {};
    }
    return *text;
}
}  // namespace

// "com.example" counts two segments and ends inside one, so it passes. "com" has only one segment,
// "com." ends where a segment should start, and "a..b" has a dot where a letter is due.
bool AppStoreSettings::IsValidAndroidPackageName(std::string_view name) {
    // Two or more segments of [A-Za-z][A-Za-z0-9_]*, joined by dots.
    if (name.empty() || name.size() > 255) return false;
    int segments = 0;
    bool atSegmentStart = true;
    for (char c : name) {
        if (atSegmentStart) {
            if (!IsAsciiLetter(c)) return false;
            atSegmentStart = false;
            ++segments;
        } else if (c == '.') {
            atSegmentStart = true;
        } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
            return false;
        }
    }
    return !atSegmentStart && segments >= 2;
}

// The id is checked as text and not converted: 20 digits can exceed 64 bits, and leading zeros
// would be lost.
bool AppStoreSettings::IsValidIosAppId(std::string_view id) {
    if (id.empty() || id.size() > 20) return false;
    for (char c : id)
        if (!IsAsciiDigit(c)) return false;
    return true;
}

AppStoreSettings AppStoreSettings::Parse(std::string_view text) {
    AppStoreSettings out;
    JsonParseResult doc = ParseJson(text, {.maxBytes = 4u << 20, .maxDepth = kMaxDepth});
    if (doc.failure == JsonFailure::Malformed) {
        Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath + ".json is " + doc.error +
                     "; store links get empty identifiers");
        return out;
    }
    // Takes the parse failures other than Malformed together with documents whose root is not an
    // object.
    if (!doc || !doc.value.IsObject()) {
        Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath +
                     ".json must hold one flat JSON object; store links get empty identifiers");
        return out;
    }
    const JsonValue& j = doc.value;
    out.androidPackageName = Field(j, "androidPackageName", &IsValidAndroidPackageName);
    out.iosAppId = Field(j, "iosAppId", &IsValidIosAppId);
    return out;
}

const AppStoreSettings& AppStoreSettings::Get() {
    // The empty fallback is kept like a parsed result, so a resource that appears later is not
    // picked up by the same engine.
    return PerEngine<AppStoreSettings>([] {
        if (auto text = Resources::LoadText(kResourcePath)) return Parse(*text);
        Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath +
                     ".json is missing; store links get empty identifiers");
        return AppStoreSettings();
    });
}

}  // namespace br
