#pragma once
// The application's store identifiers, from the resource "config/app":
//   { "androidPackageName": "com.example.game", "iosAppId": "1234567890" }
// They go into store links, so they are checked: the package name must be dotted identifier
// segments, the iOS id digits only. A missing resource, or a value that is missing or fails its
// check, gives an empty identifier and a warning naming the fix.
//
// Read on first use and kept as long as the engine, so once per run; main thread only.
#include <string>
#include <string_view>

namespace br {

struct AppStoreSettings {
    std::string androidPackageName;  // e.g. "com.example.game"
    std::string iosAppId;            // the numeric App Store id, as text

    static constexpr const char* kResourcePath = "config/app";

    // The settings of this run (loaded on first use).
    static const AppStoreSettings& Get();
    // Parses the resource's text; a field that fails its check stays empty (with a warning).
    static AppStoreSettings Parse(std::string_view text);
    static bool IsValidAndroidPackageName(std::string_view name);
    static bool IsValidIosAppId(std::string_view id);
};

}  // namespace br
