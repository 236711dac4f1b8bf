#include "platform/packages/dialogs/AppStoreSettings.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/io/Application.h"

namespace br {
namespace {
std::unique_ptr<AppStoreSettings> gSettings;

constexpr int kMaxDepth = 8;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Field(const nlohmann::json& j, const char* key, bool (*valid)(std::string_view)) {
    auto it = j.find(key);
    if (it == j.end()) {
        Log::Warning(std::string("AppStoreSettings: \"") + key + "\" is missing from resources/" +
                     AppStoreSettings::kResourcePath + ".json; store links get an empty identifier");
        return {};
    }
    if (!it->is_string() || !valid(it->get_ref<const std::string&>())) {
        Log::Warning(std::string("AppStoreSettings: \"") + key + "\" in resources/" +
                     AppStoreSettings::kResourcePath +
                     ".json is not a valid store identifier; store links get an empty identifier");
        return {};
    }
    return it->get<std::string>();
}
}  // namespace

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

bool AppStoreSettings::IsValidIosAppId(std::string_view id) {
    if (id.empty() || id.size() > 20) return false;
    for (char c : id)
        if (!IsAsciiDigit(c)) return false;
    return true;
}

AppStoreSettings AppStoreSettings::Parse(std::string_view text) {
    AppStoreSettings out;
    bool tooDeep = false;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end(),
                                  [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                      if (depth > kMaxDepth) tooDeep = true;
                                      return !tooDeep;
                                  });
    } catch (const nlohmann::json::exception& e) {
        Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath +
                     ".json is not valid JSON (" + e.what() + "); store links get empty identifiers");
        return out;
    }
    if (tooDeep || !j.is_object()) {
        Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath +
                     ".json must hold one flat JSON object; store links get empty identifiers");
        return out;
    }
    out.androidPackageName = Field(j, "androidPackageName", &IsValidAndroidPackageName);
    out.iosAppId = Field(j, "iosAppId", &IsValidIosAppId);
    return out;
}

const AppStoreSettings& AppStoreSettings::Get() {
    if (!gSettings) {
        if (auto text = Resources::LoadText(kResourcePath)) {
            gSettings = std::make_unique<AppStoreSettings>(Parse(*text));
        } else {
            Log::Warning(std::string("AppStoreSettings: resources/") + kResourcePath +
                         ".json is missing; store links get empty identifiers");
            gSettings = std::make_unique<AppStoreSettings>();
        }
    }
    return *gSettings;
}

void AppStoreSettings::ResetForTests() {
    gSettings.reset();
}

}  // namespace br
